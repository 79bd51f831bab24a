#pragma once

#include <cstdint>
#include <string_view>

namespace kav::forms {

// The number an edit field holds: leading white space skipped, an optional sign, then decimal
// digits up to the first other character; no digits gives 0. A number beyond the 16-bit range
// saturates at its limit rather than wrapping into an unrelated value.
std::int16_t editNumber(std::string_view text);

// The same reading without the 16-bit store limit (saturating at the int range), for rules that
// compare a typed number with a field's limits.
int editNumberWide(std::string_view text);

}  // namespace kav::forms
