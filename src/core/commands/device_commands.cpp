#include "commands/device_commands.h"

#include "link/port_open.h"
#include "model/catalogue.h"
#include "transfer/transfer_end.h"
#include "transfer/transfer_texts.h"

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
    state_.commLog.clear();
    if (!openPort()) return;

    const int readCount = view_.runTransfer(link::TransferKind::read);
    transfer::finishTransfer(state_, link::TransferKind::read, {state_.paths.sharedFolder, {}},
                             messages_);
    documents_.applyModelLayout(model::layoutModel(state_.currentModel));
    messages_.showMessage(transfer::readResultText(state_.currentModel, readCount));
}

void DeviceCommands::write() {
    if (!view_.runSettingsDialog()) return;
    view_.collectValues();
    state_.commLog.clear();
    if (!openPort()) return;

    const int writeCount = view_.runTransfer(link::TransferKind::write);
    transfer::finishTransfer(state_, link::TransferKind::write, {state_.paths.sharedFolder, {}},
                             messages_);
    messages_.showMessage(transfer::writeResultText(state_.currentModel, writeCount));
}

void DeviceCommands::monitor() {
    if (view_.runSettingsDialog()) view_.runMonitor();
}

}  // namespace kav::commands
