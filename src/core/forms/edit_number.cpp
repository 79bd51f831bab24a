/*
 * Reads typed text as a number in two steps: editNumberWide parses it and saturates at the int
 * range, and editNumber narrows that to 16 bits. Nothing is reported as an error: "", "-" and
 * "abc" all give 0.
 */
#include "forms/edit_number.h"

#include <algorithm>
#include <limits>

namespace kav::forms {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int editNumberWide(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    // One sign is taken at most, so "--5" gives 0.
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate with headroom so that a long run of digits saturates instead of overflowing.
    constexpr long long cap = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap is one above the int maximum, so that its negative is exactly the int minimum.
        // "99999999999" stops at 2147483648 and is clamped to 2147483647; with a minus it gives
        // -2147483648.
        magnitude = std::min(cap, magnitude * 10 + (text[i] - '0'));
    }
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

std::int16_t editNumber(std::string_view text) {
    // "40000" gives 32767, where a bare cast would give -25536.
    return static_cast<std::int16_t>(std::clamp<int>(editNumberWide(text),
                                                     std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

}  // namespace kav::forms
