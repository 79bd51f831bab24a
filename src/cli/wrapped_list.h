#pragma once

#include <string>
#include <vector>

namespace kav::cli {

// `lead` and the items joined by ", ", broken after a comma before a line would pass `width`
// terminal columns (CJK characters count two), each further line indented under the first
// item. An item is never split; one too wide for any line stands alone on its own.
std::string wrappedList(const std::string& lead, const std::vector<std::string>& items,
                        int width = 80);

}  // namespace kav::cli
