#include "commands/device_commands.h"

#include "commands/transfer_report.h"
#include "link/port_open.h"
#include "model/catalogue.h"
#include "transfer/transfer_end.h"

namespace kav::commands {

DeviceCommands::DeviceCommands(ToolState& state, DocumentCommands& documents, DeviceView& view,
                               UserMessages& messages)
    : state_(state), documents_(documents), view_(view), messages_(messages) {}

bool DeviceCommands::openPort() {
    return link::openPortTellingWhy(state_.port, state_.settings, state_.paths.sharedFolder,
                                    messages_);
}

void DeviceCommands::read() {
    view_.moveFocusOffFields();
    if (!documents_.askSaveThenDiscard()) return;
    if (!view_.runSettingsDialog()) return;

    model::resetToDefaults(state_.values, state_.currentModel);
    view_.showValues();
    documents_.setUnreadFields({});
    state_.commLog.clear();
    if (!openPort()) return;

    const transfer::TransferResult result = view_.runTransfer(link::TransferKind::read);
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
    if (!openPort()) return;

    const transfer::TransferResult result = view_.runTransfer(link::TransferKind::write);
    transfer::finishTransfer(state_, link::TransferKind::write, {state_.paths.sharedFolder, {}},
                             messages_);
    const TransferReport report = writeReport(result, state_.currentModel);
    messages_.showMessage(report.text, report.detail);
}

void DeviceCommands::monitor() {
    if (view_.runSettingsDialog()) view_.runMonitor();
}

}  // namespace kav::commands
