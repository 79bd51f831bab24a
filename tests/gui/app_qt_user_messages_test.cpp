#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "commands/app_texts.h"
#include "gui/app/qt_user_messages.h"
#include "support/temp_folder.h"

namespace kav::gui {
namespace {

// Runs `act` on the modal dialog of type T as soon as it is up.
template <class T>
void whenShown(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(5);
}

FileDialogOptions parameterFiles(std::string initialName) {
    return {std::string(commands::text::fileExtension), std::move(initialName),
            std::string(commands::text::fileFilterName),
            std::string(commands::text::fileFilterPattern)};
}

QString executableName() { return QFileInfo(QApplication::applicationFilePath()).fileName(); }

TEST(AppQtUserMessages, SaveDialogAppendsKavAndConfirmsReplacing) {
    testing::TempFolder folder;
    QtUserMessages messages;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix(), "kav");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"KAV Setter Files(*.kav) (*.kav)"});
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        const auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
        EXPECT_EQ(nameEdit ? nameEdit->text() : QString(), "Untitled");
        dialog->setDirectory(QString::fromStdString(folder.path()));
        dialog->selectFile("test");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(messages.chooseSaveFile(parameterFiles("Untitled")), folder.file("test.kav"));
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
        EXPECT_EQ(box->text(), "ﾌｧｲﾙ書込み完了");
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
}  // namespace kav::gui
