#include <gtest/gtest.h>

#include "forms/window_centring.h"
#include "model/catalogue.h"
#include "model/choices.h"
#include "model/comm_settings.h"
#include "model/parameter_meaning.h"

namespace kav::model {
namespace {

using choices::choiceOf;
using choices::codeOf;

// The alarms the smaller models assign to AL1 or nothing code "non" as 1; the KAV40 codes it 2,
// and a code no choice has on a model maps to none.
TEST(Choices, EachModelCodesTheAlarmChoicesItsOwnWay) {
    const choices::CodedChoices& power = choices::alarms[1];  // small models: AL1 or none
    const choices::CodedChoices& fuse = choices::alarms[0];   // KAV40 only
    const struct {
        const choices::CodedChoices* c;
        DeviceModel model;
        int choice;
        std::int16_t code;
    } cases[] = {
        {&power, DeviceModel::KAV40, 0, 0}, {&power, DeviceModel::KAV40, 1, 1},
        {&power, DeviceModel::KAV40, 2, 2}, {&power, DeviceModel::KAV30, 0, 0},
        {&power, DeviceModel::KAV30, 2, 1}, {&power, DeviceModel::KAV30E, 2, 1},
        {&fuse, DeviceModel::KAV30, 2, 2},  {&choices::do1, DeviceModel::KAV40, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(modelName(c.model)) + " choice " + std::to_string(c.choice));
        EXPECT_EQ(codeOf(*c.c, c.choice, c.model), c.code);
        EXPECT_EQ(choiceOf(*c.c, c.code, c.model), c.choice);
    }
    EXPECT_EQ(choiceOf(power, 2, DeviceModel::KAV30), std::nullopt);
    EXPECT_EQ(choiceOf(power, 3, DeviceModel::KAV40), std::nullopt);
    EXPECT_EQ(choiceOf(choices::controlInput, -1, DeviceModel::KAV40), std::nullopt);
    EXPECT_EQ(choiceOf(choices::controlInput, 7, DeviceModel::KAV30), 7);
}

// kavctl's meanings and the form's radios read the same coding.
TEST(Choices, MeaningsFollowTheCoding) {
    const ParamEntry& heaterKav30 = catalogueKav30[4];
    ASSERT_EQ(heaterKav30.registerText, "0127");
    EXPECT_EQ(choiceMeaning(heaterKav30, DeviceModel::KAV30, 1), "non");
    EXPECT_EQ(choiceMeaning(heaterKav30, DeviceModel::KAV30, 2), std::nullopt);
    const ParamEntry& heaterKav40 = catalogueKav40[6];
    ASSERT_EQ(heaterKav40.registerText, "0127");
    EXPECT_EQ(choiceMeaning(heaterKav40, DeviceModel::KAV40, 1), "AL2");
    EXPECT_EQ(choiceMeaning(heaterKav40, DeviceModel::KAV40, 2), "non");
}

TEST(CommSettings, ThePlus12RuleAndTheAddressRange) {
    CommSettings s;
    for (int com : {1, 12, 13, 24}) {
        s.setComNumber(com);
        EXPECT_EQ(s.comNumber(), com);
    }
    // Whatever the file holds: the settings dialog ticks "+ 12" for any value but 0.
    s.port = 3;
    s.portPlus12 = 2;
    EXPECT_EQ(s.comNumber(), 15);
    EXPECT_FALSE(isDeviceAddress(0));
    EXPECT_TRUE(isDeviceAddress(1));
    EXPECT_TRUE(isDeviceAddress(99));
    EXPECT_FALSE(isDeviceAddress(100));
}

TEST(WindowCentring, CentresOnTheScreenWhereverItStarts) {
    const struct {
        forms::ScreenArea screen;
        int width;
        int height;
        forms::TopLeft expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, 520, 400, {700, 340}},
        {{1920, 0, 1280, 1024}, 520, 400, {2300, 312}},  // the second head of a desktop
        {{-1280, 200, 1280, 800}, 520, 400, {-900, 400}},
        {{0, 0, 400, 300}, 520, 400, {-60, -50}},  // larger than the screen: centred still
    };
    for (const auto& c : cases) {
        const forms::TopLeft at = forms::centredOn(c.screen, c.width, c.height);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

}  // namespace
}  // namespace kav::model
