#pragma once

#include <cstdint>

namespace kav::model {

// The one store of the parameter set being edited: the register value of every device
// parameter, as the device holds it, plus the two option words.
struct ParameterValues {
    std::int16_t keyLock = 0;
    std::int16_t fuseBlownAlarm = 0;
    std::int16_t powerFaultAlarm = 0;
    std::int16_t currentFaultAlarm = 0;
    std::int16_t hardwareFaultAlarm = 0;
    std::int16_t temperatureFaultAlarm = 0;
    std::int16_t heaterBreakAlarm = 0;
    std::int16_t do1Function = 0;
    std::int16_t do2Function = 0;
    std::int16_t gradientLowerLimit = 0;
    std::int16_t gradientUpperSelect = 0;
    std::int16_t gradientUpperLimit = 0;
    std::int16_t slowUpTime = 0;
    std::int16_t slowDownTime = 0;
    std::int16_t currentLimiter = 0;
    std::int16_t heaterBreakCurrent = 0;
    std::int16_t di1ManualMode = 0;
    std::int16_t di2ExeMode = 0;
    std::int16_t di3StartupLimit = 0;
    std::int16_t startupLimiter = 0;
    std::int16_t startupLimiterTime = 0;
    std::int16_t analogInputMode = 0;
    std::int16_t analogOutputMode = 0;
    std::int16_t scaleLow = 0;
    std::int16_t scaleHigh = 0;
    std::int16_t controlInputRange = 0;
    std::int16_t powerDipFunction = 0;

    std::uint16_t optionFlags = 0;          // KAV40; its bits are in model/options.h
    std::uint16_t currentDetectOption = 0;  // KAV30, KAV30E: options::currentDetection

    bool operator==(const ParameterValues&) const = default;
};

}  // namespace kav::model
