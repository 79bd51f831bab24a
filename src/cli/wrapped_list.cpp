/*
 * Joins items into lines, filling each as far as it goes and counting terminal columns instead of
 * bytes.
 */
#include "cli/wrapped_list.h"

#include "model/catalogue.h"

namespace kav::cli {

std::string wrappedList(const std::string& lead, const std::vector<std::string>& items,
                        int width) {
    const int indent = model::cp932Width(lead);
    std::string text = lead;
    int used = indent;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        // The comma stays on the line it follows.
        const int wanted = model::cp932Width(items[i]) + (last ? 0 : 1);
        if (i > 0) {
            // The 1 is the blank before the item. With lead "x: " and items aa and bb, 6 columns
            // are used after "aa,"; bb needs 6 + 1 + 2 = 9, so it stays at width 9 and breaks at
            // 8.
            if (used + 1 + wanted > width) {
                text += "\n" + std::string(static_cast<std::size_t>(indent), ' ');
                used = indent;
            } else {
                text += ' ';
                ++used;
            }
        }
        text += items[i];
        if (!last) text += ',';
        used += wanted;
    }
    return text;
}

}  // namespace kav::cli
