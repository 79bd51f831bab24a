/*
 * Converts a parameter set to and from a fixed 120-byte record and moves that record to and from
 * disk. Encoding writes a model tag, the 27 values in catalogue order and the two option words;
 * decoding picks up the tag, values and option words from the same offsets. The read and write
 * functions wrap these two steps in file access, and a failed read comes back as an outcome that
 * maps to a message. Words are stored low byte first, whatever the host's byte order.
 */
#include "model/parameter_file.h"

#include <optional>
#include <string_view>

#include "model/catalogue.h"
#include "model/model_texts.h"
#include "model/user_file.h"

namespace kav::model {

namespace {

constexpr std::uint16_t tagKav40 = 0x0028;
constexpr std::uint16_t tagKav30 = 0x001E;
constexpr std::uint16_t tagKav30E = 0x00B4;
constexpr std::uint16_t fillerWord = 0x1111;
constexpr std::size_t fileRows = 27;
// The 27 rows of 4 bytes fill offsets 4 to 111, so the two option words, each followed by a filler
// word, take up the last 8 bytes of the 120.
constexpr std::size_t detectOptionOffset = 112;
constexpr std::size_t optionFlagsOffset = 116;
// The file is read with room to spare, so that a longer file shows as one.
constexpr std::size_t readLimit = 200;

using Record = std::array<std::uint8_t, parameterFileSize>;

void putWord(Record& r, std::size_t offset, std::uint16_t word) {
    r[offset] = static_cast<std::uint8_t>(word & 0xFF);
    r[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

std::uint16_t wordAt(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Codes other than 0 and 1 share the KAV30E tag, so a set written under code 7 reads back as
// KAV30E.
std::uint16_t tagFor(DeviceModel model) {
    switch (layoutModel(model)) {
        case DeviceModel::KAV40:
            return tagKav40;
        case DeviceModel::KAV30:
            return tagKav30;
        default:
            return tagKav30E;
    }
}

std::optional<DeviceModel> modelForTag(std::uint16_t tag) {
    switch (tag) {
        case tagKav40:
            return DeviceModel::KAV40;
        case tagKav30:
            return DeviceModel::KAV30;
        case tagKav30E:
            return DeviceModel::KAV30E;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::array<std::uint8_t, parameterFileSize> encodeParameterFile(const ParameterValues& values,
                                                                DeviceModel currentModel) {
    Record r{};
    putWord(r, 0, tagFor(currentModel));
    putWord(r, 2, 0);
    // The KAV40 catalogue sets the row order for every model, and decoding walks the same table.
    // Row 0 has its register number at offset 4 and its value at 6; row 26 has them at 108 and
    // 110.
    for (std::size_t n = 0; n < fileRows; ++n) {
        const ParamEntry& row = catalogueKav40[n];
        putWord(r, 4 + 4 * n, registerNumber(row));
        putWord(r, 6 + 4 * n, static_cast<std::uint16_t>(values.*row.value));
    }
    putWord(r, detectOptionOffset, values.currentDetectOption);
    putWord(r, detectOptionOffset + 2, fillerWord);
    putWord(r, optionFlagsOffset, values.optionFlags);
    putWord(r, optionFlagsOffset + 2, fillerWord);
    return r;
}

bool writeParameterFile(const std::string& path, const ParameterValues& values,
                        DeviceModel currentModel) {
    const Record r = encodeParameterFile(values, currentModel);
    return writeFileAtomically(path,
                               std::string_view(reinterpret_cast<const char*>(r.data()), r.size()));
}

std::optional<DeviceModel> decodeParameterFile(std::string_view bytes, ParameterValues& values) {
    // The exact size also keeps the fixed offsets below inside the buffer; the highest byte read
    // is 117.
    if (bytes.size() != parameterFileSize) return std::nullopt;
    const auto* buffer = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::optional<DeviceModel> model = modelForTag(wordAt(buffer, 0));
    if (!model) return std::nullopt;

    // Values go by position; the register numbers stored beside them are not consulted.
    for (std::size_t n = 0; n < fileRows; ++n) {
        // The signed cast restores negative values: -1 is stored as FF FF, read as 0xFFFF and
        // becomes -1 again.
        values.*catalogueKav40[n].value = static_cast<std::int16_t>(wordAt(buffer, 6 + 4 * n));
    }
    values.currentDetectOption = wordAt(buffer, detectOptionOffset);
    values.optionFlags = wordAt(buffer, optionFlagsOffset);
    return model;
}

ParameterFileRead readParameterFile(const std::string& path, ParameterValues& values) {
    const std::optional<std::string> file = readUserFile(path, readLimit);
    if (!file) return {ParameterFileOutcome::cannotOpen};
    const std::optional<DeviceModel> model = decodeParameterFile(*file, values);
    if (!model) return {ParameterFileOutcome::invalidData};
    return {ParameterFileOutcome::success, *model};
}

std::string_view parameterFileFailureText(ParameterFileOutcome outcome) {
    switch (outcome) {
        case ParameterFileOutcome::cannotOpen:
            return cannotOpenFileText;
        case ParameterFileOutcome::invalidData:
            return invalidFileDataText;
        case ParameterFileOutcome::success:
            break;
    }
    return {};
}

}  // namespace kav::model
