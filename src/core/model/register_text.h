#pragma once

#include <cstdint>
#include <string_view>

namespace kav::model {

// The register a table's text names: its first four hexadecimal digits ("012E"; "0116-0119"
// names 0116). The tables keep the texts the user sees; the line takes the number.
constexpr std::uint16_t registerNumberOf(std::string_view text) {
    unsigned number = 0;
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) {
        const char c = text[i];
        const unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                               : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                               : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                                                      : 0;
        number = (number << 4) | digit;
    }
    return static_cast<std::uint16_t>(number);
}

static_assert(registerNumberOf("012E") == 0x012E && registerNumberOf("0116-0119") == 0x0116);

}  // namespace kav::model
