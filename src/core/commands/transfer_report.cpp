/*
 * Turns the result of a read or write into the text shown to the engineer and the list of fields
 * left untransferred. `readReport` and `writeReport` differ just in the result text and verb
 * phrase they hand to `reportFor`, which tells apart a transfer whose rows were not walked, a
 * complete one and a partial one. For a partial one, `missingOf` resolves the failures to fields
 * and captions, `detailFor` words them, and `withSeveralDevices` puts its warning in front.
 */
#include "commands/transfer_report.h"

#include "link/port_texts.h"
#include "model/catalogue.h"
#include "report/set_differences.h"
#include "transfer/transfer_texts.h"

namespace kav::commands {

namespace {

using transfer::TransferResult;

constexpr std::string_view lineLostText = "回線が切断されました";

// Both lists are filled in step: an index means the same parameter in each, and the size of
// `names` is the count told to the engineer.
struct Missing {
    std::vector<forms::Field> fields;
    std::vector<std::string> names;  // "caption (register)"
};

// The failed rows in walk order, each named as on the form; the option query first, as it ran
// first.
Missing missingOf(const TransferResult& result, model::DeviceModel model) {
    Missing missing;
    if (result.tally.optionsUnanswered) {
        missing.fields.push_back(&model::ParameterValues::optionFlags);
        missing.names.push_back(forms::captionOf(&model::ParameterValues::optionFlags, model) +
                                " (" + report::optionRegisters(model) + ")");
    }
    const std::span<const model::ParamEntry> rows = model::catalogueFor(model);
    for (const std::string_view reg : result.tally.failedRegisters) {
        for (const model::ParamEntry& row : rows) {
            // Rows without a stored value have no field to mark or caption to look up.
            if (row.registerText != reg || !row.value) continue;
            missing.fields.push_back(row.value);
            missing.names.push_back(forms::captionOf(row.value, model) + " (" + std::string(reg) +
                                    ")");
            // The first matching row settles the register, so one failed entry is not named twice
            // when rows share a register text.
            break;
        }
    }
    return missing;
}

// "3 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: ..." or, when the line died, that it did.
std::string detailFor(const TransferResult& result, const Missing& missing,
                      std::string_view verbPhrase) {
    const std::string counted =
        std::to_string(missing.names.size()) + " 個のﾊﾟﾗﾒｰﾀを" + std::string(verbPhrase);
    // With the line lost, the count alone follows the cause in brackets; the names are left out.
    if (result.tally.lineLost()) return std::string(lineLostText) + " (" + counted + ")";
    return counted + ": " + parameterNamesList(missing.names);
}

// The possible second device is named first: it is why every other value is in doubt.
std::string withSeveralDevices(const TransferResult& result, std::string detail) {
    if (!result.tally.severalDevicesAt) return detail;
    std::string text = link::severalDevicesText(*result.tally.severalDevicesAt);
    if (!detail.empty()) text += "\n" + detail;
    return text;
}

TransferReport reportFor(const TransferResult& result, model::DeviceModel model,
                         std::string (*resultText)(model::DeviceModel, bool),
                         std::string_view verbPhrase) {
    // No rows were walked, so there is no list of failures to build; the detail can hold just the
    // several-devices text.
    if (!result.rowsWalked()) return {resultText(model, false), withSeveralDevices(result, {}), {}};
    if (result.complete()) return {resultText(model, true), {}, {}};
    Missing missing = missingOf(result, model);
    // A transfer can be incomplete with no parameter to name; the detail then stays empty instead
    // of counting 0 parameters, unless the lost line has to be told.
    std::string detail = missing.names.empty() && !result.tally.lineLost()
                             ? std::string()
                             : detailFor(result, missing, verbPhrase);
    return {resultText(model, false), withSeveralDevices(result, std::move(detail)),
            std::move(missing.fields)};
}

}  // namespace

TransferReport readReport(const TransferResult& result, model::DeviceModel model) {
    return reportFor(result, model, transfer::readResultText, "読み出せませんでした");
}

TransferReport writeReport(const TransferResult& result, model::DeviceModel model) {
    return reportFor(result, model, transfer::writeResultText, "書き込めませんでした");
}

std::string parameterNamesList(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < namedParametersLimit; ++i) {
        if (i != 0) list += ", ";
        list += names[i];
    }
    // Six names give five and ", ほか 1 個"; exactly five give no such ending.
    if (names.size() > namedParametersLimit) {
        list += ", ほか " + std::to_string(names.size() - namedParametersLimit) + " 個";
    }
    return list;
}

std::string unreadValuesQuestion(std::size_t count) {
    return "機器から読み出せなかった " + std::to_string(count) +
           " 個のﾊﾟﾗﾒｰﾀを含んでいます。このまま続けますか?";
}

}  // namespace kav::commands
