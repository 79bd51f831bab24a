#pragma once

#include <optional>
#include <string>

#include "commands/document_state.h"
#include "commands/document_view.h"
#include "tool_state.h"
#include "user_messages.h"

namespace kav::commands {

enum class SaveOutcome { written, cancelled, failed };

// New, Open, Save, Save As, the model commands and Exit: what each does to the store, the
// model and the document state, and what the user is told. Widgets are reached only through
// the view, so every decision here runs without a window.
class DocumentCommands {
public:
    DocumentCommands(ToolState& state, DocumentState& document, DocumentView& view,
                     UserMessages& messages);

    // True when the caller may go on. Yes saves through Save As first; when that is cancelled
    // or fails the answer is stop, so the unsaved changes are never thrown away.
    bool askSaveChanges();
    // askSaveChanges, then the document counts as unchanged and the title says so at once, so a
    // later step that is cancelled does not leave a stale "*".
    bool askSaveThenDiscard();
    void applyModelLayout(model::DeviceModel model);
    void markModified();
    // The engineer changed the field shown by this control: its unread mark goes.
    void fieldEdited(int controlId);
    // Replaces the unread marks (a read's result).
    void setUnreadFields(std::vector<forms::Field> fields);
    // Where the values now in the form came from (a read), for the report.
    void setSource(report::ValuesSource source) { document_.source = std::move(source); }
    // Replaces the marks of fields that differ from what the form was compared with.
    void setDifferingFields(std::vector<forms::Field> fields, std::string description);
    // The form took these fields' values from elsewhere: their marks go, as after an edit.
    void fieldsTaken(const std::vector<forms::Field>& fields);
    // Every unread and difference mark goes: the form holds a set of another origin.
    void clearFieldMarks();
    // While fields hold values not read, asks whether to go on; true when it may.
    bool confirmUnreadValues();

    // The file dialog of Open; the chosen folder is remembered for the next one.
    std::optional<std::string> chooseParameterFile();

    void newDocument();
    void selectModel(model::DeviceModel model);
    void open();
    // What Open does once a file is chosen; also the file named when the tool is started.
    void openFile(const std::string& path);
    SaveOutcome save();
    SaveOutcome saveAs();
    // True when the window may close; the settings have then been saved.
    bool exit();

private:
    FileDialogOptions parameterFileDialog(const std::string& initialName) const;
    std::optional<std::string> chooseSaveFile();
    void adoptFile(const std::string& path);
    SaveOutcome writeDocument(std::string_view failureText);
    void show(std::string_view text);
    void showFieldMarks();

    ToolState& state_;
    DocumentState& document_;
    DocumentView& view_;
    UserMessages& messages_;
    std::string lastFolder_;  // of the file last chosen in this run
};

}  // namespace kav::commands
