#pragma once

#include "commands/comparison_report.h"
#include "commands/document_view.h"
#include "link/comm_log.h"
#include "link/open_runner.h"
#include "transfer/transfer_context.h"
#include "transfer/transfer_result.h"

namespace kav::commands {

// What Read, Write and the comparisons need of the main window besides the form passes.
class DeviceView : public DocumentView {
public:
    // Moves the keyboard focus off the edit fields, so that a field being typed in runs its
    // leaving rule before anything is read from the form.
    virtual void moveFocusOffFields() = 0;
    // The communication settings dialog, modal; true when it ended with OK.
    virtual bool runSettingsDialog() = 0;
    // How the port's open is waited for (the window keeps answering while a network line
    // connects); in the caller's thread unless the view says otherwise.
    virtual link::OpenRunner& openRunner() { return link::inlineOpenRunner(); }
    // The progress dialog running the whole-set sequence on the open port over `context`,
    // modal; returns how the sequence ended.
    virtual transfer::TransferResult runTransfer(link::TransferKind kind,
                                                 const transfer::TransferContext& context) = 0;
    // The comparison window, modal; true when the engineer chose to take the other side's
    // values into the form.
    virtual bool showComparison(const ComparisonReport& report) = 0;
    // The monitor window, modal, until it closes.
    virtual void runMonitor() = 0;
};

}  // namespace kav::commands
