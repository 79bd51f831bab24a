/*
 * Checks how the words for the line settings become values and back: a single word, a
 * comma-separated list, a COM number, and the COM a stored port opens. Input that is not
 * understood comes back as an empty optional, never as a default or a nearest match.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/comm_settings.h"
#include "model/line_choices.h"

namespace kav::model {
namespace {

TEST(LineChoices, WordsReadAsTheirValuesAndNothingElseDoes) {
    EXPECT_EQ(choiceNamed(speedChoices, "19200"), 19200);
    EXPECT_EQ(choiceNamed(parityChoices, "none"), ParityCode::none);
    EXPECT_EQ(choiceNamed(stopBitsChoices, "2"), 2);
    EXPECT_EQ(choiceNamed(timeoutChoices, "50"), 50);
    // The match is exact: a trailing space, a plus sign or a leading zero is refused although the
    // number meant is in the list.
    for (const char* bad : {"", "4800", "19200 ", "+9600", "09600"}) {
        EXPECT_EQ(choiceNamed(speedChoices, bad), std::nullopt) << bad;
    }
    EXPECT_EQ(choiceNamed(parityChoices, "EVEN"), std::nullopt);
    EXPECT_EQ(choiceName(parityChoices, ParityCode::odd), "odd");
    // A value without a word gives an empty string.
    EXPECT_EQ(choiceName(timeoutChoices, 75), "");
    EXPECT_EQ(choiceWords(timeoutChoices, ", ", " or "), "50, 100 or 200");
    EXPECT_EQ(choiceWords(parityChoices, "|", "|"), "even|none|odd");
}

TEST(LineChoices, AListTakesEachWordOnceInTheOrderGiven) {
    using List = std::optional<std::vector<int>>;
    EXPECT_EQ(choiceListNamed(parityChoices, "odd,even"),
              List(std::vector<int>{ParityCode::odd, ParityCode::even}));
    EXPECT_EQ(choiceListNamed(speedChoices, "9600"), List(std::vector<int>{9600}));
    // One bad item refuses the whole list, so "9600,4800" does not yield its valid 9600, and an
    // empty item is bad at either end or in the middle.
    for (const char* bad : {"", ",", "9600,", ",9600", "9600,,19200", "9600,9600", "9600,4800"}) {
        EXPECT_EQ(choiceListNamed(speedChoices, bad), std::nullopt) << bad;
    }
}

TEST(LineChoices, ComNumbersAreOneToTwentyFour) {
    EXPECT_EQ(comNumberNamed("1"), 1);
    EXPECT_EQ(comNumberNamed("24"), 24);
    for (const char* bad : {"0", "25", "-1", "1x", "", " 3"}) {
        EXPECT_EQ(comNumberNamed(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(comName(13), "COM13");
    EXPECT_EQ(comRangeText(), "1..24");
}

// What the scan window preselects and what a Read opens are one rule.
TEST(LineChoices, TheOpenedComTakesAStoredPortAboveTwelveAsOne) {
    // A port above 12 becomes 1 before the 12 is added, so 15 gives 13 and not 27. Any nonzero
    // plus12 adds exactly 12: 5 with 7 gives 17.
    const struct {
        int port;
        int plus12;
        int com;
    } cases[] = {{15, 1, 13}, {15, 0, 1}, {13, 0, 1}, {12, 1, 24}, {5, 7, 17}, {1, 0, 1}};
    for (const auto& c : cases) {
        CommSettings s;
        s.port = c.port;
        s.portPlus12 = c.plus12;
        EXPECT_EQ(s.comNumber(), c.com) << c.port << " +" << c.plus12;
    }
}

}  // namespace
}  // namespace kav::model
