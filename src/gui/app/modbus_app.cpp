/*
 * Prepares fonts and Qt's Japanese texts before any window exists, then runs the main window until
 * it closes.
 */
#include "gui/app/modbus_app.h"

#include "gui/app/kav_tool_dlg.h"
#include "gui/app/qt_translations.h"
#include "gui/app/qt_user_messages.h"
#include "gui/forms/dialog_font.h"
#include "tool_state.h"

namespace kav::gui {

CModbusApp::CModbusApp(int& argc, char** argv) : QApplication(argc, argv) {
    registerDialogFont();
    installJapaneseQtTranslations(*this);
}

int CModbusApp::run(const std::string& sharedFolder) {
    // Declared before the window, which uses both and is destroyed first.
    QtUserMessages messages;
    ToolState state;
    CKavToolDlg window(state, messages, sharedFolder);
    window.exec();
    return 0;
}

}  // namespace kav::gui
