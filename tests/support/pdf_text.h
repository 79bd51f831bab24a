#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace kav::testing {

// What a program prints for a shell command line (its standard output).
inline std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
            text.append(buffer.data(), n);
        }
        ::pclose(pipe);
    }
    return text;
}

// Line breaks, tabs and runs of blanks are the layout's business, not the text's.
inline std::string withoutBlanks(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') out += c;
    }
    return out;
}

// The text of a PDF file in the order it is drawn, without blanks; one page (from 1) or all (0).
inline std::string pdfText(const std::string& path, int page = 0) {
    const std::string pages =
        page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return withoutBlanks(commandOutput("pdftotext -raw -enc UTF-8" + pages + " '" + path + "' -"));
}

}  // namespace kav::testing
