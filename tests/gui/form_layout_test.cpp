/*
 * Checks how the parameter form looks on the three device models: which controls are enabled or
 * hidden, what the captions say, and how far the current limiter can be stepped. Hand-written sets
 * of control ids are united into the expected disabled and hidden controls, and the form is
 * compared with them id by id. A form gets its values first, is laid out with layOut and is only
 * then inspected; switchTo changes the model of a form already built. The last test makes sure
 * that such a switch alters neither the values nor what the controls hold.
 */
#include <QGroupBox>
#include <QLabel>
#include <set>

#include "form_fixture.h"
#include "gui/forms/up_down.h"

namespace kav::gui::forms::test {
namespace {

using model::DeviceModel;
using model::ParameterValues;
using Ids = std::set<int>;

// The result is a set, so groups may overlap, and a case can add single ids as a braced list, such
// as {1403}, next to the named groups.
Ids unite(std::initializer_list<Ids> parts) {
    Ids all;
    for (const Ids& part : parts) all.insert(part.begin(), part.end());
    return all;
}

// The controls of each line of the model tables, written out by hand.
const Ids smallOptionBox{1387, 1383};
// Disabled on the KAV30 and KAV30E, whereas smallOptionBox is disabled on the KAV40.
const Ids largeOptionBoxes{1388, 1384, 1385, 1386, 1390};
// On the KAV40 these depend on the value 2 in the option flags: flags 0 and 5 leave them disabled,
// 2 and 15 enable them.
const Ids al2Radios{1176, 1181, 1208, 1213, 1218, 1223};
const Ids fuseBlown{1319, 1175, 1186};
const Ids temperature{1320, 1217, 1221};
const Ids currentDetectAlarms{1391, 1177, 1193, 1392, 1207, 1211, 1393, 1212,
                              1216, 1394, 1222, 1226, 1395, 1228, 1107, 1396};
const Ids limiterGroup{1389, 1201, 1202, 1203, 1199, 1200};
// Kept apart from limiterGroup because current detection enables that group on the KAV30 and
// KAV30E but leaves 1204 disabled.
const Ids vr3{1204};
const Ids digitalInputs{1321, 1347, 1232, 1233, 1234, 1322, 1348,
                        1235, 1236, 1237, 1323, 1349, 1238, 1239};
const Ids digitalOutputs{1324, 1262, 1263, 1264, 1265, 1325, 1267, 1268, 1269, 1270};
const Ids startup{1328, 1330, 1334, 1332, 1331, 1335, 1333, 1247, 1248, 1108, 1109};
const Ids analogInput{1326, 1241, 1243};
const Ids analogOutput{1327, 1246, 1245};
const Ids scaling{1329, 1336, 1337, 1249, 1250, 1110, 1111};
// A set of its own because the KAV30E enables the scaling controls but not these two.
const Ids scalingColons{1338, 1339};
// On the KAV40 the control input range decides between the two type groups: ranges 0 and 1 disable
// the voltage types, 4 and 7 disable these.
const Ids currentTypes{1309, 1310};
const Ids voltageTypes{1311, 1312, 1313, 1314, 1316, 1315};
// Hidden on the KAV30 only, while currentVoltagePair is hidden on the KAV30E as well.
const Ids slowDownRow{1301, 1302, 1345, 1346, 1400};
const Ids currentVoltagePair{1341, 1342};

// The two sets are independent: the KAV30 rows hide slowDownRow without listing it as disabled, so
// those controls must still report themselves enabled.
struct LayoutCase {
    const char* name;
    DeviceModel model;
    std::uint16_t optionFlags;
    std::uint16_t currentDetect;
    std::int16_t controlInputRange;
    Ids disabled;  // every other control of the form is enabled
    Ids hidden;    // every other control is shown
};

TEST(FormLayoutTable, EnablingAndVisibilityPerModelAndOptions) {
    // Flags 5 = 4 + 1 enable the digital outputs and the analog input on the KAV40, while the
    // analog output and its scaling stay disabled and only come with 15. The KAV30 and KAV30E rows
    // without current detection pass 15 too, yet expect the AL2, digital output and analog
    // controls disabled: there the flags must have no effect.
    const LayoutCase cases[] = {
        {"KAV40 without options",
         DeviceModel::KAV40,
         0,
         0,
         0,
         unite({smallOptionBox, al2Radios, digitalOutputs, analogInput, analogOutput, scaling,
                scalingColons, voltageTypes}),
         {}},
        {"KAV40 with alarm output 2 only, voltage input",
         DeviceModel::KAV40,
         2,
         0,
         4,
         unite({smallOptionBox, digitalOutputs, analogInput, analogOutput, scaling, scalingColons,
                currentTypes}),
         {}},
        {"KAV40 with digital outputs and analog input",
         DeviceModel::KAV40,
         5,
         1,
         1,
         unite({smallOptionBox, al2Radios, analogOutput, scaling, scalingColons, voltageTypes}),
         {}},
        {"KAV40 with every option",
         DeviceModel::KAV40,
         15,
         0,
         7,
         unite({smallOptionBox, currentTypes}),
         {}},
        {"KAV30 without current detection", DeviceModel::KAV30, 15, 0, 0,
         unite({largeOptionBoxes,
                al2Radios,
                fuseBlown,
                temperature,
                currentDetectAlarms,
                limiterGroup,
                vr3,
                digitalInputs,
                digitalOutputs,
                startup,
                analogInput,
                analogOutput,
                scaling,
                scalingColons,
                {1310, 1311, 1312, 1313, 1314, 1316}}),
         unite({slowDownRow, currentVoltagePair})},
        {"KAV30 with current detection, contact input", DeviceModel::KAV30, 0, 1, 6,
         unite({largeOptionBoxes,
                al2Radios,
                fuseBlown,
                temperature,
                vr3,
                digitalInputs,
                digitalOutputs,
                startup,
                analogInput,
                analogOutput,
                scaling,
                scalingColons,
                {1310, 1311, 1312, 1313, 1314, 1316}}),
         unite({slowDownRow, currentVoltagePair})},
        {"KAV30E without current detection", DeviceModel::KAV30E, 15, 0, 0,
         unite({largeOptionBoxes,
                al2Radios,
                fuseBlown,
                temperature,
                currentDetectAlarms,
                limiterGroup,
                vr3,
                digitalInputs,
                digitalOutputs,
                startup,
                analogInput,
                analogOutput,
                scalingColons,
                currentTypes,
                voltageTypes,
                {1403}}),
         currentVoltagePair},
        {"KAV30E with current detection", DeviceModel::KAV30E, 0, 1, 4,
         unite({largeOptionBoxes,
                al2Radios,
                fuseBlown,
                temperature,
                vr3,
                digitalInputs,
                digitalOutputs,
                startup,
                analogInput,
                analogOutput,
                scalingColons,
                currentTypes,
                voltageTypes,
                {1403}}),
         currentVoltagePair},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterValues v = defaultValues();
        v.optionFlags = c.optionFlags;
        v.currentDetectOption = c.currentDetect;
        v.controlInputRange = c.controlInputRange;
        FormUnderTest t(c.model, v);
        t.layOut();
        // The edit fields 1187 and 1199 follow their radios (and 1199 the current detection).
        Ids disabled = c.disabled;
        if (c.model != DeviceModel::KAV40 && c.currentDetect == 0) disabled.insert(1199);
        // Walks the ids the form itself reports, so a control wrongly disabled or hidden is
        // noticed even when no table names it.
        for (const int id : t.form.controlIds()) {
            EXPECT_EQ(t.form.control(id)->isEnabled(), !disabled.count(id)) << id;
            // isHidden reads the control's own flag; isVisible would also depend on whether the
            // form's window is on screen.
            EXPECT_EQ(t.form.control(id)->isHidden(), c.hidden.count(id) != 0) << id;
        }
    }
}

TEST(FormLayoutTable, CaptionsAndLimiterRangePerModel) {
    // The rows must stay in the numeric order of DeviceModel, because the model's value is the
    // index into this array.
    struct Case {
        DeviceModel model;
        const char* smallOptionCaption;
        const char* scalingCaption;
        const char* slowCaption;
        const char* slowUpLabel;
        const char* firstTypeCaption;
        int limiterMinimum;
    } cases[] = {
        {DeviceModel::KAV40, "KAV30", "ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ ( × 0.1% )", "ｽﾛｰｱｯﾌﾟ/ｽﾛｰﾀﾞｳﾝ", "ｽﾛｰｱｯﾌﾟ",
         "4-20mA", 0},
        {DeviceModel::KAV30, "KAV30", "ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ ( × 0.1% )", "変化率制限", "変化率制限",
         "ﾘﾆｱ", 0},
        {DeviceModel::KAV30E, "KAV30E", "制御入力ｽｹｰﾘﾝｸﾞ ( × 0.1% )", "ｽﾛｰｱｯﾌﾟ/ｽﾛｰﾀﾞｳﾝ", "ｽﾛｰｱｯﾌﾟ",
         "ﾘﾆｱ", 10},
    };
    // One form switched through the models and back, so that every caption is also restored.
    FormUnderTest t(DeviceModel::KAV40);
    // Starting from the KAV40, these six switches cover each ordered pair of models once: 40 to
    // 30, 30 to 30E, 30E to 40, 40 to 30E, 30E to 30 and 30 to 40.
    for (const DeviceModel m : {DeviceModel::KAV30, DeviceModel::KAV30E, DeviceModel::KAV40,
                                DeviceModel::KAV30E, DeviceModel::KAV30, DeviceModel::KAV40}) {
        const Case& c = cases[static_cast<int>(m)];
        SCOPED_TRACE(static_cast<int>(m));
        t.switchTo(m);
        EXPECT_EQ(t.form.groupBox(kav::forms::ids::optionSmallGroup)->title(),
                  QString::fromUtf8(c.smallOptionCaption));
        EXPECT_EQ(t.form.groupBox(kav::forms::ids::scalingGroup)->title(),
                  QString::fromUtf8(c.scalingCaption));
        EXPECT_EQ(t.form.groupBox(kav::forms::ids::slowGroup)->title(),
                  QString::fromUtf8(c.slowCaption));
        EXPECT_EQ(t.form.label(kav::forms::ids::slowUpLabel)->text(),
                  QString::fromUtf8(c.slowUpLabel));
        EXPECT_EQ(t.form.radio(kav::forms::ids::controlInput4to20mA)->text(),
                  QString::fromUtf8(c.firstTypeCaption));
        UpDown* limiter = t.form.upDown(kav::forms::ids::currentLimiterUpDown);
        EXPECT_EQ(limiter->minimum(), c.limiterMinimum);
        EXPECT_EQ(limiter->maximum(), 120);
        // One step down from 10: off on the KAV40, 9 on the KAV30, and the KAV30E stops at 10.
        t.form.edit(kav::forms::ids::currentLimiterEdit)->setText("10");
        // The KAV40 and the KAV30 share the minimum 0, so the jump from 10 to 0 cannot come from
        // the range; it is a step rule of the KAV40.
        limiter->step(-1);
        EXPECT_EQ(t.text(kav::forms::ids::currentLimiterEdit), m == DeviceModel::KAV40   ? "0"
                                                               : m == DeviceModel::KAV30 ? "9"
                                                                                         : "10");
    }
}

TEST(FormLayoutTable, LeavesValuesAndChecksAlone) {
    // The three values belong to controls that the KAV30 disables (startup limiter, digital output
    // 1) or hides (slow-down time), where a switch could most easily lose them.
    ParameterValues v = defaultValues();
    v.startupLimiter = 500;
    v.do1Function = 2;
    v.slowDownTime = 33;
    FormUnderTest t(DeviceModel::KAV40, v);
    t.layOut();
    // A copy, taken after the layout, so the comparisons below see only what the switch and the
    // collecting do.
    const ParameterValues before = t.values;
    t.switchTo(DeviceModel::KAV30);
    EXPECT_EQ(t.values, before);
    // Hidden and disabled controls keep what showValues put there.
    EXPECT_EQ(t.text(kav::forms::ids::startupLimiterEdit), "500");
    EXPECT_EQ(t.text(kav::forms::ids::slowDownEdit), "33");
    EXPECT_TRUE(t.checked(kav::forms::ids::do1Exe));
    // Collecting reads disabled and hidden controls as well, so a field cleared by the switch
    // would show up here as a changed value.
    t.form.collectValues();
    EXPECT_EQ(t.values, before);
}

}  // namespace
}  // namespace kav::gui::forms::test
