/*
 * Drives the real Qt dialogs behind QtUserMessages and checks both what they show and what each
 * call returns. A call does not return until its dialog has closed, so every test first gives
 * whenShown a handler for the dialog type it expects. That handler inspects the dialog and ends it
 * while the call is still waiting. Texts captured by a handler are compared once the call is back.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <functional>

#include "commands/app_texts.h"
#include "gui/app/qt_user_messages.h"
#include "support/temp_folder.h"
#include "support/when_shown.h"

namespace kav::gui::app {
namespace {

using testing::whenShown;

// All five values are strings filled in by position, so swapping two of them would still compile.
// The folder defaults to empty, which is the case the home folder test needs.
FileDialogOptions parameterFiles(std::string initialName, std::string initialFolder = {}) {
    return {std::string(commands::texts::fileExtension), std::move(initialName),
            std::string(commands::texts::fileFilterName),
            std::string(commands::texts::fileFilterPattern), std::move(initialFolder)};
}

// Taken from the running test binary, without its folder, so the title checks hold whatever the
// binary is called.
QString executableName() { return QFileInfo(QApplication::applicationFilePath()).fileName(); }

TEST(AppQtUserMessages, SaveDialogAppendsKavAndConfirmsReplacing) {
    testing::TempFolder folder;
    QtUserMessages messages;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix(), "kav");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"KAV Setter Files(*.kav)"});
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // The child is found by the object name Qt's own widget dialog gives it. If it is missing,
        // the comparison fails on an empty text instead of following a null pointer.
        const auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
        EXPECT_EQ(nameEdit ? nameEdit->text() : QString(), "Untitled");
        // The folder is set before the name, so the relative name lands in the temporary folder.
        // The name has no suffix: "test" must come back as "test.kav" through the default suffix.
        dialog->setDirectory(QString::fromStdString(folder.path()));
        dialog->selectFile("test");
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(messages.chooseSaveFile(parameterFiles("Untitled")), folder.file("test.kav"));
}

// Qt's own texts are Japanese, as the application installs them at start: the dialog's labels,
// its buttons and the question before a file is replaced.
TEST(AppQtUserMessages, SaveDialogSpeaksJapaneseAndAsksBeforeReplacing) {
    testing::TempFolder folder;
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // dialog opens. Without an existing file there would be no question to answer.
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
        // Set up before accept() is called, because accept() opens this box and waits inside that
        // call for its answer.
        whenShown<QMessageBox>([&](QMessageBox* ask) {
            question = ask->text();
            for (QAbstractButton* b : ask->buttons()) answers << b->text();
            // Yes lets accept() finish. After No the file dialog would stay open and
            // chooseSaveFile would not return.
            ask->button(QMessageBox::Yes)->click();
        });
        dialog->selectFile("old.kav");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(messages.chooseSaveFile(parameterFiles("Untitled", folder.path())),
              folder.file("old.kav"));
    EXPECT_EQ(question, "old.kav は既に存在します。\n置き換えますか?");
    // Sorted so that the check does not depend on the order in which the box lists its buttons;
    // "い" comes before "は".
    answers.sort();
    EXPECT_EQ(answers, (QStringList{"いいえ(&N)", "はい(&Y)"}));
}

TEST(AppQtUserMessages, PromptButtonsAreJapanese) {
    QtUserMessages messages;
    QStringList texts;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        // Each button is asked for by its role, so the order of the texts is set by this loop and
        // not by the box's layout.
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
        // Both sides go through absolutePath(), so a different spelling of the same folder does
        // not matter.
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
        // Ending the dialog without a choice must give nullopt, not an empty path.
        dialog->reject();
    });
    EXPECT_EQ(messages.chooseOpenFile(parameterFiles("")), std::nullopt);
}

TEST(AppQtUserMessages, MessageBoxesAreTitledWithTheExecutableName) {
    QtUserMessages messages;
    whenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), executableName());
        EXPECT_EQ(box->text(), "ﾌｧｲﾙ書込み完了");
        // Counts custom buttons as well, which standardButtons() would not reveal.
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    messages.showMessage("ﾌｧｲﾙ書込み完了");
}

TEST(AppQtUserMessages, ASecondaryTextGoesUnderTheMessage) {
    QtUserMessages messages;
    whenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->text(), "ポートが利用できません");
        EXPECT_EQ(box->informativeText(), "COM1 → /dev/ttyS0\nﾃﾞﾊﾞｲｽが見つかりません。");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    messages.showMessage("ポートが利用できません", "COM1 → /dev/ttyS0\nﾃﾞﾊﾞｲｽが見つかりません。");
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
        // A new handler is needed for each round. It may hold c by reference because the prompt
        // returns before the round ends.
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
