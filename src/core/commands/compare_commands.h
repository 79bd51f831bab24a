#pragma once

#include <optional>
#include <string>

#include "commands/device_view.h"
#include "commands/document_commands.h"
#include "model/set_comparison.h"
#include "tool_state.h"
#include "transfer/transfer_result.h"
#include "user_messages.h"

namespace kav::commands {

// A set read from the regulator into a set of its own: the form and its model stay as they are.
struct DeviceSet {
    transfer::TransferResult result;
    model::ParameterSet set;
};

// "機器と照合", "ファイルと比較..." and "書込み後に照合": the form against the regulator or a
// parameter file, shown in the comparison window with the differing fields marked on the
// form. The form changes only when the engineer takes the other side's values.
class CompareCommands {
public:
    CompareCommands(ToolState& state, DocumentCommands& documents, DeviceView& view,
                    UserMessages& messages);

    // The settings dialog, then the read sequence as Read runs it (same frames, log and
    // failure texts), into a set of its own.
    void compareWithDevice();
    // The parameter file chosen in Open's dialog.
    void compareWithFile();
    // Turns "書込み後に照合" on or off and keeps the choice for the next run.
    void toggleVerifyAfterWrite();

    // With "書込み後に照合" on, after a write that moved every row: the regulator read back on
    // the port, which is still open.
    std::optional<DeviceSet> readBackAfterWrite(const transfer::TransferResult& written);
    // The write's result: success when the read-back holds the form's set, else the failure
    // naming the parameters that differ or were not read back, then the comparison window.
    void reportVerifiedWrite(const transfer::TransferResult& written, const DeviceSet& readBack);

private:
    enum class Against { device, file, writtenDevice };

    DeviceSet readDevice();
    model::ParameterSet formSet() const;
    void present(Against against, const model::ParameterSet& other,
                 const model::SetComparison& comparison, std::string source);
    void adopt(const model::ParameterSet& other, const model::SetComparison& comparison);

    ToolState& state_;
    DocumentCommands& documents_;
    DeviceView& view_;
    UserMessages& messages_;
};

}  // namespace kav::commands
