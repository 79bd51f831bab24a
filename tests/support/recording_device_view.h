#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "commands/device_view.h"
#include "support/recording_view.h"
#include "tool_state.h"
#include "transfer/read_sequence.h"
#include "transfer/transfer_view.h"
#include "transfer/write_sequence.h"
#include "user_messages.h"

namespace kav::testing {

// The sequence's message boxes, shown through the same messages as the commands' own.
struct MessagesTransferView : transfer::TransferView {
    explicit MessagesTransferView(UserMessages& m) : messages(m) {}
    void setMessageText(const std::string&) override {}
    void setProgress(int) override {}
    void showMessageBox(const std::string& text) override { messages.showMessage(text); }
    UserMessages& messages;
};

// The window as the device commands drive it: records the calls, answers the settings dialog
// and the comparison window from the script and runs the real sequence on the open port
// without the waits between rows.
struct RecordingDeviceView : RecordingView<commands::DeviceView> {
    RecordingDeviceView(ToolState& s, UserMessages& m) : state(s), messages(m) {}

    void moveFocusOffFields() override { calls.push_back("focus"); }
    bool runSettingsDialog() override {
        calls.push_back("settings");
        return settingsAnswer;
    }
    transfer::TransferResult runTransfer(link::TransferKind kind,
                                         const transfer::TransferContext& context) override {
        const bool read = kind == link::TransferKind::read;
        calls.push_back(read ? "read" : "write");
        portOpenDuringTransfer = state.port.isOpen();
        if (!transferSendsFrames) {
            transfer::TransferTally oneRow;
            oneRow.rowsExchanged = 1;
            return {transfer::TransferStatus::rowsExchanged, oneRow};
        }
        MessagesTransferView view(messages);
        const auto noWait = [](std::chrono::milliseconds) {};
        transfer::TransferContext ctx = context;
        return read ? transfer::readAllParameters(ctx, view, noWait)
                    : transfer::writeAllParameters(ctx, view, noWait);
    }
    bool showComparison(const commands::ComparisonReport& report) override {
        calls.push_back("comparison");
        comparisons.push_back(report);
        return adoptAnswer;
    }

    void runMonitor() override { calls.push_back("monitor"); }

    ToolState& state;
    UserMessages& messages;
    bool settingsAnswer = true;
    bool transferSendsFrames = true;
    bool portOpenDuringTransfer = false;
    // Whether the engineer presses the comparison window's adopt button.
    bool adoptAnswer = false;
    std::vector<commands::ComparisonReport> comparisons;
};

}  // namespace kav::testing
