#pragma once

#include <string>
#include <string_view>

namespace kav::cli {

// Starts a CSV file that a spreadsheet program set to a Japanese locale must read as UTF-8.
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// A CSV field, quoted (with doubled quotes) only when it holds a comma, a quote or a line break.
inline std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace kav::cli
