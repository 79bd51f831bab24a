#include "gui/app/application.h"
#include "model/working_paths.h"

int main(int argc, char** argv) {
    kav::gui::app::CModbusApp app(argc, argv);
    return app.run(kav::model::defaultSharedFolder,
                   kav::gui::app::CModbusApp::fileToOpen(QCoreApplication::arguments()));
}
