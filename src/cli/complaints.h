#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cli/printable.h"

namespace kav::cli {

// kavctl's own complaints, a line each on stderr ("kavctl: ..."), kept as the error that a
// failing run reports in its JSON.
class Complaints {
public:
    explicit Complaints(std::ostream& err) : err_(err) {}

    void say(std::string_view text) {
        const std::string line = escapeControls(text);
        err_ << "kavctl: " << line << '\n';
        keep(line);
    }
    // Kept for the JSON only: what the tool's own message already told the user.
    void keep(std::string_view text) {
        if (!said_.empty()) said_ += '\n';
        said_ += text;
    }
    const std::string& text() const { return said_; }

private:
    std::ostream& err_;
    std::string said_;
};

}  // namespace kav::cli
