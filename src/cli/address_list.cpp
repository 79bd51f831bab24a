/*
 * Turns a comma-separated address text into single device addresses, all or nothing, and puts one
 * such address into a name pattern, so several devices can each get a name of their own.
 */
#include "cli/address_list.h"

#include <charconv>
#include <set>

#include "model/comm_settings.h"

namespace kav::cli {

namespace {

std::optional<int> parseAddress(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    if (!model::isDeviceAddress(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<int>> parseAddressList(std::string_view text) {
    std::vector<int> addresses;
    std::set<int> seen;
    std::size_t start = 0;
    // With <=, an empty text or a trailing comma as in "1," still yields one empty item, which
    // parseAddress refuses. After the last item start is size + 1, which ends the loop.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const std::size_t dash = item.find('-');
        const auto first = parseAddress(item.substr(0, dash));
        // Only the first dash splits, so "1-2-3" fails on its second half "2-3", and "-5" on its
        // empty first half.
        const auto last = dash == std::string_view::npos ? first : parseAddress(item.substr(dash + 1));
        if (!first || !last || *last < *first) return std::nullopt;
        for (int a = *first; a <= *last; ++a) {
            if (!seen.insert(a).second) return std::nullopt;
            addresses.push_back(a);
        }
        start = comma + 1;
    }
    return addresses;
}

bool hasAddressPlaceholder(std::string_view pattern) {
    return pattern.find(addressPlaceholder) != std::string_view::npos;
}

std::string expandAddress(std::string_view pattern, int address) {
    std::string result;
    std::size_t at = 0;
    for (std::size_t hit = pattern.find(addressPlaceholder); hit != std::string_view::npos;
         hit = pattern.find(addressPlaceholder, at)) {
        result.append(pattern.substr(at, hit - at));
        result += std::to_string(address);
        // The search goes on behind the placeholder in pattern, so inserted digits are not scanned
        // again.
        at = hit + addressPlaceholder.size();
    }
    result.append(pattern.substr(at));
    return result;
}

}  // namespace kav::cli
