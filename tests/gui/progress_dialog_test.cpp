/*
 * Drives the transfer dialog against a scripted link and checks when it may close. The first test
 * lets a message box hold up the end of a transfer: the box runs a nested event loop, so ticks
 * keep arriving, and the dialog must outlast them and end soon after the box returns. The second
 * blocks the worker thread inside its wait function, tries the ways a user could dismiss the
 * dialog, then releases the worker and expects a normal end. In both, the objects handed to the
 * dialog by reference are declared before it, so they outlive it.
 */
#include "gui/transfer/progress_dialog.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "gui/transfer/progress_ids.h"
#include "link/comm_log.h"
#include "support/scripted_link.h"
#include "support/scripted_messages.h"

namespace kav::gui::transfer {
namespace {

using model::DeviceModel;

// A message box that stays up for a while, as an operator reading it would keep it.
class SlowOperator : public kav::testing::ScriptedMessages {
public:
    std::function<void()> whileShown;
    void showMessage(const std::string& text) override {
        // The base class records the text, which the test later compares through messages.shown,
        // so this call has to stay.
        ScriptedMessages::showMessage(text);
        if (whileShown) whileShown();
    }
};

// One way to bring up a box. The whole text is compared, tabs and padding included. The count is
// read from the write or the read counter according to direction: 0 for the refused write, -1 for
// the read without a port.
struct BoxCase {
    const char* name;
    link::TransferKind direction;
    bool portOpen;
    std::string expectedBox;
    int expectedCount;
};

class ProgressMessageBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ProgressMessageBox, IsShownWhileOpenAndTheDialogEndsAtTheNextTickAfterIt) {
    const BoxCase& c = GetParam();
    kav::testing::ScriptedLink link;
    link.open = c.portOpen;
    link.unscripted = kav::testing::ScriptedLink::Unscripted::normalReply;
    link.answerRead("0110", 40);
    link.answerRead("0119", 6);  // the device has option 8, the set has none
    link::CommLog log;
    model::ParameterValues values;
    DeviceModel currentModel = DeviceModel::KAV40;
    SlowOperator messages;
    ProgressDialog dialog({link, log, 1, values, currentModel}, c.direction, messages);

    // Each flag starts at the value that fails its check, so a box that never appears cannot pass
    // unnoticed.
    bool visibleWhileShown = false;
    bool visibleAfterTicks = false;
    bool doneWhileShown = true;
    QElapsedTimer sinceAnswer;
    messages.whileShown = [&] {
        visibleWhileShown = dialog.isVisible();
        doneWhileShown = dialog.transferDone();
        QEventLoop reading;  // several ticks pass while the box is up
        QTimer::singleShot(3 * ids::tickMs, &reading, &QEventLoop::quit);
        reading.exec();
        visibleAfterTicks = dialog.isVisible();
        // Started last, so the time spent reading the box is not counted, only the time from its
        // closing to the return of exec().
        sinceAnswer.start();
    };

    const int result = dialog.exec();

    EXPECT_EQ(messages.shown, std::vector<std::string>{c.expectedBox});
    EXPECT_TRUE(visibleWhileShown);
    EXPECT_FALSE(doneWhileShown);
    EXPECT_TRUE(visibleAfterTicks);
    // A refused or failed transfer ends as Accepted too, so the result code does not tell success
    // from failure.
    EXPECT_EQ(result, QDialog::Accepted);
    // a tick is 100 ms; the bound only leaves room for a busy machine
    EXPECT_LT(sinceAnswer.elapsed(), 1000);
    const int count =
        c.direction == link::TransferKind::write ? dialog.writeCount() : dialog.readCount();
    EXPECT_EQ(count, c.expectedCount);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BoxCase.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, ProgressMessageBox,
                         ::testing::Values(BoxCase{"WriteRefusedForOptions",
                                                   link::TransferKind::write, true,
                                                   "＜ オプション情報が異なります ＞           \n"
                                                   "\n  接続機器のオプション情報\n"
                                                   "\n    アナログ入力\t： OFF"
                                                   "\n    警報出力２\t： OFF"
                                                   "\n    デジタル制御出力\t： OFF"
                                                   "\n    アナログ出力\t：  ON"
                                                   "\n\n画面の設定を確認してください",
                                                   0},
                                           BoxCase{"ReadWithoutPort", link::TransferKind::read,
                                                   false, "Port yet to open", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Holds the worker at its first wait until the test lets it go.
class Gate {
public:
    // Ignores the duration asked for. Waiting on the condition releases the mutex, so the test
    // thread can still call entered() and open(). Once open_ is set the predicate holds at once,
    // and later waits return without blocking.
    void wait(std::chrono::milliseconds) {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    bool entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

TEST(ProgressDialog, IgnoresEnterEscAndCloseWhileTheWorkerRuns) {
    kav::testing::ScriptedLink link;
    link.unscripted = kav::testing::ScriptedLink::Unscripted::normalReply;
    link.answerError("0110");
    link.answerRead("0119", 0x3330);
    link.noReply("0102");  // no current detection: the rows it needs are passed over, with a wait
    link::CommLog log;
    model::ParameterValues values;
    DeviceModel currentModel = DeviceModel::KAV40;
    kav::testing::ScriptedMessages messages;
    // Declared before the dialog, whose wait function keeps a reference to it.
    Gate gate;
    ProgressDialog dialog({link, log, 1, values, currentModel}, link::TransferKind::read, messages,
                          nullptr, [&gate](std::chrono::milliseconds d) { gate.wait(d); });

    // The child widgets are found by object name, which is the decimal text of their id.
    const auto* text = dialog.findChild<QLabel*>(QString::number(ids::messageText));
    const auto* bar = dialog.findChild<QProgressBar*>(QString::number(ids::progressBar));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text->text(), "MSG1");
    EXPECT_EQ(dialog.size(), QSize(300, 100));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Centred with whole-number division: a screen of 1920 by 1080 gives (810, 490).
    EXPECT_EQ(dialog.pos(), QPoint((screen.width() - 300) / 2, (screen.height() - 100) / 2));

    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.entered(); }, 5000));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    dialog.close();
    dialog.reject();
    // Long enough for several ticks, so a close request that was merely put off to the next tick
    // would show.
    QTest::qWait(3 * ids::tickMs);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.transferDone());
    // The text names KAV30 although currentModel began as KAV40, so the model is settled before
    // the worker reaches its first wait.
    EXPECT_EQ(text->text(), QString::fromUtf8("KAV30 ﾊﾟﾗﾒｰﾀ読出し中......."));

    gate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only 7 is counted although the bar ends full: rows passed over move the bar but not this
    // count.
    EXPECT_EQ(dialog.readCount(), 7);
    EXPECT_EQ(currentModel, DeviceModel::KAV30);
    EXPECT_EQ(bar->value(), 100);  // 13 rows of 8, those passed over too, show full
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace kav::gui::transfer
