#include <gtest/gtest.h>

#include <QApplication>

#include "gui/app/qt_translations.h"
#include "gui/forms/dialog_font.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs at build time without a display: list without creating the app.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the application does at start, before any widget resolves its font.
    kav::gui::forms::registerDialogFont();
    kav::gui::app::installJapaneseQtTranslations(app);
    return RUN_ALL_TESTS();
}
