#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace kav::cli {

// Members keep the order they were added in: scripts and people read the documents top down.
using Json = nlohmann::ordered_json;

// The document as one line of compact JSON. Texts are taken as UTF-8; a byte that is not part
// of valid UTF-8 (a file name may hold any) becomes U+FFFD, so the document always parses.
std::string jsonText(const Json& document);
// jsonText and a line break, on `out`.
void printJson(std::ostream& out, const Json& document);

}  // namespace kav::cli
