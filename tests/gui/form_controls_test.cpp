/*
 * Checks how the parameter form's controls turn text into numbers, filter keys, step values,
 * exclude each other and appear on screen. Tests of the form build their own FormUnderTest with
 * its own values, so nothing carries over from one test to the next. Those that type, step or
 * choose call layOut() first, which fills the controls and applies the model's layout, while those
 * that look only at geometry, texts and fonts do without it. Where a table of cases is used, the
 * failure message names the case by its id or input.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <set>

#include "form_fixture.h"
#include "forms/edit_number.h"
#include "gui/forms/up_down.h"

namespace kav::gui::forms::test {
namespace {

using model::DeviceModel;

TEST(FormEditNumber, ReadsLikeCAtoiAndSaturatesAt16Bits) {
    // Leading white space is skipped, one sign is taken, and digits are read up to the first other
    // character. With no digits the result is 0, so "- 5" gives 0 because the blank follows the
    // sign. The wide value saturates at the limits of int and the stored one at those of 16 bits:
    // "40000" gives 40000 and 32767. The lowest int is written as a subtraction because 2147483648
    // does not fit an int literal.
    struct Case {
        const char* text;
        int wide;
        std::int16_t stored;
    } cases[] = {
        {"123", 123, 123},
        {"  42", 42, 42},
        {"\t-17x", -17, -17},
        {"+8", 8, 8},
        {"off", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"12 34", 12, 12},
        {"- 5", 0, 0},
        {"007", 7, 7},
        {"40000", 40000, 32767},
        {"-40000", -40000, -32768},
        {"99999999999999999999", 2147483647, 32767},
        {"-99999999999999999999", -2147483647 - 1, -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kav::forms::editNumberWide(c.text), c.wide) << c.text;
        EXPECT_EQ(kav::forms::editNumber(c.text), c.stored) << c.text;
    }
}

TEST(FormEdits, DigitsOnlyFieldsRefuseOtherTypedCharacters) {
    FormUnderTest t(DeviceModel::KAV40);
    t.layOut();
    // The first three fields drop each refused key by itself and keep the rest, so "1a-2 .3"
    // leaves "123". The last two take letters and signs as well, so "off" and "-1a" appear whole.
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    } cases[] = {
        {kav::forms::ids::heaterBreakCurrentEdit, "1a-2 .3", "123"},
        {kav::forms::ids::gradientLowerEdit, "x9", "9"},
        {kav::forms::ids::startupLimiterEdit, "-5", "5"},
        {kav::forms::ids::currentLimiterEdit, "off", "off"},
        {kav::forms::ids::slowDownEdit, "-1a", "-1a"},
    };
    for (const Case& c : cases) {
        NumberEdit* edit = t.form.edit(c.id);
        edit->clear();
        // Sends one key event per character, which is what the filter acts on. The field is
        // cleared first because typing adds to the text already there.
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.shown) << c.id;
        EXPECT_EQ(edit->alignment(), Qt::AlignCenter) << c.id;
    }
    // Pasted text is not filtered, as with the original edit style.
    NumberEdit* edit = t.form.edit(kav::forms::ids::heaterBreakCurrentEdit);
    edit->clear();
    // insert() puts the text in without key events, so the minus sign stays even in a digits-only
    // field.
    edit->insert("-7");
    EXPECT_EQ(edit->text(), "-7");
}

TEST(FormUpDown, StepsTheBuddyWithinItsRange) {
    FormUnderTest t(DeviceModel::KAV40);
    t.layOut();
    NumberEdit* edit = t.form.edit(kav::forms::ids::heaterBreakCurrentEdit);
    UpDown* upDown = t.form.upDown(kav::forms::ids::heaterBreakCurrentUpDown);
    ASSERT_EQ(upDown->buddy(), edit);
    // The range is 0 to 100, and the step is added before the result is limited. From "250", Down
    // gives 249, which becomes 100; limiting first would give 99. In the same way "-3" goes up to
    // -2 and becomes 0.
    struct Case {
        const char* start;
        int key;  // Qt::Key_Up / Key_Down in the edit, or 0 for the buttons' step(+1)
        const char* after;
    } cases[] = {
        {"50", Qt::Key_Up, "51"}, {"50", Qt::Key_Down, "49"},   {"100", Qt::Key_Up, "100"},
        {"0", Qt::Key_Down, "0"}, {"250", Qt::Key_Down, "100"}, {"-3", Qt::Key_Up, "0"},
        {"99", 0, "100"},
    };
    for (const Case& c : cases) {
        edit->setText(c.start);
        if (c.key) {
            QTest::keyClick(edit, static_cast<Qt::Key>(c.key));
        } else {
            upDown->step(1);
        }
        EXPECT_EQ(edit->text(), c.after) << c.start << " key " << c.key;
    }
    // Right-aligned to its buddy: it starts where the edit ends, on the same line.
    EXPECT_EQ(upDown->geometry().left(), edit->geometry().right() + 1);
    EXPECT_EQ(upDown->geometry().top(), edit->geometry().top());
    EXPECT_EQ(upDown->geometry().height(), edit->geometry().height());
}

TEST(FormUpDown, TextWithoutNumberStepsFromThePositionAndAFilterAdjustsTheStep) {
    FormUnderTest t(DeviceModel::KAV40);
    t.layOut();
    NumberEdit* edit = t.form.edit(kav::forms::ids::slowDownEdit);
    UpDown* upDown = t.form.upDown(kav::forms::ids::slowDownUpDown);
    // The step from 30 leaves the up-down at position 31. "off" holds no number, so the next step
    // counts on from there and gives 32.
    edit->setText("30");
    upDown->step(1);
    edit->setText("off");
    upDown->step(1);
    EXPECT_EQ(edit->text(), "32");
    // The filter runs before the step is applied, and its result replaces the step. Here it also
    // moves the position to 0, so "off" gives 0 + 1 × 10 = 10 instead of counting on from 32.
    upDown->setStepFilter([upDown](int delta) {
        upDown->setPosition(0);
        return delta * 10;
    });
    edit->setText("off");
    upDown->step(1);
    EXPECT_EQ(edit->text(), "10");
}

TEST(FormControls, RadioSetsAreExclusiveAndSeparate) {
    FormUnderTest t(DeviceModel::KAV40);
    t.layOut();
    // Each row names all the radios of one group.
    const std::vector<std::vector<int>> sets = {
        {1303, 1304},
        {1175, 1176, 1186},
        {1177, 1181, 1193},
        {1207, 1208, 1211},
        {1212, 1213, 1216},
        {1217, 1218, 1221},
        {1222, 1223, 1226},
        {1188, 1189, 1190},
        {1196, 1197, 1198},
        {1201, 1202, 1203, 1204},
        {1262, 1263, 1264, 1265},
        {1267, 1268, 1269, 1270},
        {1232, 1233, 1234},
        {1235, 1236, 1237},
        {1238, 1239},
        {1241, 1243},
        {1246, 1245},
        {1341, 1342},
        {1309, 1310, 1311, 1312, 1313, 1314, 1315, 1316},
        {1317, 1318},
    };
    std::set<QButtonGroup*> seen;
    for (const auto& set : sets) {
        QButtonGroup* group = t.form.radioGroup(set.front());
        ASSERT_NE(group, nullptr) << set.front();
        // insert() reports false for a group already seen, so two rows that share one group fail
        // here.
        EXPECT_TRUE(seen.insert(group).second) << "shared group at " << set.front();
        // The size check catches a radio missing from the row, and the loop after it catches a
        // listed radio that sits in another group.
        EXPECT_EQ(group->buttons().size(), static_cast<qsizetype>(set.size())) << set.front();
        for (const int id : set) EXPECT_EQ(t.form.radioGroup(id), group) << id;
    }
    // Checking "電圧" leaves the type radios alone; checking a type leaves the pair alone.
    t.form.radio(kav::forms::ids::controlInputVoltage)->setChecked(true);
    EXPECT_TRUE(t.checked(kav::forms::ids::controlInput4to20mA));
    // This radio is in one group with the 4 to 20 mA one and therefore clears it, while the
    // voltage choice in the other group stays.
    t.form.radio(kav::forms::ids::controlInput0to10V)->setChecked(true);
    EXPECT_TRUE(t.checked(kav::forms::ids::controlInputVoltage));
    EXPECT_FALSE(t.checked(kav::forms::ids::controlInput4to20mA));
}

TEST(FormControls, PlacesGroupBoxesInDialogUnits) {
    FormUnderTest t(DeviceModel::KAV40);
    EXPECT_EQ(t.form.size(), QSize(675, 575));
    // (x, y, w, h) in dialog units, converted with 675/395 and 575/381, rounded.
    struct Case {
        // Positions and sizes are each rounded on their own. For the first case, 279 × 675 / 395 =
        // 476.8 gives x = 477, and 82 × 575 / 381 = 123.8 gives a height of 124.
        int id;
        QRect pixels;
    } cases[] = {
        {kav::forms::ids::heaterBreakGroup, QRect(477, 27, 164, 124)},  // 279, 18, 96, 82
        {kav::forms::ids::optionLargeGroup, QRect(171, 495, 465, 44)},  // 100, 328, 272, 29
        {kav::forms::ids::do1Group, QRect(10, 282, 70, 98)},            // 6, 187, 41, 65
    };
    for (const Case& c : cases) EXPECT_EQ(t.form.control(c.id)->geometry(), c.pixels) << c.id;
}

TEST(FormControls, TextsAndFont) {
    FormUnderTest t(DeviceModel::KAV40);
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {kav::forms::ids::hardwareFaultGroup, "H/W 異常"},
        {kav::forms::ids::currentLimiterGroup, "電流ﾘﾐｯﾀ ( % )"},
        {kav::forms::ids::controlInputVoltagePulse, "電圧ﾊﾟﾙｽ"},
        {kav::forms::ids::gradientUpperSettingOnly, "勾配上限設定のみ"},
        {kav::forms::ids::optionAlarm2, "警報出力２"},
        {kav::forms::ids::heaterBreakCurrentUnit, "( % )"},
        {kav::forms::ids::startupTimeUnit, "( × 0.1sec )"},
        {kav::forms::ids::analogOutputInpt, "INPT"},
    };
    for (const Case& c : cases) {
        QWidget* w = t.form.control(c.id);
        // A control is a group box, a label or a button, so at most one of the casts succeeds. If
        // none does, the text stays empty and the comparison fails.
        QString shown;
        if (auto* group = qobject_cast<QGroupBox*>(w)) shown = group->title();
        if (auto* label = qobject_cast<QLabel*>(w)) shown = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) shown = button->text();
        EXPECT_EQ(shown, QString::fromUtf8(c.text)) << c.id;
    }
    EXPECT_EQ(t.form.font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
    EXPECT_EQ(t.form.font().pointSize(), 9);
    // font().family() is the name that was asked for, while QFontInfo tells which font Qt really
    // uses. This check therefore needs IPAPGothic to be available where the tests run.
    EXPECT_EQ(QFontInfo(t.form.font()).family(), "IPAPGothic");
    for (const int icon : {155, 157, 158, 159, 160, 161, 162, 163, 164, 165}) {
        auto* picture = qobject_cast<QLabel*>(t.form.control(icon));
        // Stops here if the control is not a label, because the next check uses the pointer.
        ASSERT_NE(picture, nullptr) << icon;
        EXPECT_FALSE(picture->pixmap().isNull()) << icon;
    }
}

}  // namespace
}  // namespace kav::gui::forms::test
