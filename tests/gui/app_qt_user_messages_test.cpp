/*
 * Drives the dialogs behind QtUserMessages as real Qt widgets and checks what the user sees and
 * what the caller gets back. The calls under test block until their dialog closes, so each test
 * first hands whenShown a callback that inspects the dialog and then answers it. Results needed
 * after the dialog has gone are copied into locals captured by reference. The markup test needs no
 * dialog and compares strings alone.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

#include "commands/app_texts.h"
#include "gui/app/message_box_fit.h"
#include "gui/app/qt_user_messages.h"
#include "support/temp_folder.h"
#include "support/when_shown.h"

namespace kav::gui::app {
namespace {

using testing::whenShown;

// Both names are taken by value and moved into the options. With no initial folder the dialogs
// open in the home folder, so a test that depends on a folder must pass one or set it in the
// dialog.
FileDialogOptions parameterFiles(std::string initialName, std::string initialFolder = {}) {
    return {std::string(commands::texts::fileExtension), std::move(initialName),
            std::string(commands::texts::fileFilterName),
            std::string(commands::texts::fileFilterPattern), std::move(initialFolder)};
}

// Derived from the running binary, so the title checks hold whatever the test program is called.
QString executableName() { return QFileInfo(QApplication::applicationFilePath()).fileName(); }

// What a screen reader hears of a message box's text ("qt_msgbox_label") or secondary text
// ("qt_msgbox_informativelabel").
QString heard(QMessageBox* box, const char* label) {
    // The labels are found by the object names Qt gives them. If one is not there, no interface is
    // found and the result is an empty string, which fails the comparison instead of crashing the
    // test.
    QAccessibleInterface* shown =
        QAccessible::queryAccessibleInterface(box->findChild<QLabel*>(QLatin1String(label)));
    // The accessible name is read rather than QLabel::text(), which would return any markup along
    // with the words.
    return shown ? shown->text(QAccessible::Name) : QString();
}

TEST(AppQtUserMessages, SaveDialogAppendsKavAndConfirmsReplacing) {
    // The folder starts without a test.kav, so accepting raises no question about replacing,
    // although the option to ask is checked to be on.
    testing::TempFolder folder;
    QtUserMessages messages;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix(), "kav");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"KAV Setter Files(*.kav)"});
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        const auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
        EXPECT_EQ(nameEdit ? nameEdit->text() : QString(), "Untitled");
        // No folder was passed in, so without this step the name would be resolved in the home
        // folder and not in the temporary one.
        dialog->setDirectory(QString::fromStdString(folder.path()));
        dialog->selectFile("test");
        // QFileDialog declares accept() protected. Calling it by name through the meta-object
        // still reaches the override, which adds the suffix: "test" comes back as "test.kav".
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(messages.chooseSaveFile(parameterFiles("Untitled")), folder.file("test.kav"));
}

// Qt's own texts are Japanese, as the application installs them at start: the dialog's labels,
// its buttons and the question before a file is replaced.
TEST(AppQtUserMessages, SaveDialogSpeaksJapaneseAndAsksBeforeReplacing) {
    testing::TempFolder folder;
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the dialog looks for it.
    std::ofstream(folder.file("old.kav")) << "x";
    QtUserMessages messages;
    QString question;
    QStringList answers;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(folder.path()));
        EXPECT_EQ(dialog->findChild<QLabel*>("fileNameLabel")->text(), "ファイル名(&N):");
        EXPECT_EQ(dialog->findChild<QLabel*>("fileTypeLabel")->text(), "ファイルの種類:");
        const auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
        EXPECT_EQ(box->button(QDialogButtonBox::Save)->text(), "保存(&S)");
        EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), "キャンセル");
        // Accepting an existing name opens a second modal box inside accept(), so its callback has
        // to be in place before accept() is invoked below.
        whenShown<QMessageBox>([&](QMessageBox* ask) {
            question = ask->text();
            for (QAbstractButton* b : ask->buttons()) answers << b->text();
            // Yes closes the inner box and lets the outer accept() finish; the texts were copied
            // first because they are compared after both dialogs have closed.
            ask->button(QMessageBox::Yes)->click();
        });
        dialog->selectFile("old.kav");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(messages.chooseSaveFile(parameterFiles("Untitled", folder.path())),
              folder.file("old.kav"));
    EXPECT_EQ(question, "old.kav は既に存在します。\n置き換えますか?");
    // The order of the buttons depends on the platform style, so the texts are sorted before they
    // are compared.
    answers.sort();
    EXPECT_EQ(answers, (QStringList{"いいえ(&N)", "はい(&Y)"}));
}

TEST(AppQtUserMessages, PromptButtonsAreJapanese) {
    QtUserMessages messages;
    QStringList texts;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        // The buttons are fetched by role in a fixed order, so these texts need no sorting.
        for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
            texts << box->button(b)->text();
        }
        box->button(QMessageBox::Cancel)->click();
    });
    messages.askYesNoCancel("aへの変更を保存しますか?");
    EXPECT_EQ(texts, (QStringList{"はい(&Y)", "いいえ(&N)", "キャンセル"}));
}

TEST(AppQtUserMessages, WithoutAFolderTheDialogStartsInTheHomeFolder) {
    QtUserMessages messages;
    whenShown<QFileDialog>([](QFileDialog* dialog) {
        // The home path goes through QDir as well, so that both sides are compared in the same
        // normalised form.
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(QDir::homePath()).absolutePath());
        dialog->reject();
    });
    EXPECT_EQ(messages.chooseOpenFile(parameterFiles("")), std::nullopt);
}

TEST(AppQtUserMessages, OpenDialogTakesExistingFilesAndCancelGivesNothing) {
    QtUserMessages messages;
    whenShown<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->defaultSuffix(), "kav");
        dialog->reject();
    });
    EXPECT_EQ(messages.chooseOpenFile(parameterFiles("")), std::nullopt);
}

TEST(AppQtUserMessages, MessageBoxesAreTitledWithTheExecutableName) {
    QtUserMessages messages;
    whenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), executableName());
        EXPECT_EQ(heard(box, "qt_msgbox_label"), "ﾌｧｲﾙ書込み完了");
        // The count rules out an extra custom button, which standardButtons() would not report.
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    messages.showMessage("ﾌｧｲﾙ書込み完了");
}

TEST(AppQtUserMessages, ASecondaryTextGoesUnderTheMessage) {
    QtUserMessages messages;
    whenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(heard(box, "qt_msgbox_label"), "ポートが利用できません");
        EXPECT_EQ(heard(box, "qt_msgbox_informativelabel"),
                  "COM1 → /dev/ttyS0\nﾃﾞﾊﾞｲｽが見つかりません。");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    messages.showMessage("ポートが利用できません", "COM1 → /dev/ttyS0\nﾃﾞﾊﾞｲｽが見つかりません。");
}

// A secondary text much longer than its message: the box is as wide as its longest line, so
// no line wraps.
TEST(AppQtUserMessages, TheBoxIsAsWideAsItsLongestLine) {
    // Two lines of very different length: the box has to fit the longer one, not the message or
    // the first line.
    const QString detail =
        "1 個のﾊﾟﾗﾒｰﾀが書込み後の照合で一致しません: 電流ﾘﾐｯﾀ (012E)\n"
        "別のﾃﾞﾊﾞｲｽを使うときは (/var/lib/kavtool/ports/com3) にﾘﾝｸを作成してください。";
    QtUserMessages messages;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        const auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
        ASSERT_NE(label, nullptr);
        for (const QString& line : detail.split('\n')) {
            // Each line is measured in the label's own font, so the check follows whichever font
            // is in use. A label at least as wide as every line has no reason to wrap.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(line))
                << line.toStdString();
        }
        // Two lines of text may take up to three line spacings, which leaves one for margins.
        EXPECT_LE(label->height(), 3 * label->fontMetrics().lineSpacing());
        // Copied, the texts read as shown.
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        // The line breaks on both sides of the searched texts demand whole lines in the copy, so a
        // leftover tag beside the text would fail the search.
        const QString copied = QApplication::clipboard()->text();
        EXPECT_TRUE(copied.contains("\nKAV40 ﾊﾟﾗﾒｰﾀ書込み失敗\n")) << copied.toStdString();
        EXPECT_TRUE(copied.contains("\n" + detail + "\n")) << copied.toStdString();
        box->button(QMessageBox::Ok)->click();
    });
    messages.showMessage("KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗", detail.toStdString());
}

// A line that must wrap breaks between words, never inside a path; blanks that line columns up
// stay.
TEST(MessageMarkup, KeepsPathsWholeAndLinesAsTheyAre) {
    // The table holds only the body; the paragraph around it is the same for each case and is
    // added in the comparison. In the second case the brackets stay outside the unbreakable part,
    // the line break becomes a tag and the double blanks survive. In the last one the ampersand is
    // escaped inside the path.
    const struct {
        QString plain;
        QString body;
    } cases[] = {
        {"ﾌｧｲﾙ書込み完了", "ﾌｧｲﾙ書込み完了"},
        {"COM3 → (/var/lib/kavtool/ports/com3)\n  ｱﾅﾛｸﾞ入力  :  ON",
         "COM3 → (<nobr>/var/lib/kavtool/ports/com3</nobr>)<br>  ｱﾅﾛｸﾞ入力  :  ON"},
        {"a <b> & c", "a &lt;b&gt; &amp; c"},
        {"/dev/ttyUSB0 と /tmp/x&y.kav",
         "<nobr>/dev/ttyUSB0</nobr> と <nobr>/tmp/x&amp;y.kav</nobr>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageMarkup(c.plain), "<p style=\"white-space:pre-wrap\">" + c.body + "</p>");
    }
}

TEST(AppQtUserMessages, PromptAnswersWithTheButtonPressed) {
    const struct {
        QMessageBox::StandardButton button;
        PromptAnswer answer;
    } cases[] = {{QMessageBox::Yes, PromptAnswer::yes},
                 {QMessageBox::No, PromptAnswer::no},
                 {QMessageBox::Cancel, PromptAnswer::cancel}};
    QtUserMessages messages;
    for (const auto& c : cases) {
        // Armed anew on each pass, since each prompt is a box of its own. Capturing the case by
        // reference is sound because the prompt returns before the pass ends.
        whenShown<QMessageBox>([&](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), executableName());
            EXPECT_EQ(box->standardButtons(),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box->button(c.button)->click();
        });
        EXPECT_EQ(messages.askYesNoCancel("aへの変更を保存しますか?"), c.answer);
    }
}

}  // namespace
}  // namespace kav::gui::app
