/*
 * Shows the program's messages, questions and file choices as modal Qt dialogs and turns the
 * outcome into plain answers. Each call builds its dialog on the stack, runs it and returns once
 * the user has closed it. Message texts go through the fitting code, and paths are converted
 * between Qt strings and the system's file name encoding on the way in and out.
 */
#include "gui/app/qt_user_messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "gui/app/message_box_fit.h"

namespace kav::gui::app {

namespace {

// An open modal dialog comes first, so that a message raised from it appears above it and not
// behind it. With no active window the result is null and the box has no parent.
QWidget* owner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Qt filters by the pattern in the name's last parentheses; a name that already ends with its
// pattern ("KAV Setter Files(*.kav)") shows as it stands.
QString nameFilter(const FileDialogOptions& options) {
    // With the pattern "*.txt", the name "Text" becomes "Text (*.txt)", while "Text(*.txt)" stays
    // as it is.
    const QString name = fromUtf8(options.filterName);
    const QString pattern = fromUtf8(options.filterPattern);
    if (name.endsWith("(" + pattern + ")")) return name;
    return name + " (" + pattern + ")";
}

std::optional<std::string> runFileDialog(const FileDialogOptions& options,
                                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(owner(), QApplication::applicationName());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(nameFilter(options));
    // A name typed without an extension gets this one.
    dialog.setDefaultSuffix(fromUtf8(options.defaultExtension));
    // The folder is a path in file name encoding, unlike the UTF-8 name and filter texts, so it is
    // decoded differently. An empty one means the home folder.
    dialog.setDirectory(options.initialFolder.empty()
                            ? QDir::homePath()
                            : QFile::decodeName(options.initialFolder.c_str()));
    if (!options.initialName.empty()) dialog.selectFile(fromUtf8(options.initialName));
    // Cancelling and an empty selection look the same to the caller.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

}  // namespace

void QtUserMessages::showMessage(const std::string& text) { showMessage(text, {}); }

void QtUserMessages::showMessage(const std::string& text, const std::string& detail) {
    // The box starts with an empty text because setFittedTexts fills it and sets the widths, which
    // has to happen before exec.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), {}, QMessageBox::Ok,
                    owner());
    setFittedTexts(box, fromUtf8(text), fromUtf8(detail));
    box.exec();
}

PromptAnswer QtUserMessages::askYesNoCancel(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), {},
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner());
    setFittedTexts(box, fromUtf8(text), {});
    box.setDefaultButton(QMessageBox::Yes);
    // Esc and the close box count as Cancel, so leaving the question unanswered never comes back
    // as yes or no.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return PromptAnswer::yes;
        case QMessageBox::No:
            return PromptAnswer::no;
        default:
            return PromptAnswer::cancel;
    }
}

PromptAnswer QtUserMessages::askYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), {},
                    QMessageBox::Yes | QMessageBox::No, owner());
    setFittedTexts(box, fromUtf8(text), {});
    // Enter and Esc both answer no here; yes takes a deliberate choice, unlike in askYesNoCancel,
    // where Enter means yes.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? PromptAnswer::yes : PromptAnswer::no;
}

std::optional<std::string> QtUserMessages::chooseOpenFile(const FileDialogOptions& options) {
    return runFileDialog(options, QFileDialog::AcceptOpen);
}

// QFileDialog asks before it lets a save replace an existing file.
std::optional<std::string> QtUserMessages::chooseSaveFile(const FileDialogOptions& options) {
    return runFileDialog(options, QFileDialog::AcceptSave);
}

bool QtUserMessages::openDocument(const std::string& path) {
    // The path is decoded as the file dialogs encode it, so a chosen path can be passed straight
    // on. True means the desktop took the request, not that a viewer has finished loading the
    // file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

}  // namespace kav::gui::app
