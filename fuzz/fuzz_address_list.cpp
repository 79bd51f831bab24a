// kavctl's address lists and file name patterns on any text.
// Properties: a list that parses holds addresses 1..99, each once, and written back as a
// comma list parses to the same; "{addr}" is found exactly when the text holds it, and
// expanding replaces every one of them by the address and changes nothing else.
#include <cstdint>
#include <set>
#include <string>

#include "cli/address_list.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kav;
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (const auto list = cli::parseAddressList(text)) {
        KAV_FUZZ_CHECK(!list->empty() && list->size() <= 99);
        std::set<int> seen;
        std::string written;
        for (int a : *list) {
            KAV_FUZZ_CHECK(a >= 1 && a <= 99);
            KAV_FUZZ_CHECK(seen.insert(a).second);
            written += (written.empty() ? "" : ",") + std::to_string(a);
        }
        KAV_FUZZ_CHECK(cli::parseAddressList(written) == list);
    }

    const bool has = text.find(cli::addressPlaceholder) != std::string::npos;
    KAV_FUZZ_CHECK(cli::hasAddressPlaceholder(text) == has);
    const int address = size > 0 ? 1 + data[0] % 99 : 42;
    const std::string expanded = cli::expandAddress(text, address);
    // Rebuilt by hand: every placeholder, left to right, becomes the address.
    std::string expected;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, cli::addressPlaceholder.size(), cli::addressPlaceholder) == 0) {
            expected += std::to_string(address);
            at += cli::addressPlaceholder.size();
        } else {
            expected += text[at++];
        }
    }
    KAV_FUZZ_CHECK(expanded == expected);
    return 0;
}
