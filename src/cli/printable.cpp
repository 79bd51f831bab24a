/*
 * Rewrites text byte by byte so that control characters come out as visible escapes; both public
 * functions share one loop and differ only in whether line feeds and tabs pass unchanged.
 */
#include "cli/printable.h"

#include <cstdio>

namespace kav::cli {

namespace {

std::string escaped(std::string_view text, bool keepLayout) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // UTF-8 writes U+0080..U+009F as C2 followed by 80..9F; the length test keeps a C2 at the
        // very end from reading past the text.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c1) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(text[++i]));
            result += code;
        } else if (byte >= 0x20 && byte != 0x7F) {
            result += static_cast<char>(byte);
        } else if (keepLayout && (byte == '\n' || byte == '\t')) {
            result += static_cast<char>(byte);
        } else if (byte == '\n') {
            result += "\\n";
        } else if (byte == '\t') {
            result += "\\t";
        } else if (byte == '\r') {
            result += "\\r";
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            result += code;
        }
    }
    return result;
}

}  // namespace

std::string escapeControls(std::string_view text) { return escaped(text, false); }

std::string escapeControlsKeepingLayout(std::string_view text) { return escaped(text, true); }

}  // namespace kav::cli
