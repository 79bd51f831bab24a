#pragma once

#include <QApplication>
#include <string>

namespace kav::gui {

// The application object: it runs the main window modally, and the program ends when the
// window closes. Its name, the title of every message box, is the executable's file name.
class CModbusApp : public QApplication {
    Q_OBJECT
public:
    CModbusApp(int& argc, char** argv);

    int run(const std::string& sharedFolder);
};

}  // namespace kav::gui
