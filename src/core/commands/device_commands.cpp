/*
 * Moves the whole parameter set between the form and the regulator, and opens the monitor. Read
 * and write pass a row of gates first: a declined question, a cancelled settings dialog or a port
 * that does not open ends the command early. Both then run the view's modal transfer over a
 * context made from state_, end it with finishTransfer and show a result message. The value store,
 * the current model and the communication log in state_ are shared by these steps, so their order
 * matters.
 */
#include "commands/device_commands.h"

#include "commands/tool_port.h"
#include "link/port_location.h"
#include "commands/transfer_report.h"
#include "model/catalogue.h"
#include "transfer/transfer_end.h"

namespace kav::commands {

DeviceCommands::DeviceCommands(ToolState& state, DocumentCommands& documents,
                               CompareCommands& compare, DeviceView& view, UserMessages& messages)
    : state_(state), documents_(documents), compare_(compare), view_(view), messages_(messages) {}

void DeviceCommands::read() {
    view_.moveFocusOffFields();
    if (!documents_.askSaveThenDiscard()) return;
    if (!view_.runSettingsDialog()) return;

    // The store goes back to defaults before the port opens, so after a failed open the form shows
    // the current model's defaults without marks, not the old values.
    model::resetToDefaults(state_.values, state_.currentModel);
    view_.showValues();
    documents_.clearFieldMarks();
    state_.commLog.clear();
    if (!openToolPort(state_, messages_, view_.openRunner())) return;

    const transfer::TransferResult result =
        view_.runTransfer(link::TransferKind::read, transfer::contextFor(state_));
    const link::PortLocation location =
        link::locateComPort(state_.settings.comNumber(), state_.paths.sharedFolder);
    documents_.setSource(report::readFromDevice(location.name, location.device(), state_.settings,
                                                report::localDateTimeText()));
    transfer::finishTransfer(state_, link::TransferKind::read, {state_.paths.sharedFolder, {}},
                             messages_);
    documents_.applyModelLayout(model::layoutModel(state_.currentModel));
    TransferReport report = readReport(result, state_.currentModel);
    documents_.setUnreadFields(std::move(report.notTransferred));
    messages_.showMessage(report.text, report.detail);
}

void DeviceCommands::write() {
    if (!documents_.confirmUnreadValues()) return;
    if (!view_.runSettingsDialog()) return;
    view_.collectValues();
    state_.commLog.clear();
    if (!openToolPort(state_, messages_, view_.openRunner())) return;

    const transfer::TransferResult result =
        view_.runTransfer(link::TransferKind::write, transfer::contextFor(state_));
    // Has to run before finishTransfer, because the read-back needs the port still open. Without a
    // set in readBack the plain write report is shown instead.
    const std::optional<DeviceSet> readBack = compare_.readBackAfterWrite(result);
    transfer::finishTransfer(state_, link::TransferKind::write, {state_.paths.sharedFolder, {}},
                             messages_);
    if (readBack) {
        compare_.reportVerifiedWrite(result, *readBack);
        return;
    }
    const TransferReport report = writeReport(result, state_.currentModel);
    messages_.showMessage(report.text, report.detail);
}

void DeviceCommands::monitor() {
    if (view_.runSettingsDialog()) view_.runMonitor();
}

}  // namespace kav::commands
