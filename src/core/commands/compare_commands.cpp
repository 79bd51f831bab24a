/*
 * Compares the form's parameter set with a device or a file and offers to take the other side's
 * values into the form. Each command obtains the other set and a comparison and, where there is
 * something to show, ends in present, which marks the differing fields, shows the report and calls
 * adopt when the user accepts. The other side is read into a set of its own, so the form keeps its
 * values until adopt runs. Verifying a write takes two calls: readBackAfterWrite reads, then
 * reportVerifiedWrite judges the result.
 */
#include "commands/compare_commands.h"

#include <algorithm>

#include "commands/app_texts.h"
#include "commands/tool_port.h"
#include "commands/transfer_report.h"
#include "forms/setup_texts.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "model/tool_preferences.h"
#include "transfer/transfer_end.h"
#include "transfer/transfer_texts.h"

namespace kav::commands {

namespace {

using model::ParameterSet;
using OptionWord = std::uint16_t model::ParameterValues::*;
using report::DifferenceCell;
using report::DifferenceRow;

// The texts that name the other side, per kind of comparison.
struct SideTexts {
    std::string_view title;
    std::string_view otherHead;
    std::string_view adopt;
    std::string_view markDescription;
};

// What the write's checks would say of these two sets: the model, else the options read from b.
std::string refusalText(const model::SetComparison& comparison, const ParameterSet& b) {
    if (comparison.modelDiffers) return std::string(transfer::modelDiffersText);
    if (!comparison.optionsDiffer) return {};
    // Both sets have the same model here, so b's model picks the wording for both.
    return b.model == model::DeviceModel::KAV40 ? transfer::kav40OptionsDifferText(b.options())
                                                : transfer::kav30OptionsDifferText(b.options());
}

// The rows that stand for a parameter or the options (the model row is none).
std::size_t parameterRowCount(const std::vector<DifferenceRow>& rows) {
    return static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [](const DifferenceRow& row) { return row.field.has_value(); }));
}

// The model row is not counted: a model row with two parameter rows and the options row gives 3, a
// model row alone gives the model text.
std::string verdictText(const std::vector<DifferenceRow>& rows) {
    if (rows.empty()) return std::string(texts::setsEqual);
    const std::size_t count = parameterRowCount(rows);
    if (count == 0) return std::string(transfer::modelDiffersText);
    return std::to_string(count) + std::string(texts::differingSuffix);
}

bool otherHasValue(const DifferenceRow& row) { return row.b.state == DifferenceCell::State::value; }

// The fields to mark on the form: shown there with a value that the other side differs from.
// A value the other side did not give is no known difference.
std::vector<forms::Field> differingFields(const std::vector<DifferenceRow>& rows) {
    std::vector<forms::Field> fields;
    for (const DifferenceRow& row : rows) {
        if (!row.field || row.a.state != DifferenceCell::State::value) continue;
        // Only notRead on the other side drops the mark; the model row fell out above for having
        // no field.
        if (row.b.state == DifferenceCell::State::notRead) continue;
        fields.push_back(*row.field);
    }
    return fields;
}

// "電流ﾘﾐｯﾀ (012E)", "ﾋｰﾀ断線警報電流 (012F 未読出し)".
std::string rowName(const DifferenceRow& row) {
    std::string name = row.caption + " (" + row.registerText;
    if (row.b.state == DifferenceCell::State::notRead) name += " " + row.b.text;
    return name + ")";
}

std::string verifyFailureDetail(const std::vector<DifferenceRow>& rows) {
    std::vector<std::string> names;
    for (const DifferenceRow& row : rows) {
        if (row.field) names.push_back(rowName(row));
    }
    return std::to_string(names.size()) + std::string(texts::verifyDifferedSuffix) + ": " +
           parameterNamesList(names);
}

// "接続機器: KAV40  COM1  機器ｱﾄﾞﾚｽ 1".
std::string deviceSourceText(const ParameterSet& device, const model::CommSettings& settings) {
    return std::string(texts::deviceSource) + std::string(model::modelName(device.model)) +
           "  COM" + std::to_string(settings.comNumber()) + "  " + forms::setupTexts::address +
           " " + std::to_string(settings.deviceAddress);
}

// The options word lies in a different field per model; a model other than KAV40 uses
// currentDetectOption.
OptionWord optionFieldOf(model::DeviceModel model) {
    return model == model::DeviceModel::KAV40 ? &model::ParameterValues::optionFlags
                                              : &model::ParameterValues::currentDetectOption;
}

}  // namespace

CompareCommands::CompareCommands(ToolState& state, DocumentCommands& documents, DeviceView& view,
                                 UserMessages& messages)
    : state_(state), documents_(documents), view_(view), messages_(messages) {}

// The form has a value for every row, so no register is marked unknown. layoutModel puts the model
// in the same terms as the other side's before the two are compared.
ParameterSet CompareCommands::formSet() const {
    return {model::layoutModel(state_.currentModel), state_.values, {}};
}

DeviceSet CompareCommands::readDevice() {
    DeviceSet device{{}, {model::layoutModel(state_.currentModel), {}, {}}};
    // Starts from the layout's defaults; a register that fails to answer is listed in
    // unknownRegisters below, so what stands in its field does not pass for the device's value.
    model::resetToDefaults(device.set.values, device.set.model);
    // The transfer works on the set that is returned, not on state_.values.
    const transfer::TransferContext context{state_.port, state_.commLog,
                                            state_.settings.deviceAddress, device.set.values,
                                            device.set.model};
    device.result = view_.runTransfer(link::TransferKind::read, context);
    const transfer::TransferTally& tally = device.result.tally;
    device.set.unknownRegisters.insert(tally.failedRegisters.begin(), tally.failedRegisters.end());
    device.set.optionsUnknown = tally.optionsUnanswered;
    return device;
}

void CompareCommands::compareWithDevice() {
    view_.moveFocusOffFields();
    // A cancelled dialog ends the command before the form is collected and before the log of the
    // last transfer is cleared.
    if (!view_.runSettingsDialog()) return;
    view_.collectValues();
    state_.commLog.clear();
    if (!openToolPort(state_, messages_, view_.openRunner())) return;

    const DeviceSet device = readDevice();
    // Runs before the outcome is looked at, so a read that fell short is finished in the same way.
    transfer::finishTransfer(state_, link::TransferKind::read, {state_.paths.sharedFolder, {}},
                             messages_);
    // A read that fell short is reported as Read reports it; what it did read is still compared.
    if (!device.result.complete()) {
        const TransferReport report = readReport(device.result, device.set.model);
        messages_.showMessage(report.text, report.detail);
        // Without rows walked there is nothing to compare, and the message has already been shown.
        if (!device.result.rowsWalked()) return;
    }
    present(Against::device, device.set, model::compareSets(formSet(), device.set),
            deviceSourceText(device.set, state_.settings));
}

void CompareCommands::compareWithFile() {
    view_.moveFocusOffFields();
    view_.collectValues();
    const std::optional<std::string> path = documents_.chooseParameterFile();
    if (!path) return;
    ParameterSet file;
    // Fills the local set, so a file that cannot be read leaves the form as it was.
    const model::ParameterFileRead read = model::readParameterFile(*path, file.values);
    if (read.outcome != model::ParameterFileOutcome::success) {
        messages_.showMessage(std::string(model::parameterFileFailureText(read.outcome)));
        return;
    }
    file.model = model::layoutModel(read.model);
    present(Against::file, file, model::compareSets(formSet(), file),
            std::string(texts::fileSource) + *path);
}

void CompareCommands::toggleVerifyAfterWrite() {
    state_.preferences.verifyAfterWrite = !state_.preferences.verifyAfterWrite;
    const std::string& folder = state_.paths.sharedFolder;
    // The switch stays flipped in memory even when saving fails; the message then names the file.
    if (!model::savePreferences(folder, state_.preferences)) {
        messages_.showMessage(std::string(texts::preferencesNotSaved),
                              folder + "/" + std::string(model::preferencesFileName));
    }
}

std::optional<DeviceSet> CompareCommands::readBackAfterWrite(
    const transfer::TransferResult& written) {
    // nullopt means that no read-back was made: the preference is off or the write itself did not
    // complete.
    if (!state_.preferences.verifyAfterWrite || !written.complete()) return std::nullopt;
    return readDevice();
}

void CompareCommands::reportVerifiedWrite(const transfer::TransferResult& written,
                                          const DeviceSet& readBack) {
    const model::DeviceModel model = state_.currentModel;
    // The write completed, but without a read-back nothing is proven, so it is reported with the
    // failure text and the reason as detail.
    if (!readBack.result.rowsWalked()) {
        messages_.showMessage(transfer::writeResultText(model, false),
                              std::string(texts::verifyUnread));
        return;
    }
    // The limiter a device keeps to itself was not written: it is no difference.
    const model::SetComparison comparison = model::withoutRegisters(
        model::compareSets(formSet(), readBack.set), written.tally.passedOverRegisters);
    if (comparison.equal()) {
        messages_.showMessage(transfer::writeResultText(model, true),
                              std::string(texts::verifiedEqual));
        return;
    }
    messages_.showMessage(
        transfer::writeResultText(model, false),
        verifyFailureDetail(report::differenceRows(comparison, formSet(), readBack.set)));
    // The comparison passed on lacks the passed-over registers, so adopting from here leaves the
    // form's values for them alone.
    present(Against::writtenDevice, readBack.set, comparison,
            deviceSourceText(readBack.set, state_.settings));
}

void CompareCommands::present(Against against, const ParameterSet& other,
                              const model::SetComparison& comparison, std::string source) {
    static constexpr SideTexts deviceTexts{texts::compareWithDeviceTitle, texts::deviceValueHead,
                                           texts::adoptDeviceValues, texts::differsFromDevice};
    static constexpr SideTexts fileTexts{texts::compareWithFileTitle, texts::fileValueHead,
                                         texts::adoptFileValues, texts::differsFromFile};
    // A copy, because the read-back shares the device texts except for its title.
    SideTexts side = against == Against::file ? fileTexts : deviceTexts;
    if (against == Against::writtenDevice) side.title = texts::verifyAfterWriteTitle;

    const ParameterSet form = formSet();
    ComparisonReport report;
    report.title = side.title;
    report.source = std::move(source);
    report.rows = report::differenceRows(comparison, form, other);
    report.verdict = verdictText(report.rows);
    report.refusal = refusalText(comparison, other);
    report.otherHead = side.otherHead;
    report.adoptText = side.adopt;
    report.canAdopt = std::any_of(report.rows.begin(), report.rows.end(), otherHasValue);

    // Set before the window opens, so the marks remain when it is closed without adopting; adopt
    // removes them.
    documents_.setDifferingFields(differingFields(report.rows), std::string(side.markDescription));
    if (view_.showComparison(report) && report.canAdopt) adopt(other, comparison);
}

// Every value the other side gave takes the place of the form's, in one step; rows it did not
// give keep the form's values. The form is then modified, as after an edit.
void CompareCommands::adopt(const ParameterSet& other, const model::SetComparison& comparison) {
    std::vector<forms::Field> taken;
    for (const model::ParameterDifference& d : comparison.parameters) {
        // b is absent where the parameter does not apply to the other model, and not known where
        // no reply came.
        if (!d.b || !d.b->known) continue;
        // row->value is a pointer to a member of ParameterValues, so this writes the field that
        // the row stands for; d.b->value is the number.
        state_.values.*d.b->row->value = d.b->value;
        taken.push_back(d.b->row->value);
    }
    // With differing models the options are copied whatever optionsDiffer says, since the word may
    // lie in another field there; the other side's model picks the field.
    if (!other.optionsUnknown && (comparison.optionsDiffer || comparison.modelDiffers)) {
        const OptionWord field = optionFieldOf(other.model);
        state_.values.*field = other.values.*field;
        taken.push_back(field);
    }
    // The marks that present set described the form before the values were taken, so they go.
    documents_.setDifferingFields({}, {});
    if (comparison.modelDiffers) {
        // The form becomes the other model's: marks of the former layout mean nothing there.
        documents_.clearFieldMarks();
        // The layout changes only after the values and the options word are in state_.
        documents_.applyModelLayout(other.model);
    } else {
        view_.showValues();
        documents_.fieldsTaken(taken);
    }
    documents_.markModified();
}

}  // namespace kav::commands
