#pragma once

#include <string>
#include <vector>

#include "report/set_differences.h"

namespace kav::commands {

// What the comparison window shows: the form (side a) against the regulator or a file (side b).
struct ComparisonReport {
    std::string title;    // "機器と照合", "ファイルと比較", "書込み後に照合"
    std::string source;   // what the form was compared with: "接続機器: KAV40", a file
    std::string verdict;  // "一致しました" or "2 個のﾊﾟﾗﾒｰﾀが異なります"
    std::string refusal;  // the write's words when the model or options differ; else empty
    std::string otherHead;  // the head of b's column: "機器の値" or "ファイルの値"
    std::string adoptText;  // the button that takes b's values into the form
    std::vector<report::DifferenceRow> rows;  // empty when equal
    bool canAdopt = false;                    // b has a value the form could take

    bool equal() const { return rows.empty(); }
};

}  // namespace kav::commands
