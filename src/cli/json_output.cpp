/*
 * Serialises JSON with -1 for no indentation and false so non-ASCII text stays unescaped.
 */
#include "cli/json_output.h"

namespace kav::cli {

std::string jsonText(const Json& document) {
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void printJson(std::ostream& out, const Json& document) { out << jsonText(document) << '\n'; }

}  // namespace kav::cli
