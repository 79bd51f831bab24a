#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "monitor/device_identity.h"
#include "monitor/monitor_layout.h"
#include "monitor/monitor_texts.h"

namespace kav::monitor {

// The control mode of the smaller models, and of a KAV40 whose mode is not known.
inline constexpr int defaultControlMode = 6;

// The state of one monitor window, with the values it has when the window opens. It lives as
// long as the window, so identifications and start-up values carry from one start to the next.
struct MonitorState {
    bool running = false;
    bool recording = false;
    // What the last start that got an answer found; the title names it. A start without an
    // answer leaves it, as it leaves the model bit.
    std::optional<DeviceIdentity> identity;
    int modelBit = kav40Bit;
    std::uint16_t monitorOptions = 0;
    int controlMode = defaultControlMode;
    std::int16_t lowCurrentSelector = 90;  // 91 selects the higher low-current threshold
    std::int16_t currentScale = 20;
    int voltageScale = 100;  // 0..65535
    bool clampControlInput = false;
    std::size_t rowIndex = 0;
    std::string placeholderText{texts::placeholder};
    // Decimal texts of the last control input (0104) and output (0100) read normally since the
    // start; empty while a value is not known, which is what the recording writes for it.
    std::string latestInputText;
    std::string latestOutputText;
    // Polls in a row that got no normal reply; a whole cycle of them means contact is lost.
    std::size_t failedPollsInARow = 0;
    bool contactLost = false;
    // The line itself went away (the port says so); it is opened again until it is back.
    bool lineLost = false;
    // A poll heard the device at this address twice; kept until a whole cycle passes without.
    std::optional<int> severalDevicesAt;
    std::size_t pollsSinceDoubled = 0;
    // What the status line shows for the recording ("" when none), and what it shows now.
    std::string recordingStatus;
    std::string shownStatus;
    // What each row's value control shows, in table order.
    std::array<std::string, monitorRowCount> shownTexts = filledWith(texts::placeholder);

private:
    static std::array<std::string, monitorRowCount> filledWith(std::string_view t) {
        std::array<std::string, monitorRowCount> texts;
        texts.fill(std::string(t));
        return texts;
    }
};

}  // namespace kav::monitor
