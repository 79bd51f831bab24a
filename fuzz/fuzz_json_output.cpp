// kavctl's JSON documents with any text in them (a file name may hold any bytes) and any set.
// Properties: every document parses back; a text that is UTF-8 comes back unchanged; one that
// is not comes back with U+FFFD in place of its bad bytes and every ASCII byte kept in order;
// a set's parameters come back with their values.
#include <sstream>
#include <string>

#include "cli/json_output.h"
#include "cli/set_report.h"
#include "fuzz_input.h"
#include "model/catalogue.h"

namespace {

using namespace kav;

// Well-formed UTF-8 as Unicode defines it, written apart from the library under test.
bool isUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        const unsigned char lead = at(0);
        std::size_t length = 1;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (i + length > text.size() || at(1) < low || at(1) > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (at(k) < 0x80 || at(k) > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

std::string asciiOf(const std::string& text) {
    std::string ascii;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x80) ascii += c;
    }
    return ascii;
}

std::size_t replacementsIn(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("\xEF\xBF\xBD"); at != std::string::npos;
         at = text.find("\xEF\xBF\xBD", at + 3)) {
        ++count;
    }
    return count;
}

void checkText(const std::string& sent, const std::string& back) {
    if (isUtf8(sent)) {
        KAV_FUZZ_CHECK(back == sent);
    } else {
        KAV_FUZZ_CHECK(isUtf8(back));
        KAV_FUZZ_CHECK(asciiOf(back) == asciiOf(sent));
        KAV_FUZZ_CHECK(replacementsIn(back) > replacementsIn(sent));
    }
}

cli::Json parsedLine(const std::string& printed) {
    KAV_FUZZ_CHECK(!printed.empty() && printed.back() == '\n');
    KAV_FUZZ_CHECK(printed.find('\n') == printed.size() - 1);
    const cli::Json back = cli::Json::parse(printed, nullptr, false);
    KAV_FUZZ_CHECK(!back.is_discarded());
    return back;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    model::ParameterSet set;
    set.model = static_cast<model::DeviceModel>(input.byte() % 3);
    // The KAV40 table binds every field of the store.
    for (const model::ParamEntry& row : model::catalogueKav40) {
        if (!row.isTerminator()) set.values.*row.value = static_cast<std::int16_t>(input.word());
    }
    set.values.optionFlags = input.word();
    set.values.currentDetectOption = input.word();
    const std::string text = input.bytes(size);

    std::ostringstream failure;
    cli::writeFailureJson(failure, text, 3);
    const cli::Json error = parsedLine(failure.str());
    KAV_FUZZ_CHECK(error.size() == 2 && error["exitCode"] == 3);
    checkText(text, error["error"].get<std::string>());

    cli::Json document{{"file", text}};
    cli::addSetMembers(document, set);
    std::ostringstream shown;
    cli::printJson(shown, document);
    const cli::Json back = parsedLine(shown.str());
    KAV_FUZZ_CHECK(back.begin().key() == "file");
    checkText(text, back["file"].get<std::string>());
    const std::vector<model::ParameterLine> lines = model::applicableParameters(set);
    KAV_FUZZ_CHECK(back["parameters"].size() == lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const cli::Json& p = back["parameters"][k];
        KAV_FUZZ_CHECK(p["register"] == std::string(lines[k].row->registerText));
        KAV_FUZZ_CHECK(p["value"] == lines[k].value);
        KAV_FUZZ_CHECK(p["meaning"].is_null() || p["meaning"].is_string());
    }
    KAV_FUZZ_CHECK(back["options"]["word"] == set.options());
    return 0;
}
