#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav::cli {

// "1,3,5-8" into 1, 3, 5, 6, 7, 8 in the order given; nullopt for an empty item, an address
// outside 1..99, a descending range or an address named twice.
std::optional<std::vector<int>> parseAddressList(std::string_view text);

inline constexpr std::string_view addressPlaceholder = "{addr}";

bool hasAddressPlaceholder(std::string_view pattern);
// Every "{addr}" replaced by the address in decimal.
std::string expandAddress(std::string_view pattern, int address);

}  // namespace kav::cli
