#pragma once

class QCoreApplication;

namespace kav::gui::app {

// Qt's own texts (file dialogs, the overwrite question, Yes/No/Cancel) in Japanese, whatever
// the user's locale, like the rest of the tool. False when the translation is not installed;
// Qt then keeps its English texts.
bool installJapaneseQtTranslations(QCoreApplication& app);

}  // namespace kav::gui::app
