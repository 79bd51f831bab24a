#include "manual/comparison_shots.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "gui/app/command_ids.h"
#include "gui/app/comparison_dialog.h"
#include "gui/app/main_window.h"
#include "manual/quiet_messages.h"
#include "manual/window_shots.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "sim/pty_server.h"
#include "sim/regulator.h"
#include "tool_state.h"

namespace kav::manual {

namespace {

namespace ids = gui::app::ids;
using model::DeviceModel;

// Nobody is there to answer, except the file dialog, which picks the file it was given.
class FileChoosingMessages : public QuietMessages {
public:
    std::optional<std::string> chooseOpenFile(const FileDialogOptions&) override { return file; }
    std::string file;
};

// The main window with a form of a KAV40 with all its options, beside a simulated KAV40 on COM1
// whose settings the test picture needs.
class Scene {
public:
    explicit Scene(const QString& sharedFolder)
        : folder_(sharedFolder.toStdString()), regulator_(DeviceModel::KAV40, 15) {
        QDir().mkpath(sharedFolder + QStringLiteral("/ports"));
        server_ = std::make_unique<sim::PtyServer>(regulator_, folder_ + "/ports/com1");
        if (!server_->start()) {
            std::fprintf(stderr, "kavdoc: the simulator did not start: %s\n",
                         server_->error().c_str());
        }
        window_ = std::make_unique<gui::app::MainWindow>(state_, messages_, folder_, nullptr,
                                                         [](std::chrono::milliseconds) {});
        // The settings dialog is the tool's own picture elsewhere; here it has said OK.
        window_->setSettingsDialogRunner([this] {
            state_.settings.setComNumber(1);
            state_.settings.deviceAddress = 1;
            state_.settings.protocol = 0;
            // The simulator answers at once; the longest timeout still holds on a loaded machine.
            state_.settings.timeoutMs = 200;
            return true;
        });
        state_.values.optionFlags = 15;
        window_->applyModelLayout(DeviceModel::KAV40);
        window_->show();
    }
    ~Scene() {
        window_.reset();
        server_->stop();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    sim::Regulator& regulator() { return regulator_; }
    ToolState& state() { return state_; }
    FileChoosingMessages& messages() { return messages_; }
    gui::app::MainWindow& window() { return *window_; }

    // Runs the command and photographs the comparison window it opens, then closes it as Esc
    // would; a null image when none came up.
    QImage comparisonWindow(int command) {
        QImage image;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog =
                qobject_cast<gui::app::ComparisonDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            watch.stop();
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            image = withTitleBar(*dialog);
            dialog->reject();
        });
        watch.start(20);
        window_->runCommand(command);
        if (image.isNull()) std::fprintf(stderr, "kavdoc: no comparison window came up\n");
        return image;
    }

private:
    std::string folder_;
    sim::Regulator regulator_;
    std::unique_ptr<sim::PtyServer> server_;
    ToolState state_;
    FileChoosingMessages messages_;
    std::unique_ptr<gui::app::MainWindow> window_;
};

void differFromTheForm(sim::Regulator& regulator) {
    regulator.setRegister(0x012E, 80);  // current limiter
    regulator.setRegister(0x012C, 25);  // slow-up time
}

}  // namespace

QImage compareWithDeviceWindow(const QString& sharedFolder) {
    Scene scene(sharedFolder);
    differFromTheForm(scene.regulator());
    return scene.comparisonWindow(ids::compareWithDevice);
}

QImage differenceMarks(const QString& sharedFolder) {
    Scene scene(sharedFolder);
    differFromTheForm(scene.regulator());
    if (scene.comparisonWindow(ids::compareWithDevice).isNull()) return {};
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return withTitleBar(scene.window());
}

QImage compareWithFileWindow(const QString& sharedFolder) {
    Scene scene(sharedFolder);
    model::ParameterValues kav30;
    model::resetToDefaults(kav30, DeviceModel::KAV30);
    kav30.currentDetectOption = 1;
    kav30.slowUpTime = 30;
    scene.messages().file = sharedFolder.toStdString() + "/line3-kav30.kav";
    if (!model::writeParameterFile(scene.messages().file, kav30, DeviceModel::KAV30)) return {};
    return scene.comparisonWindow(ids::compareWithFile);
}

QImage verifyAfterWriteWindow(const QString& sharedFolder) {
    Scene scene(sharedFolder);
    scene.regulator().setRegister(0x012E, 80);
    scene.regulator().setFault(0x012E, sim::Fault::ignoreWrite);
    scene.state().preferences.verifyAfterWrite = true;
    scene.state().values.currentLimiter = 90;
    scene.window().applyModelLayout(DeviceModel::KAV40);
    return scene.comparisonWindow(ids::writeToDevice);
}

}  // namespace kav::manual
