#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <string>
#include <vector>

#include "gui/ports/bus_scan_dialog.h"
#include "support/scripted_messages.h"
#include "support/sim_fixture.h"
#include "support/table_column.h"

// The bus scan window over a pty against the simulator: the line set anew at each setting, and
// the window serving clicks while the scan runs on real time.
namespace kav::gui::ports {
namespace {

using model::DeviceModel;
using model::ParityCode;

using testing::column;

// A KAV30E and a KAV40 on COM3, each listening at a line setting of its own.
class BusScanPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(line.started()) << line.error();
        state.paths.sharedFolder = line.sharedFolder();
        state.settings.timeoutMs = 200;
    }
    void chooseRange(BusScanDialog& d, int from, int to) {
        d.portChoice()->setCurrentIndex(2);  // COM3
        d.firstAddress()->setValue(from);
        d.lastAddress()->setValue(to);
    }

    testing::InProcessLine line{
        {{DeviceModel::KAV30E, 1, 6, kav::ports::LineSetting{9600, ParityCode::even, 2}},
         {DeviceModel::KAV40, 9, 8, kav::ports::LineSetting{19200, ParityCode::none, 1}}},
        3};
    ToolState state;
    testing::ScriptedMessages messages;
};

TEST_F(BusScanPty, RowsAppearWhileItRunsAndStopClosesThePort) {
    BusScanDialog dialog(state, messages);
    dialog.show();
    chooseRange(dialog, 5, 8);
    EXPECT_NE(dialog.portChoice()->currentText().toStdString().find(line.server().slavePath()),
              std::string::npos);
    QTest::mouseClick(dialog.startStopButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.scanning());
    EXPECT_EQ(dialog.startStopButton()->text().toStdString(), "停止(&S)");

    // The KAV30E answers at the second line setting of twelve: the row is there long before
    // the scan ends, and the window kept serving events meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.foundTable()->rowCount() == 1; }, 10000));
    EXPECT_TRUE(dialog.scanning());
    EXPECT_EQ(column(dialog.foundTable(), 1), std::vector<std::string>{"KAV30E"});
    EXPECT_NE(dialog.statusText()->text().toStdString().find("検索中: COM3 "), std::string::npos);
    EXPECT_FALSE(dialog.useButton()->isEnabled());

    QTest::mouseClick(dialog.startStopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.scanning(); }, 2000));
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_EQ(dialog.statusText()->text().toStdString(), "検索を停止しました: 1台見つかりました");
    EXPECT_EQ(dialog.startStopButton()->text().toStdString(), "検索開始(&S)");
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace kav::gui::ports
