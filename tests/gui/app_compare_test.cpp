/*
 * Drives the main window's comparison commands against a simulated KAV40 and checks the comparison
 * window, the form, the difference marks and the title. A test calls `start`, then `compare`,
 * which plants a hook, runs the command and lets the test act on the dialog while it is up. What
 * the dialog showed comes back as a copy, because the dialog is finished by the time the command
 * returns. The simulated device and the tool state live in the fixture, so a test can change
 * either side before running a command.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "forms/form_ids.h"
#include "gui/app/command_ids.h"
#include "gui/app/comparison_dialog.h"
#include "gui/app/comparison_ids.h"
#include "gui/app/main_window.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/parameter_form.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "model/tool_preferences.h"
#include "support/scripted_messages.h"
#include "support/simulated_port.h"
#include "support/when_shown.h"

namespace kav::gui::app {
namespace {

using model::DeviceModel;
namespace cid = comparisonIds;

// What the comparison window showed, taken while it was up.
struct SeenWindow {
    QString title;
    QString verdict;
    // Stays empty when the dialog has no refusal label, so an empty text also stands for an absent
    // one.
    QString refusal;
    std::vector<std::vector<QString>> rows;
    // Means something only when `adoptShown` is true; without the button both stay false.
    bool adoptEnabled = false;
    bool adoptShown = false;
};

// Finds a control by its object name, which is the id written in decimal. The result is null when
// no child has both that name and the type T, so callers either test it or rely on the control
// being there.
template <typename T>
T* child(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QString::number(id));
}

// Copies the dialog's texts while it is up. The verdict label is taken as present in each outcome;
// the refusal, table and adopt button are optional and leave their defaults when missing.
SeenWindow look(ComparisonDialog* dialog) {
    SeenWindow seen;
    seen.title = dialog->windowTitle();
    seen.verdict = child<QLabel>(dialog, cid::verdictText)->text();
    if (auto* refusal = child<QLabel>(dialog, cid::refusalText)) seen.refusal = refusal->text();
    if (auto* table = child<QTableWidget>(dialog, cid::table)) {
        for (int r = 0; r < table->rowCount(); ++r) {
            std::vector<QString> row;
            // Each cell must hold an item, since `item` returns null for a cell that was never
            // filled.
            for (int c = 0; c < table->columnCount(); ++c) row.push_back(table->item(r, c)->text());
            seen.rows.push_back(row);
        }
    }
    if (auto* adopt = child<QPushButton>(dialog, cid::adoptButton)) {
        seen.adoptShown = true;
        seen.adoptEnabled = adopt->isEnabled();
    }
    return seen;
}

// The main window against a simulated KAV40 with all its options behind a scripted port; the
// settings dialog answered by a scripted operator.
class AppCompare : public ::testing::Test {
protected:
    // Gives the device a limiter of 80 while the form starts at 100, so a comparison with the
    // device finds exactly this one difference.
    AppCompare() { device.setRegister(0x012E, 80); }

    void start() {
        // The wait function does nothing, so pauses in a transfer cost the test no time.
        window = std::make_unique<MainWindow>(state, messages, sim.sharedFolder(), nullptr,
                                              [](std::chrono::milliseconds) {});
        // Returning true counts as OK in the settings dialog, so a device command goes on without
        // a dialog to answer.
        window->setSettingsDialogRunner([this] {
            state.settings.timeoutMs = 50;
            return true;
        });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The form as a file of this plant gave it: every option on.
        state.values.optionFlags = 15;
        // The flags were written straight into the state, so the layout is applied after them. 15
        // is binary 1111, the same four options the simulated device has, which keeps the option
        // row out of the comparison.
        window->applyModelLayout(DeviceModel::KAV40);
    }
    QString limiterText() const {
        return window->form().edit(kav::forms::ids::currentLimiterEdit)->text();
    }
    // Runs the command; `act` is the engineer in front of the comparison window.
    SeenWindow compare(int command, const std::function<void(ComparisonDialog*)>& act) {
        // These locals are captured by reference. That works because the hook runs inside
        // `runCommand`, which returns after the dialog has closed; for the same reason the hook
        // must be planted before the command is run.
        SeenWindow seen;
        bool shown = false;
        testing::whenShown<ComparisonDialog>([&](ComparisonDialog* dialog) {
            shown = true;
            // The snapshot comes before `act`, which may close the dialog.
            seen = look(dialog);
            // Keys reach the window the engineer looks at: the offscreen platform leaves the
            // main window active unless told.
            QApplication::setActiveWindow(dialog);
            // EXPECT rather than ASSERT: returning from the hook here would skip the `reject`
            // below and leave the command waiting on an open dialog.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            act(dialog);
            // A check that stopped the engineer short must not leave the window up.
            if (dialog->isVisible()) dialog->reject();
        });
        window->runCommand(command);
        EXPECT_TRUE(shown);
        return seen;
    }

    // The order of these members matters. `device` and `state` are built from `sim`, and `window`
    // comes last so that it is destroyed first, while the state, messages and port it uses still
    // exist.
    testing::SimulatedDevice sim{DeviceModel::KAV40, 15};
    sim::Regulator& device = sim.regulator();
    ToolState state{sim.port()};
    testing::ScriptedMessages messages;
    std::unique_ptr<MainWindow> window;
};

TEST_F(AppCompare, ADifferingLimiterIsListedMarkedAndTakenOnlyByTheAdoptButton) {
    start();
    forms::ParameterForm& form = window->form();
    const SeenWindow seen = compare(ids::compareWithDevice, [](ComparisonDialog* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(seen.title, "機器と照合");
    EXPECT_EQ(seen.verdict, "1 個のﾊﾟﾗﾒｰﾀが異なります");
    EXPECT_TRUE(seen.refusal.isEmpty());
    ASSERT_EQ(seen.rows.size(), 1u);
    // A row reads name, register, the form's value, the other side's value: 100 from the form, 80
    // from the fixture's constructor.
    EXPECT_EQ(seen.rows[0], (std::vector<QString>{"電流ﾘﾐｯﾀ", "012E", "100 %", "80 %"}));
    EXPECT_TRUE(seen.adoptEnabled);

    // Esc closed it: the form keeps its value, the field is marked, the title unmarked.
    EXPECT_EQ(limiterText(), "100");
    EXPECT_EQ(form.differenceMarkCount(), 1);
    EXPECT_EQ(form.control(kav::forms::ids::currentLimiterEdit)->accessibleDescription(),
              "機器と異なる");
    EXPECT_TRUE(form.control(kav::forms::ids::slowUpEdit)->accessibleDescription().isEmpty());
    // No asterisk: marking differences does not count as changing the document.
    EXPECT_EQ(window->windowTitle(), "KAV Setter - KAV40 - Untitled");

    // A screen reader presses the adopt button.
    compare(ids::compareWithDevice, [](ComparisonDialog* dialog) {
        QAccessibleInterface* adopt =
            QAccessible::queryAccessibleInterface(child<QPushButton>(dialog, cid::adoptButton));
        // A failed ASSERT returns from this lambda alone; `compare` then rejects the dialog and
        // the test goes on.
        ASSERT_NE(adopt, nullptr);
        EXPECT_EQ(adopt->text(QAccessible::Name), "機器の値を取込む(A)");
        adopt->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press may take effect after `doAction` has returned, so events are processed until
        // the dialog goes, for at most 2000 ms.
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 2000));
    });
    EXPECT_EQ(limiterText(), "80");
    EXPECT_EQ(form.differenceMarkCount(), 0);
    EXPECT_TRUE(
        form.control(kav::forms::ids::currentLimiterEdit)->accessibleDescription().isEmpty());
    EXPECT_EQ(window->windowTitle(), "KAV Setter - KAV40 - Untitled*");
    EXPECT_EQ(messages.unexpected, 0);

    // Now equal: the verdict alone, Enter closes it.
    const SeenWindow equal = compare(ids::compareWithDevice, [](ComparisonDialog* dialog) {
        // With nothing to adopt, Enter has just the closing to do.
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(equal.verdict, "一致しました");
    EXPECT_TRUE(equal.rows.empty());
    EXPECT_FALSE(equal.adoptShown);
}

// A form without the regulator's options: the write's words, then every column in view, the
// option row a line per bit.
TEST_F(AppCompare, OptionsThatDifferAreSaidAndBothSidesStayInView) {
    start();
    state.values.optionFlags = 0;
    window->applyModelLayout(DeviceModel::KAV40);
    bool fits = false;
    QString optionsCell;
    const SeenWindow seen = compare(ids::compareWithDevice, [&](ComparisonDialog* dialog) {
        auto* table = child<QTableWidget>(dialog, cid::table);
        // Left edge plus width gives the column's right edge in viewport coordinates. If it lies
        // beyond the viewport's width, the device's values can be reached only by scrolling
        // sideways. The measure is taken while the dialog is shown, when its layout is real.
        const int right =
            table->columnViewportPosition(cid::otherColumn) + table->columnWidth(cid::otherColumn);
        fits = right <= table->viewport()->width();
        optionsCell = table->item(0, cid::otherColumn)->text();
        // Four option bits need at least four text lines of height, matching the three line breaks
        // counted below.
        EXPECT_GE(table->rowHeight(0), 4 * table->fontMetrics().height());
    });
    EXPECT_TRUE(seen.refusal.startsWith("＜ オプション情報が異なります ＞"))
        << seen.refusal.toStdString();
    ASSERT_FALSE(seen.rows.empty());
    EXPECT_EQ(seen.rows[0][0], "オプション情報");
    EXPECT_EQ(optionsCell.count('\n'), 3);
    EXPECT_TRUE(fits);
}

// Tab goes round the table and both buttons; Enter in the table presses the close button.
TEST_F(AppCompare, TheWindowIsUsedByKeyboardAlone) {
    start();
    std::vector<QString> order;
    bool closedByEnter = false;
    compare(ids::compareWithDevice, [&](ComparisonDialog* dialog) {
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        // Three Tab presses note each stop before leaving it, so focus must then be back on
        // `first`. The loop ends early if focus is lost, which the checks after it report.
        for (int i = 0; i < 3 && QApplication::focusWidget(); ++i) {
            order.push_back(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Return);
        // Read inside the hook, while the dialog object still exists. A closed dialog alone would
        // not tell closing from adopting, hence the second condition.
        closedByEnter = !dialog->isVisible() && !dialog->adoptChosen();
    });
    EXPECT_EQ(order,
              (std::vector<QString>{QString::number(cid::table), QString::number(cid::adoptButton),
                                    QString::number(cid::closeButton)}));
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(limiterText(), "100");
}

TEST_F(AppCompare, AFileIsComparedAndItsValuesTakenByTheKeyboard) {
    model::ParameterValues saved;
    model::resetToDefaults(saved, DeviceModel::KAV40);
    saved.slowUpTime = 55;
    // Same flags as the form, so the slow-up time of 55 is the one difference. The device's
    // limiter of 80 must not be listed, as the other side here is the file.
    saved.optionFlags = 15;
    const std::string path = sim.sharedFolder() + "/line3.kav";
    ASSERT_TRUE(model::writeParameterFile(path, saved, DeviceModel::KAV40));
    start();
    messages.files = {path};
    const SeenWindow seen = compare(ids::compareWithFile, [](ComparisonDialog* dialog) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        // A mnemonic presses its button as a click shown on screen: a moment later.
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 2000));
    });
    EXPECT_EQ(seen.title, "ファイルと比較");
    ASSERT_EQ(seen.rows.size(), 1u);
    EXPECT_EQ(seen.rows[0],
              (std::vector<QString>{"ｽﾛｰｱｯﾌﾟ", "012C", "10 × 0.1sec", "55 × 0.1sec"}));
    EXPECT_EQ(window->form().edit(kav::forms::ids::slowUpEdit)->text(), "55");
    EXPECT_EQ(window->windowTitle(), "KAV Setter - KAV40 - Untitled*");
}

TEST_F(AppCompare, VerifyAfterWriteIsACheckedToolsItemKeptForTheNextRun) {
    // The register keeps its 80 whatever is written, so the comparison after the write has
    // something to find.
    device.setFault(0x012E, sim::Fault::ignoreWrite);
    start();
    QAction* item = window->action(ids::verifyAfterWrite);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    // The preference is already on disk after the click, without waiting for the window to close.
    EXPECT_TRUE(model::loadPreferences(sim.sharedFolder()).verifyAfterWrite);

    window->form().edit(kav::forms::ids::currentLimiterEdit)->setText("90");
    // The write command itself brings up the comparison window, so the same helper serves.
    const SeenWindow seen = compare(ids::writeToDevice, [](ComparisonDialog* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(seen.title, "書込み後に照合");
    ASSERT_EQ(seen.rows.size(), 1u);
    EXPECT_EQ(seen.rows[0], (std::vector<QString>{"電流ﾘﾐｯﾀ", "012E", "90 %", "80 %"}));
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗");
    EXPECT_EQ(window->form().differenceMarkCount(), 1);

    // The next run starts with the item checked.
    window.reset();
    start();
    EXPECT_TRUE(window->action(ids::verifyAfterWrite)->isChecked());
}

}  // namespace
}  // namespace kav::gui::app
