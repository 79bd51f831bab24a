#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace kav::cli {

// Writes one JSON document as it is built: commas and quoting are its business, the order of
// calls the caller's. Texts are taken as UTF-8; a byte that is not part of valid UTF-8 (a file
// name may hold any) becomes U+FFFD, so the document is always valid.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(std::int64_t number);
    JsonWriter& value(int number) { return value(static_cast<std::int64_t>(number)); }
    JsonWriter& value(bool flag);
    JsonWriter& null();

private:
    void beforeValue();
    void writeString(std::string_view text);

    std::ostream& out_;
    std::vector<bool> firstInLevel_;
    bool afterKey_ = false;
};

}  // namespace kav::cli
