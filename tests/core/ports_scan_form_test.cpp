/*
 * Pins the plain functions behind the scan form: the boxes on offer, the request made from them,
 * the COM number selected at the start and the status texts. The ticks reach scanRequest as a
 * vector matched by position, so the box order fixed in the first test is also what gives each
 * flag its meaning in the second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/scan_form.h"

namespace kav::ports {
namespace {

using Ints = std::vector<int>;

TEST(ScanForm, BoxesFollowTheLineChoicesInGroups) {
    std::vector<std::string> shown;
    for (const ScanSettingBox& box : scanSettingBoxes()) {
        shown.push_back(std::string(scanGroupTitle(box.group)) + " " + std::string(box.caption));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"速度 9600", "速度 19200", "ﾊﾟﾘﾃｨ EVEN", "ﾊﾟﾘﾃｨ NON",
                                               "ﾊﾟﾘﾃｨ ODD", "ｽﾄｯﾌﾟﾋﾞｯﾄ 1", "ｽﾄｯﾌﾟﾋﾞｯﾄ 2"}));
}

TEST(ScanForm, TheTickedBoxesAndTheRangeMakeTheRequest) {
    // Read against the box order: 9600 off, 19200 on, EVEN on, NON off, ODD on, both stop bits on.
    // The ends 7 and 3 come reversed and still give 3 to 7 ascending.
    const std::optional<ScanRequest> some =
        scanRequest({false, true, true, false, true, true, true}, 7, 3);
    ASSERT_TRUE(some);
    EXPECT_EQ(some->speeds, Ints{19200});
    EXPECT_EQ(some->parities, (Ints{model::ParityCode::even, model::ParityCode::odd}));
    EXPECT_EQ(some->stopBits, (Ints{1, 2}));
    EXPECT_EQ(some->addresses, (Ints{3, 4, 5, 6, 7}));  // the range in either order

    const std::optional<ScanRequest> one = scanRequest(std::vector<bool>(7, true), 5, 5);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->addresses, Ints{5});
    // A group without a ticked box makes no request.
    EXPECT_EQ(scanRequest({true, true, false, false, false, true, true}, 1, 99), std::nullopt);
    EXPECT_EQ(scanRequest({true, true, true, true, true, false, false}, 1, 99), std::nullopt);
}

TEST(ScanForm, PreselectsTheComThatReadOpens) {
    // A port outside 1 to 12 counts as 1 before the +12 is added, so 15 with the flag gives 13 and
    // 15 without it gives 1.
    const struct {
        int port, plus12, com;
    } cases[] = {{3, 0, 3}, {3, 1, 15}, {15, 1, 13}, {15, 0, 1}, {0, 0, 1}, {12, 1, 24}};
    for (const auto& c : cases) {
        model::CommSettings settings;
        settings.port = c.port;
        settings.portPlus12 = c.plus12;
        EXPECT_EQ(preselectedCom(settings), c.com) << c.port << " +12 " << c.plus12;
    }
}

TEST(ScanForm, StatusTextsOfTheScan) {
    EXPECT_EQ(scanTryingText(3, {19200, model::ParityCode::none, 2}), "検索中: COM3 19200 NON 2");

    ScanResult result;
    result.regulators = {FoundRegulator{}, FoundRegulator{}};
    EXPECT_EQ(scanEndText(result), "検索終了: 2台見つかりました");
    result.end = ScanEnd::firstFound;
    EXPECT_EQ(scanEndText(result), "検索終了: 2台見つかりました");
    result.end = ScanEnd::stopped;
    result.regulators[1].address = 9;
    result.regulators[1].late = true;
    result.disturbed = {ScanSpot{7, {}, false}};
    EXPECT_EQ(
        scanEndText(result),
        "検索を停止しました: 2台見つかりました\n回線にﾉｲｽﾞがあります (確認できなかったｱﾄﾞﾚｽ: 7)\n"
        "ｱﾄﾞﾚｽ 9 は応答が遅れています: ﾀｲﾑｱｳﾄを長くしてください");
    // The result still holds two regulators, a noise spot and a late address, but a lost line
    // reports none of them.
    result.end = ScanEnd::lineLost;
    EXPECT_EQ(scanEndText(result), "検索を中止しました: 回線が切断されました");
    result.end = ScanEnd::portUnusable;
    EXPECT_EQ(scanEndText(result), "");  // a message box tells why
}

}  // namespace
}  // namespace kav::ports
