#pragma once

#include <array>
#include <span>
#include <vector>

#include "model/device_model.h"
#include "model/parameter_values.h"

// What each model makes of the form: which controls are enabled or shown, their captions per
// model and the range of the current limiter's up-down. Kept as data, one row per table line.
namespace kav::forms::layout {

enum class Aspect { enabled, shown };

// on/off, an option bit of optionFlags (o1..o8), bit 1 of currentDetectOption (cd), or the
// kind of the stored control input type (current: below 2; voltage: 2 and above).
enum class Condition { on, off, o1, o2, o4, o8, cd, currentType, voltageType };

struct Row {
    Aspect aspect;
    std::array<Condition, 3> perModel;  // KAV40, KAV30, KAV30E
    std::vector<int> ids;
};

struct CaptionRow {
    int id;
    std::array<const char*, 3> perModel;
};

struct Range {
    int minimum;
    int maximum;
};

// The column of a model: 0 KAV40, 1 KAV30, 2 KAV30E (every other code lays out as KAV30E).
int column(model::DeviceModel model);

bool holds(Condition condition, const model::ParameterValues& values);

const std::vector<Row>& rows();
std::span<const CaptionRow> captions();
Range currentLimiterRange(model::DeviceModel model);

}  // namespace kav::forms::layout
