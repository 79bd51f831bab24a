#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>
#include <set>
#include <string>

#include "form_fixture.h"
#include "gui/forms/settings_dialog.h"

namespace kav::gui::forms {
namespace {

QString textOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

// The families the glyphs of every text under `root` are drawn from. Half-width katakana,
// kanji and Latin letters of one label must come from one face, not from fallbacks.
std::set<std::string> familiesDrawn(QWidget* root) {
    std::set<std::string> families;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString text = textOf(w);
        if (text.isEmpty()) continue;
        QTextLayout layout(text, w->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            families.insert(run.rawFont().familyName().toLower().toStdString());
    }
    return families;
}

TEST(DialogFont, EveryLabelOfTheFormAndTheSettingsDialogIsDrawnInOneFace) {
    for (const auto model : {model::DeviceModel::KAV40, model::DeviceModel::KAV30E}) {
        test::FormUnderTest f(model);
        f.layOut();
        EXPECT_EQ(familiesDrawn(&f.form), std::set<std::string>{"ipapgothic"});
        // Grey kanji beside pixel-sharp half-width kana read as two faces: all are drawn sharp.
        EXPECT_TRUE(f.form.font().styleStrategy() & QFont::NoAntialias);
    }
    model::CommSettings settings;
    SettingsDialog dialog(kav::forms::openingChoices(settings), "");
    EXPECT_EQ(familiesDrawn(&dialog), std::set<std::string>{"ipapgothic"});
}

}  // namespace
}  // namespace kav::gui::forms
