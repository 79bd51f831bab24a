#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The line settings the tool offers, with the words a command line uses for them. Every window,
// kavctl and kavsim take their choices from here.
namespace kav::model {

// The codes a settings record holds for the parity; any other code is taken as odd.
struct ParityCode {
    static constexpr int even = 1;
    static constexpr int none = 2;
    static constexpr int odd = 3;
};

// One value of a line setting and its command-line word ("19200", "even", "2").
struct LineChoice {
    int value;
    std::string_view name;
};

inline constexpr std::array<LineChoice, 2> speedChoices{{{9600, "9600"}, {19200, "19200"}}};
inline constexpr std::array<LineChoice, 3> parityChoices{
    {{ParityCode::even, "even"}, {ParityCode::none, "none"}, {ParityCode::odd, "odd"}}};
inline constexpr std::array<LineChoice, 2> stopBitsChoices{{{1, "1"}, {2, "2"}}};
// Reply timeouts in milliseconds.
inline constexpr std::array<LineChoice, 3> timeoutChoices{{{50, "50"}, {100, "100"}, {200, "200"}}};

using LineChoices = std::span<const LineChoice>;

bool isChoice(LineChoices choices, int value);
// The value whose word is `name`; nullopt for any other text.
std::optional<int> choiceNamed(LineChoices choices, std::string_view name);
// The word of `value`; empty when it is not one of the choices.
std::string_view choiceName(LineChoices choices, int value);
// The values in their order.
std::vector<int> choiceValues(LineChoices choices);
// "a,b,c" of words, each once; nullopt for an empty or unknown item or a repeat.
std::optional<std::vector<int>> choiceListNamed(LineChoices choices, std::string_view text);
// The words joined: "9600|19200" with "|"; "50, 100 or 200" with ", " and " or ".
std::string choiceWords(LineChoices choices, std::string_view separator,
                        std::string_view lastSeparator);

// COM1..COM24 are chosen as a port of a group of twelve and whether the upper group is meant.
inline constexpr int comGroupSize = 12;
inline constexpr int lowestComNumber = 1;
inline constexpr int highestComNumber = 2 * comGroupSize;
constexpr bool isComNumber(int n) { return n >= lowestComNumber && n <= highestComNumber; }
// "COM3".
std::string comName(int comNumber);
// "3" for COM3; nullopt for anything but a number 1..24.
std::optional<int> comNumberNamed(std::string_view text);
// "1..24".
std::string comRangeText();

}  // namespace kav::model
