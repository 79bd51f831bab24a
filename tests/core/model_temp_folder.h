/*
 * Brings TempFolder into the model tests' namespace and builds byte strings from ints, so values
 * above 127 need no cast.
 */
#pragma once

#include <initializer_list>
#include <string>

#include "support/temp_folder.h"

namespace kav::model::testing {

using kav::testing::TempFolder;

inline std::string bytesOf(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

}  // namespace kav::model::testing
