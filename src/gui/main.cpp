/*
 * The application object comes first because QCoreApplication::arguments() needs one; run()
 * supplies the exit code.
 */
#include "gui/app/application.h"
#include "model/working_paths.h"

int main(int argc, char** argv) {
    kav::gui::app::Application app(argc, argv);
    return app.run(kav::model::defaultSharedFolder,
                   kav::gui::app::Application::fileToOpen(QCoreApplication::arguments()));
}
