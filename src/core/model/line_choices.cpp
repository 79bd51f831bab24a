/*
 * Looks up line settings in tables that pair a value with its command-line word, and builds texts
 * and lists from those tables. The lookups scan in table order and return the first match, and a
 * miss comes back as nullopt or an empty view. COM numbers have no table: they are parsed as
 * digits and checked against the range.
 */
#include "model/line_choices.h"

#include <algorithm>
#include <charconv>

namespace kav::model {

bool isChoice(LineChoices choices, int value) {
    return std::any_of(choices.begin(), choices.end(),
                       [value](const LineChoice& c) { return c.value == value; });
}

std::optional<int> choiceNamed(LineChoices choices, std::string_view name) {
    for (const LineChoice& c : choices) {
        if (c.name == name) return c.value;
    }
    return std::nullopt;
}

std::string_view choiceName(LineChoices choices, int value) {
    for (const LineChoice& c : choices) {
        if (c.value == value) return c.name;
    }
    return {};
}

std::vector<int> choiceValues(LineChoices choices) {
    std::vector<int> values;
    for (const LineChoice& c : choices) values.push_back(c.value);
    return values;
}

std::optional<std::vector<int>> choiceListNamed(LineChoices choices, std::string_view text) {
    std::vector<int> values;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::optional<int> v = choiceNamed(choices, text.substr(0, comma));
        // An empty item, as after the comma in "50,", fails here too, since no choice has an empty
        // word.
        if (!v || std::find(values.begin(), values.end(), *v) != values.end()) return std::nullopt;
        values.push_back(*v);
        // Without a comma, substr(0, npos) above took the whole rest, so this was the last item.
        if (comma == std::string_view::npos) return values;
        text.remove_prefix(comma + 1);
    }
}

std::string choiceWords(LineChoices choices, std::string_view separator,
                        std::string_view lastSeparator) {
    std::string words;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // With two choices only `lastSeparator` appears; a single choice gets neither.
        if (i != 0) words += i + 1 == choices.size() ? lastSeparator : separator;
        words += choices[i].name;
    }
    return words;
}

std::string comName(int comNumber) { return "COM" + std::to_string(comNumber); }

std::optional<int> comNumberNamed(std::string_view text) {
    int n = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // Requiring `ptr == end` rejects "3x"; "-3" parses but fails the range check.
    if (text.empty() || ec != std::errc() || ptr != end || !isComNumber(n)) return std::nullopt;
    return n;
}

std::string comRangeText() {
    return std::to_string(lowestComNumber) + ".." + std::to_string(highestComNumber);
}

}  // namespace kav::model
