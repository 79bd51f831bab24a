#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/parameter_file.h"
#include "model/catalogue.h"
#include "model/parameter_values.h"

namespace kav::testing {

// A parameter file written by the tool's own writer: the model's defaults with these options,
// changed by `change` when given. Returns the path.
inline std::string saveSet(const std::string& path, model::DeviceModel m, std::uint16_t options,
                           void (*change)(model::ParameterValues&) = nullptr) {
    model::ParameterValues v;
    model::resetToDefaults(v, m);
    (m == model::DeviceModel::KAV40 ? v.optionFlags : v.currentDetectOption) = options;
    if (change) change(v);
    EXPECT_TRUE(model::writeParameterFile(path, v, m));
    return path;
}

}  // namespace kav::testing
