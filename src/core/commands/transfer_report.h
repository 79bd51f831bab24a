#pragma once

#include <string>
#include <vector>

#include "forms/field_places.h"
#include "model/device_model.h"
#include "transfer/transfer_result.h"

namespace kav::commands {

// What the Read and Write commands tell the engineer at the end of a transfer.
struct TransferReport {
    std::string text;
    // Under the text: which parameters did not move, or that the line was lost; empty on success.
    std::string detail;
    // The fields the device did not give or take, in walk order.
    std::vector<forms::Field> notTransferred;
};

// `model` is the model selected after the transfer (the one identified by a read).
TransferReport readReport(const transfer::TransferResult& result, model::DeviceModel model);
TransferReport writeReport(const transfer::TransferResult& result, model::DeviceModel model);

// Asked before Save, Save As and Write while `count` fields hold values not read.
std::string unreadValuesQuestion(std::size_t count);

// At most this many parameters are named; the rest are counted.
inline constexpr std::size_t namedParametersLimit = 5;

// "a, b, c, d, e, ほか 2 個": the names up to the limit, the rest counted.
std::string parameterNamesList(const std::vector<std::string>& names);

}  // namespace kav::commands
