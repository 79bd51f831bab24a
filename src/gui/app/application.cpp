/*
 * Sets up the GUI and runs the main window until it closes. Font and translations are installed by
 * the constructor, before run creates the window.
 */
#include "gui/app/application.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "gui/app/main_window.h"
#include "gui/app/qt_translations.h"
#include "gui/app/qt_user_messages.h"
#include "gui/forms/dialog_font.h"
#include "tool_state.h"

namespace kav::gui::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    forms::registerDialogFont();
    installJapaneseQtTranslations(*this);
}

int Application::run(const std::string& sharedFolder, const std::optional<std::string>& fileToOpen) {
    QtUserMessages messages;
    ToolState state;
    // Declared last, so it is destroyed before the messages and state it was given.
    MainWindow window(state, messages, sharedFolder);
    // Once the window is shown, so that its message is owned by it.
    if (fileToOpen) QTimer::singleShot(0, &window, [&] { window.openFile(*fileToOpen); });
    window.exec();
    return 0;
}

std::optional<std::string> Application::fileToOpen(const QStringList& arguments) {
    // Element 0 is the program itself, so a file needs at least two entries.
    if (arguments.size() < 2 || arguments.at(1).isEmpty()) return std::nullopt;
    return QFile::encodeName(QFileInfo(arguments.at(1)).absoluteFilePath()).toStdString();
}

}  // namespace kav::gui::app
