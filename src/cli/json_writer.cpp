/*
 * Streams JSON straight to the output without building a tree in memory. A stack holds one flag
 * per open object or array, and a separate flag remembers that a key was just written; together
 * they decide where a comma goes. Keys and text values share one escaping routine, which checks
 * UTF-8 as it copies. A begin call needs its matching end, and a line break follows when the
 * outermost level closes.
 */
#include "cli/json_writer.h"

#include <cstdio>

namespace kav::cli {

namespace {

// Length of the valid UTF-8 sequence at `at`, or 0 when it is not one (overlong forms,
// surrogates and code points above U+10FFFF included).
std::size_t validSequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so two-byte leads begin at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: for E2 82 AC the code goes from 0x02 to 0x82 to
        // 0x20AC.
        code = (code << 6) | (byte(at + k) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

void JsonWriter::beforeValue() {
    // The key has already taken the comma for this member, so its value gets none.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!firstInLevel_.empty()) {
        if (!firstInLevel_.back()) out_ << ',';
        firstInLevel_.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    beforeValue();
    out_ << '{';
    firstInLevel_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    // There must be an open level here, as popping an empty vector is undefined.
    firstInLevel_.pop_back();
    out_ << '}';
    if (firstInLevel_.empty()) out_ << '\n';
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    beforeValue();
    out_ << '[';
    firstInLevel_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    firstInLevel_.pop_back();
    out_ << ']';
    if (firstInLevel_.empty()) out_ << '\n';
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    beforeValue();
    writeString(name);
    out_ << ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    writeString(text);
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    beforeValue();
    out_ << number;
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    beforeValue();
    out_ << (flag ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    out_ << "null";
    return *this;
}

void JsonWriter::writeString(std::string_view text) {
    out_ << '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const std::size_t length = validSequenceLength(text, i);
        if (length == 0) {
            out_ << "\\ufffd";
            ++i;
            continue;
        }
        if (length > 1) {
            out_ << text.substr(i, length);
        } else if (c == '"' || c == '\\') {
            out_ << '\\' << c;
        } else if (c == '\n') {
            out_ << "\\n";
        } else if (c == '\r') {
            out_ << "\\r";
        } else if (c == '\t') {
            out_ << "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            // The escape takes six characters and a terminator, so eight bytes are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out_ << escaped;
        } else {
            out_ << c;
        }
        i += length;
    }
    out_ << '"';
}

}  // namespace kav::cli
