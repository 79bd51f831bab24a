#pragma once

#include <string>
#include <string_view>

#include "model/catalogue.h"
#include "model/device_model.h"

namespace kav::forms {

// How the form names a parameter on a model's layout: the captions of its group and its own
// control ("警報割付 ﾋｭｰｽﾞ溶断", "ｽﾛｰｱｯﾌﾟ" or "変化率制限" on the KAV30), and the unit the form
// prints beside its number without the brackets ("× 0.1%"; empty for a choice).
struct ParameterCaption {
    std::string text;
    std::string unit;
};

ParameterCaption parameterCaption(const model::ParamEntry& row, model::DeviceModel model);

}  // namespace kav::forms
