#pragma once

#include <string>
#include <string_view>

namespace kav::cli {

// Text bound for a terminal with its control characters (C0, DEL, and C1 written as UTF-8)
// shown as escapes such as \n or \x1b: a file name must not move the cursor, recolour the
// screen or fake a line of output.
std::string escapeControls(std::string_view text);
// The same, but line breaks and tabs stay: the tool's messages are laid out with them, and
// what they quote (a link's target) may hold anything else.
std::string escapeControlsKeepingLayout(std::string_view text);

}  // namespace kav::cli
