/*
 * Carries out the document actions on three shared things: the value store and model in state_,
 * the name, path, marks and modified flag in document_, and the view that displays them. Actions
 * change the state first and then push it to the view, since the view does not follow document_ by
 * itself. New, Open and Exit first settle unsaved changes through askSaveChanges. Both save paths
 * go through confirmUnreadValues, collectValues and writeDocument, while New, a model change and a
 * loaded file all end in applyModelLayout, which leaves the document unmodified.
 */
#include "commands/document_commands.h"

#include <algorithm>

#include "commands/app_texts.h"
#include "commands/transfer_report.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "model/settings_file.h"

namespace kav::commands {

using model::DeviceModel;

namespace {

// The folder part of a chosen file's path; empty when it has none.
std::string folderOf(const std::string& path) {
    // "/data/a.kav" gives "/data" and "a.kav" gives an empty string. A slash at position 0 is
    // handled apart, because substr(0, 0) would turn the root folder of "/a.kav" into an empty
    // string.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string_view fileLoadedText(DeviceModel model) {
    switch (model) {
        case DeviceModel::KAV40:
            return texts::fileLoadedKav40;
        case DeviceModel::KAV30:
            return texts::fileLoadedKav30;
        default:
            return texts::fileLoadedKav30E;
    }
}

}  // namespace

DocumentCommands::DocumentCommands(ToolState& state, DocumentState& document, DocumentView& view,
                                   UserMessages& messages)
    : state_(state), document_(document), view_(view), messages_(messages) {}

void DocumentCommands::show(std::string_view text) { messages_.showMessage(std::string(text)); }

// The dialogs start where the document lies, else where the user last went in this run.
FileDialogOptions DocumentCommands::parameterFileDialog(const std::string& initialName) const {
    const std::string documentFolder = folderOf(document_.documentPath);
    return FileDialogOptions{std::string(texts::fileExtension), initialName,
                             std::string(texts::fileFilterName),
                             std::string(texts::fileFilterPattern),
                             documentFolder.empty() ? lastFolder_ : documentFolder};
}

bool DocumentCommands::askSaveChanges() {
    if (!document_.modified) return true;
    // Only a completed save counts as yes: a cancelled and a failed Save As both return false, so
    // callers stop in either case.
    switch (messages_.askYesNoCancel(document_.documentName + std::string(texts::askSaveSuffix))) {
        case PromptAnswer::yes:
            return saveAs() == SaveOutcome::written;
        case PromptAnswer::no:
            return true;
        case PromptAnswer::cancel:
            return false;
    }
    return false;
}

// Makes the model current and redraws everything that depends on it. It clears the modified flag,
// so a caller that wants the document to count as changed must call markModified afterwards.
void DocumentCommands::applyModelLayout(DeviceModel model) {
    state_.currentModel = model;
    document_.modified = false;
    view_.showValues();
    view_.updateModelMenu();
    view_.applyLayoutTable(model);
    view_.showValues();
    view_.updateTitle();
}

void DocumentCommands::markModified() {
    document_.modified = true;
    view_.updateTitle();
}

void DocumentCommands::fieldEdited(int controlId) {
    const std::optional<forms::Field> field = forms::fieldOfControl(controlId);
    // A control that stands for no field leaves the marks alone.
    if (field) fieldsTaken({*field});
}

void DocumentCommands::fieldsTaken(const std::vector<forms::Field>& fields) {
    bool changed = false;
    // Both mark lists get the same treatment. With unread {A, B}, differing {B} and fields {B},
    // the lists become {A} and {} and the view is refreshed once; if no field was marked, the view
    // is not touched. Each field removes at most one entry per list, which is enough as long as a
    // list holds no duplicates.
    for (std::vector<forms::Field>* marked :
         {&document_.unreadFields, &document_.differingFields}) {
        for (const forms::Field& field : fields) {
            const auto at = std::find(marked->begin(), marked->end(), field);
            if (at == marked->end()) continue;
            marked->erase(at);
            changed = true;
        }
    }
    if (changed) showFieldMarks();
}

void DocumentCommands::setUnreadFields(std::vector<forms::Field> fields) {
    document_.unreadFields = std::move(fields);
    view_.showUnreadMarks(document_.unreadFields);
}

void DocumentCommands::setDifferingFields(std::vector<forms::Field> fields,
                                          std::string description) {
    document_.differingFields = std::move(fields);
    document_.differenceDescription = std::move(description);
    view_.showDifferenceMarks(document_.differingFields, document_.differenceDescription);
}

void DocumentCommands::clearFieldMarks() {
    document_.unreadFields.clear();
    document_.differingFields.clear();
    showFieldMarks();
}

void DocumentCommands::showFieldMarks() {
    view_.showUnreadMarks(document_.unreadFields);
    view_.showDifferenceMarks(document_.differingFields, document_.differenceDescription);
}

bool DocumentCommands::confirmUnreadValues() {
    const std::size_t count = document_.unreadFields.size();
    // With no unread fields the question is skipped and the answer is true; otherwise anything but
    // yes stops the caller.
    return count == 0 || messages_.askYesNo(unreadValuesQuestion(count)) == PromptAnswer::yes;
}

void DocumentCommands::newDocument() {
    if (!askSaveChanges()) return;
    // This resets the whole document state, including path, source and both mark lists, so the
    // view is then told to show the now empty marks.
    document_.startUntitled();
    showFieldMarks();
    model::resetToDefaults(state_.values, state_.currentModel);
    view_.showValues();
    view_.updateModelMenu();
    view_.updateTitle();
    // The KAV30E has no New of its own: it starts a KAV30 document.
    applyModelLayout(state_.currentModel == DeviceModel::KAV40 ? DeviceModel::KAV40
                                                               : DeviceModel::KAV30);
}

void DocumentCommands::selectModel(DeviceModel model) {
    // Choosing the current model again must return here, or it would reset the values and drop the
    // document's name and path.
    if (model == state_.currentModel) return;
    document_.startUntitled();
    showFieldMarks();
    view_.updateModelMenu();
    // Still the previous model: only its catalogue's fields go back to their defaults.
    model::resetToDefaults(state_.values, state_.currentModel);
    applyModelLayout(model);
}

std::optional<std::string> DocumentCommands::chooseSaveFile() {
    auto path = messages_.chooseSaveFile(parameterFileDialog(document_.documentName));
    if (!path) {
        show(texts::cancelled);
        return std::nullopt;
    }
    lastFolder_ = folderOf(*path);
    // The path is adopted before the write because writeDocument takes its target from
    // documentPath.
    adoptFile(*path);
    view_.updateTitle();
    return path;
}

void DocumentCommands::adoptFile(const std::string& path) {
    document_.documentPath = path;
    document_.documentName = documentNameFor(path);
}

// Writes the store to documentPath, so the form must have been collected and a path set
// beforehand. The modified flag is cleared only after success; a failed write keeps it, and the
// next askSaveChanges asks again.
SaveOutcome DocumentCommands::writeDocument(std::string_view failureText) {
    if (!model::writeParameterFile(document_.documentPath, state_.values, state_.currentModel)) {
        show(failureText);
        return SaveOutcome::failed;
    }
    show(texts::fileWritten);
    document_.modified = false;
    view_.updateTitle();
    return SaveOutcome::written;
}

SaveOutcome DocumentCommands::saveAs() {
    if (!confirmUnreadValues()) return SaveOutcome::cancelled;
    // The form is copied into the store before the file is chosen, since writeDocument saves the
    // store and not the widgets.
    view_.collectValues();
    if (!chooseSaveFile()) return SaveOutcome::cancelled;
    return writeDocument(texts::saveAsFailed);
}

// Save and Save As report a failed write in different words.
SaveOutcome DocumentCommands::save() {
    if (!confirmUnreadValues()) return SaveOutcome::cancelled;
    view_.collectValues();
    // The file dialog opens only for a document without a path; chooseSaveFile then fills
    // documentPath for the write below.
    if (document_.documentPath.empty() && !chooseSaveFile()) return SaveOutcome::cancelled;
    return writeDocument(texts::saveFailed);
}

bool DocumentCommands::askSaveThenDiscard() {
    if (!askSaveChanges()) return false;
    document_.modified = false;
    view_.updateTitle();
    return true;
}

void DocumentCommands::open() {
    if (!askSaveThenDiscard()) return;
    if (const auto path = chooseParameterFile()) openFile(*path);
}

std::optional<std::string> DocumentCommands::chooseParameterFile() {
    auto path = messages_.chooseOpenFile(parameterFileDialog(""));
    if (!path) {
        show(texts::cancelled);
        return std::nullopt;
    }
    lastFolder_ = folderOf(*path);
    return path;
}

// Loads a file without asking about unsaved changes, so a caller with a document at stake must do
// that first, as open does. On failure it returns before the name, path, source, marks and current
// model change. The file's own model arrives in read.model and takes effect in applyModelLayout,
// so the loaded text chosen after it matches the file and not the previous model.
void DocumentCommands::openFile(const std::string& path) {
    const model::ParameterFileRead read = model::readParameterFile(path, state_.values);
    if (read.outcome != model::ParameterFileOutcome::success) {
        show(model::parameterFileFailureText(read.outcome));
        return;
    }
    view_.showValues();
    adoptFile(path);
    document_.source = report::openedFromFile(path);
    document_.modified = false;
    clearFieldMarks();
    applyModelLayout(read.model);
    show(fileLoadedText(state_.currentModel));
    view_.updateTitle();
}

// Settings are saved only once the unsaved changes are settled, so a cancelled exit writes none.
// The current model is stored along with them.
bool DocumentCommands::exit() {
    if (!askSaveChanges()) return false;
    document_.modified = false;
    model::saveSettings(state_.paths, state_.settings, state_.currentModel, messages_);
    return true;
}

}  // namespace kav::commands
