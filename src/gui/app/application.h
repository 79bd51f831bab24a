#pragma once

#include <QApplication>
#include <QStringList>
#include <optional>
#include <string>

namespace kav::gui::app {

// The application object: it runs the main window modally, and the program ends when the
// window closes. Its name, the title of every message box, is the executable's file name.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // `fileToOpen`, when given, is opened as Open does once the window is up.
    int run(const std::string& sharedFolder, const std::optional<std::string>& fileToOpen = {});

    // The parameter file named on the command line (`kavtool FILE.kav`, as the desktop starts
    // it for a double-clicked file), made absolute; none without an argument.
    static std::optional<std::string> fileToOpen(const QStringList& arguments);
};

}  // namespace kav::gui::app
