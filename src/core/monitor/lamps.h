#pragma once

namespace kav::monitor {

// The seven lamps: the alarm and digital outputs of row 0108, the digital inputs of row 0109.
enum class Lamp { al1, al2, do1, do2, di1, di2, di3 };

struct LampSetting {
    Lamp lamp;
    bool on;

    bool operator==(const LampSetting&) const = default;
};

}  // namespace kav::monitor
