/*
 * Photographs the tool's real windows, menus, dialogs and message boxes and lists them in one
 * table of name, caption and function. A caller takes an entry from windowShots(), calls its
 * function with a shared folder and gets a QImage; a shot that fails on the way returns a null
 * image, which hasContent() refuses. The usual path builds a window on a local ToolState, puts it
 * in the wanted condition, lets its events run with settle() and draws it through withTitleBar().
 * Dialogs that block in their own event loop go through modalWindow() instead. Several shots use
 * the same files under the shared folder, such as ports/com1, so they must run one after another.
 */
#include "manual/window_shots.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTableWidget>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <set>

#include "commands/app_texts.h"
#include "commands/tool_documents.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/app/qt_user_messages.h"
#include "gui/app/report_dialog.h"
#include "gui/ports/bus_scan_dialog.h"
#include "gui/ports/port_assign_dialog.h"
#include "gui/forms/settings_dialog.h"
#include "gui/monitor/monitor_window.h"
#include "gui/monitor/trend_graph_window.h"
#include "gui/monitor/monitor_ids.h"
#include "gui/transfer/progress_dialog.h"
#include "gui/transfer/progress_ids.h"
#include "manual/comparison_shots.h"
#include "manual/quiet_messages.h"
#include "manual/simulated_monitor.h"
#include "model/catalogue.h"
#include "model/parameter_values.h"
#include "model/set_comparison.h"
#include "monitor/monitor_texts.h"
#include "report/report_pdf.h"
#include "sim/pty_server.h"
#include "sim/regulator.h"
#include "tool_state.h"
#include "transfer/transfer_texts.h"

namespace kav::manual {

namespace {

using model::DeviceModel;

// In logical pixels. mainMenu() adds it to the menu's position too, so bar and menu move together
// when it changes.
constexpr int titleBarHeight = 26;

// Handling a show or layout event can post further events, hence several rounds rather than one.
// It does not wait for timers that are not yet due.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace

// grab() renders the widget without the frame a window manager would add, so the bar is painted
// here and looks the same on every desktop. Sizes are worked out in logical pixels and scaled back
// for the image: content of 400 x 300 pixels at ratio 2 is 200 x 150 logical, and the image
// becomes 400 x (150 + 26) * 2 = 352.
QImage withTitleBar(QWidget& window) {
    const QPixmap content = window.grab();
    const qreal ratio = content.devicePixelRatio();
    const int width = qRound(content.width() / ratio);
    const int height = qRound(content.height() / ratio);
    QImage image(qRound(width * ratio), qRound((height + titleBarHeight) * ratio),
                 QImage::Format_RGB32);
    // Must precede the painter: from here on the coordinates are logical, and the pixmap, which
    // carries the same ratio, fills exactly the area below the bar.
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, width, titleBarHeight), QColor(60, 64, 72));
    window.windowIcon().paint(&painter, QRect(6, 5, 16, 16));
    QFont font = QApplication::font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(28, 0, width - 34, titleBarHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     window.windowTitle());
    painter.drawPixmap(0, titleBarHeight, content);
    painter.setPen(QColor(60, 64, 72));
    painter.setBrush(Qt::NoBrush);
    // Drawn last, because it runs over the outermost pixels of the content. The half-pixel offset
    // centres the one-pixel pen on a pixel row, so antialiasing does not spread it over two.
    painter.drawRect(QRectF(0.5, 0.5, width - 1, height + titleBarHeight - 1));
    return image;
}

namespace {

// The switch has no default, so a compiler that checks enum switches can report a model added
// later. KAV30E leaves by the final return, which also gives every path a value.
int modelCommand(DeviceModel model) {
    switch (model) {
        case DeviceModel::KAV40:
            return gui::app::ids::modelKav40;
        case DeviceModel::KAV30:
            return gui::app::ids::modelKav30;
        case DeviceModel::KAV30E:
            break;
    }
    return gui::app::ids::modelKav30E;
}

// The main window as an operator finds it after choosing the model of a regulator with all
// its options.
QImage mainWindow(const QString& sharedFolder, DeviceModel model) {
    // State and messages are declared before the window that works on them, so they are destroyed
    // after it.
    ToolState state;
    QuietMessages messages;
    gui::app::MainWindow window(state, messages, sharedFolder.toStdString());
    window.runCommand(modelCommand(model));
    // The options go into the state before applyModelLayout(), so the layout is applied with them
    // in place. A KAV40 gets flags 15 and current detection 0, the other models 0 and 1.
    state.values.optionFlags = model == DeviceModel::KAV40 ? 15 : 0;
    state.values.currentDetectOption = model == DeviceModel::KAV40 ? 0 : 1;
    window.applyModelLayout(model);
    window.show();
    settle();
    return withTitleBar(window);
}

// The top of the main window with one of its menus dropped down, the log and the recording
// present so that every item is offered.
QImage mainMenu(const QString& sharedFolder, int menuIndex) {
    // The files must exist before the window is built. WriteOnly creates each one or empties an
    // existing one, and they stay behind, so the folder must hold no recording worth keeping.
    for (const std::string_view name : {model::commLogFileName, model::dataLogFileName}) {
        QFile file(sharedFolder + "/" + QString::fromUtf8(name));
        file.open(QIODevice::WriteOnly);
    }
    ToolState state;
    QuietMessages messages;
    gui::app::MainWindow window(state, messages, sharedFolder.toStdString());
    window.show();
    settle();
    QMenuBar* bar = window.menu();
    // menuIndex counts the menus from the left and must be in range, as at() does not accept
    // another index; windowShots() passes 0 to 3.
    QAction* top = bar->actions().at(menuIndex);
    const QRect item = bar->actionGeometry(top);
    // popup() returns at once where exec() would block until the menu closes. The menu is a window
    // of its own that a grab of the main window leaves out, so it is grabbed separately and pasted
    // in below.
    top->menu()->popup(bar->mapToGlobal(item.bottomLeft()));
    settle();
    const QPixmap menu = top->menu()->grab();
    top->menu()->hide();

    const QImage whole = withTitleBar(window);
    const qreal ratio = whole.devicePixelRatio();
    // Converts the item's place in the menu bar to the picture's logical coordinates. bottom() is
    // the last row inside the item, hence the + 1: with the bar at y 0 and an item bottom of 21
    // the menu starts at 26 + 0 + 21 + 1 = 48.
    const QPoint menuAt = QPoint(item.left(), titleBarHeight + bar->y() + item.bottom() + 1);
    // Leaves 24 logical pixels of window below the menu. A menu 200 high at y 48 gives 272, which
    // copy() needs in device pixels, 544 at ratio 2.
    const int height = menuAt.y() + qRound(menu.height() / menu.devicePixelRatio()) + 24;
    QImage image = whole.copy(0, 0, whole.width(), qRound(height * ratio));
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.drawPixmap(menuAt, menu);
    painter.setPen(QColor(120, 120, 120));
    painter.drawRect(QRectF(menuAt, menu.deviceIndependentSize()).adjusted(-0.5, -0.5, 0, 0));
    return image;
}

// The transfer window as it stands during a read of a KAV40.
QImage progressWindow(const QString&) {
    ToolState state;
    QuietMessages messages;
    // No transfer is started and the dialog is never shown; grab() renders a hidden widget as
    // well. The text and the 44 are set by hand.
    gui::transfer::ProgressDialog dialog(kav::transfer::contextFor(state), link::TransferKind::read,
                                    messages);
    // The controls are found by object name, which must be the control's id in decimal;
    // findChild() returns null when nothing matches.
    dialog.findChild<QLabel*>(QString::number(gui::transfer::ids::messageText))
        ->setText(QString::fromStdString(kav::transfer::modelReadingText(DeviceModel::KAV40)));
    dialog.findChild<QProgressBar*>(QString::number(gui::transfer::ids::progressBar))->setValue(44);
    QImage image = dialog.grab().toImage();
    QPainter painter(&image);
    painter.setPen(QColor(60, 64, 72));
    painter.drawRect(QRectF(0.5, 0.5, dialog.width() - 1, dialog.height() - 1));
    return image;
}

// A modal window as the tool shows it, photographed while it waits for the user.
QImage modalWindow(const std::function<void()>& open) {
    QImage image;
    // Armed before open(), which blocks: the timer fires inside the dialog's own event loop. The
    // picture is taken first, then done() closes the dialog and lets open() return. open() must
    // still be blocking at that moment, since the lambda writes to the local image. With no modal
    // dialog up, the image stays null.
    QTimer::singleShot(50, [&image] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            image = withTitleBar(*box);
            box->done(QDialog::Rejected);
        }
    });
    open();
    return image;
}

// Needs the real QtUserMessages, because QuietMessages would answer without opening anything to
// photograph.
QImage messageBox(const std::function<void(UserMessages&)>& say) {
    gui::app::QtUserMessages messages;
    return modalWindow([&] { say(messages); });
}

// The dialog is closed as rejected and works on a local state that is dropped on return.
QImage settingsDialog(const QString& sharedFolder) {
    ToolState state;
    state.paths.sharedFolder = sharedFolder.toStdString();
    return modalWindow([&] { gui::forms::runCsetup(state, nullptr); });
}

// The simulator's sweep stands at about three quarters, with two digital inputs on, when the alarm
// and input lamps are read.
constexpr double monitorStartSeconds = 15.5;

// The monitor in its second polling cycle, just after reading the control input: every field
// holds a value and the control input's marker is lit.
QImage monitorWindow(const QString& sharedFolder) {
    // Declared before the monitor so that it outlives it: the monitor's destructor stops the
    // server that still uses this regulator.
    const auto regulator = simulatedKav40(monitorStartSeconds);
    SimulatedMonitor run(*regulator, sharedFolder);
    gui::monitor::MonitorWindow& window = run.window();
    window.show();
    settle();
    constexpr int rowsPerCycle = 12;
    constexpr int inputRow = 4;
    int polls = 0;
    // The count stands left of the && so that every poll is counted. If rows come in order from 0,
    // row 4 is first read at poll 5, refused because 5 is not above 12, and accepted at poll 17,
    // when every row has been read once.
    if (!run.runUntil([&](int row) { return ++polls > rowsPerCycle && row == inputRow; })) {
        return {};
    }
    // A field still showing the placeholder never received a value; the null image makes the shot
    // fail instead of printing a half-filled window.
    for (const int id : gui::monitor::ids::valueControls) {
        if (qobject_cast<QLabel*>(window.control(id))->text() ==
            QString::fromUtf8(kav::monitor::texts::placeholder)) {
            std::fprintf(stderr, "kavdoc: the simulated monitor left the field %d unread\n", id);
            return {};
        }
    }
    // No settle() here: running events again could let the monitor poll on and move the marker
    // away from the control input.
    return withTitleBar(window);
}

// The trend graph once the monitor has run long enough to fill it: 600 cycles, 24 minutes.
QImage trendGraph(const QString&) {
    const auto regulator = simulatedKav40(0.0);
    // Stepped ticks, because feedTrendGraph() ticks the graph itself after each pair. The 600
    // cycles of 2.4 s make 1440 s, which the ten times slower process turns into 144 s of
    // simulator time, about 3.6 sweeps of 40 s.
    gui::monitor::TrendGraphWindow graph(nullptr, gui::monitor::GraphTicks::stepped);
    graph.show();
    settle();
    if (!feedTrendGraph(graph, *regulator, 600)) return {};
    settle();
    return withTitleBar(graph);
}

// The first page of the report of a KAV40 with all its options, as "ﾚﾎﾟｰﾄ出力..." prints it,
// framed like a sheet of paper.
QImage reportPage(const QString&) {
    model::ParameterSet set;
    // The defaults come first, as they would overwrite the values set below.
    model::resetToDefaults(set.values, DeviceModel::KAV40);
    set.values.optionFlags = 15;
    set.values.fuseBlownAlarm = 1;
    set.values.do1Function = 2;
    set.values.slowUpTime = 50;
    set.values.currentLimiter = -1;
    set.values.controlInputRange = 3;
    const QImage page = report::reportPageImage(
        report::makeParameterReport(set, "line3", "2026/12/15 09:30"), 0, 960);
    // Two pixels more on each side than the page; the grey fill showing there is the frame.
    QImage image(page.width() + 4, page.height() + 4, QImage::Format_RGB32);
    image.fill(QColor(120, 120, 120));
    QPainter painter(&image);
    painter.drawImage(2, 2, page);
    painter.end();
    // Set only after painting has ended, so the offsets above count real pixels; it changes the
    // size at which the picture is laid out, not its pixels.
    image.setDevicePixelRatio(2);
    return image;
}

// ポート割当 with two adapters present and COM3 led to the first.
QImage portAssignDialog(const QString& sharedFolder) {
    const std::string folder = sharedFolder.toStdString();
    QDir().mkpath(sharedFolder + QStringLiteral("/ports"));
    const std::string first = "/dev/serial/by-id/usb-FTDI_USB_Serial_A1B2C3-if00-port0";
    // QFile::link() fails when the name already exists, so a link left by an earlier run goes
    // first. The target need not exist, as a symbolic link may dangle.
    QFile::remove(sharedFolder + QStringLiteral("/ports/com3"));
    QFile::link(QString::fromStdString(first), sharedFolder + QStringLiteral("/ports/com3"));
    QuietMessages messages;
    // The lambda supplies a fixed device list, so the picture does not depend on the adapters of
    // the machine. The first device's path equals the link's target, which ties COM3 to it.
    gui::ports::PortAssignDialog dialog(folder, messages, nullptr, [first] {
        kav::ports::SerialDevice a;
        a.path = first;
        a.kernelName = "ttyUSB0";
        a.vendor = "FTDI";
        a.product = "USB Serial";
        a.serial = "A1B2C3";
        kav::ports::SerialDevice b;
        b.path = "/dev/serial/by-id/usb-Prolific_USB-Serial_Controller-if00-port0";
        b.kernelName = "ttyUSB1";
        b.vendor = "Prolific";
        b.product = "USB-Serial Controller";
        return std::vector<kav::ports::SerialDevice>{a, b};
    });
    dialog.resize(760, 420);
    dialog.show();
    settle();
    const QImage image = withTitleBar(dialog);
    QFile::remove(sharedFolder + QStringLiteral("/ports/com3"));
    return image;
}

// 接続機器の検索 after a search of addresses 1..8 at four line settings that found a KAV40 at 3
// answering at each and a KAV30E at 7 answering only at 19200 ODD 1, the first found chosen.
QImage busScanWindow(const QString& sharedFolder) {
    QDir().mkpath(sharedFolder + QStringLiteral("/ports"));
    // Both regulators are declared before the server that holds pointers to them, and the server
    // is stopped before they go.
    sim::Regulator kav40(DeviceModel::KAV40, 15, 3);
    sim::Regulator kav30e(DeviceModel::KAV30E, 1, 7);
    kav30e.setLineSetting(kav::ports::LineSetting{19200, model::ParityCode::odd, 1});
    sim::PtyServer server(std::vector<sim::Regulator*>{&kav40, &kav30e},
                          (sharedFolder + QStringLiteral("/ports/com1")).toStdString());
    if (!server.start()) {
        std::fprintf(stderr, "kavdoc: the simulator did not start: %s\n", server.error().c_str());
        return {};
    }
    ToolState state;
    state.paths.sharedFolder = sharedFolder.toStdString();
    state.settings.timeoutMs = 100;
    QuietMessages messages;
    QImage image;
    {
        // The inner block destroys the dialog before server.stop(), so the dialog is gone while
        // the other end of the line still runs.
        gui::ports::BusScanDialog dialog(state, messages);
        dialog.show();
        dialog.portChoice()->setCurrentIndex(0);
        dialog.firstAddress()->setValue(1);
        dialog.lastAddress()->setValue(8);
        // 9600 and 19200, EVEN and ODD, 1.
        const std::vector<QCheckBox*>& boxes = dialog.settingBoxes();
        // Relies on the order of settingBoxes(): clearing 3 and 6 leaves two speeds, two parities
        // and one stop bit setting, 2 * 2 * 1 = 4 combinations.
        for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(i != 3 && i != 6);
        dialog.startStopButton()->click();
        QElapsedTimer clock;
        clock.start();
        // The search advances only while events are processed. If each silent address costs one
        // timeout, 8 addresses at 4 settings make 32 requests, 5 of them answered, so about 27 *
        // 100 ms = 2.7 s; the 20 s only bound a search that hangs.
        while (dialog.scanning() && clock.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (dialog.scanning()) {
            std::fprintf(stderr, "kavdoc: the search did not end\n");
        } else {
            // An empty table is photographed too, just without a selection.
            if (dialog.foundTable()->rowCount() > 0) dialog.foundTable()->selectRow(0);
            settle();
            image = withTitleBar(dialog);
        }
    }
    server.stop();
    return image;
}

// The report dialog with a heading filled in.
QImage reportDialog(const QString&) {
    gui::app::ReportDialog dialog(
        report::ReportHeading{"第2工場 B棟 3号炉", "TR-104", "山田", "試運転後の設定", true});
    // show() does not block, so this dialog needs no modalWindow().
    dialog.show();
    settle();
    return withTitleBar(dialog);
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Building it opens no window; each function runs only when called. Functions that need no
// folder still take one to fit the table. A name added here needs a mention in the manual's text
// if its picture goes to writeManualPdf(), which refuses pictures the text does not name.
const std::vector<WindowShot>& windowShots() {
    static const std::vector<WindowShot> shots{
        {"main_kav40", "メイン画面 (KAV40、全オプション)",
         [](const QString& f) { return mainWindow(f, DeviceModel::KAV40); }},
        {"main_kav30", "メイン画面 (KAV30、出力電流検出機能あり)",
         [](const QString& f) { return mainWindow(f, DeviceModel::KAV30); }},
        {"main_kav30e", "メイン画面 (KAV30E、出力電流検出機能あり)",
         [](const QString& f) { return mainWindow(f, DeviceModel::KAV30E); }},
        {"menu_file", "ファイルメニュー", [](const QString& f) { return mainMenu(f, 0); }},
        {"menu_tools", "ツールメニュー", [](const QString& f) { return mainMenu(f, 1); }},
        {"menu_model", "機種メニュー", [](const QString& f) { return mainMenu(f, 2); }},
        {"menu_help", "ヘルプメニュー", [](const QString& f) { return mainMenu(f, 3); }},
        {"progress", "読出し中の進行表示", progressWindow},
        {"settings", "通信設定", settingsDialog},
        {"monitor", "モニタ (KAV40、動作中)", monitorWindow},
        {"trend_graph", "グラフ表示", trendGraph},
        {"report_page", "ﾚﾎﾟｰﾄ出力 (KAV40、1 ページ目)", reportPage},
        {"report_dialog", "ﾚﾎﾟｰﾄ出力の見出しの入力", reportDialog},
        {"port_assign", "ポート割当", portAssignDialog},
        {"bus_scan", "接続機器の検索 (2 台見つかったところ)", busScanWindow},
        {"message_about", "バージョン情報",
         [](const QString&) {
             return messageBox([](UserMessages& m) { m.showMessage(commands::aboutText()); });
         }},
        {"message_save_changes", "変更の保存の確認",
         [](const QString&) {
             return messageBox([](UserMessages& m) {
                 // The answer is dropped; modalWindow() has already closed the box as rejected.
                 m.askYesNoCancel(std::string(commands::texts::untitled) +
                                  std::string(commands::texts::askSaveSuffix));
             });
         }},
        {"compare_device", "機器と照合の結果 (2 個のﾊﾟﾗﾒｰﾀが異なる)", compareWithDeviceWindow},
        {"compare_marks", "機器と異なる項目の枠", differenceMarks},
        {"compare_file", "ファイルと比較の結果 (KAV30 のファイル)", compareWithFileWindow},
        {"verify_after_write", "書込み後に照合の結果", verifyAfterWriteWindow},
        {"message_options_differ", "オプション情報が異なるときのメッセージ",
         [](const QString&) {
             return messageBox(
                 [](UserMessages& m) { m.showMessage(kav::transfer::kav40OptionsDifferText(9)); });
         }},
    };
    return shots;
}

// Tells a real picture from a blank one by its colours: every third pixel in both directions is
// sampled, and the ninth distinct colour settles it. A 300 x 200 image has at most 100 * 67 = 6700
// samples. A null image has height 0, so it skips the loops and yields false.
bool hasContent(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
            if (colours.size() > 8) return true;
        }
    }
    return false;
}

}  // namespace kav::manual
