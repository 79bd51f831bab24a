// The parameter file reader, in memory and through a real file. Properties: a refused record
// leaves every value untouched; an accepted one is exactly 120 bytes with a known tag, and
// encoding what was read gives the record back (but for the words the reader does not check).
#include <string>

#include "fuzz_input.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"

namespace {

using namespace kav;

model::ParameterValues sentinel() {
    model::ParameterValues v;
    std::int16_t n = 1000;
    for (const model::ParamEntry& row : model::catalogueKav40) {
        if (row.isTerminator()) break;
        v.*row.value = n++;
    }
    v.optionFlags = 0x5A5A;
    v.currentDetectOption = 0xA5A5;
    return v;
}

void putWord(std::string& r, std::size_t offset, std::uint16_t word) {
    r[offset] = static_cast<char>(word & 0xFF);
    r[offset + 1] = static_cast<char>(word >> 8);
}

// The record as the writer makes it: the unchecked words in their written form.
std::string canonical(std::string record) {
    putWord(record, 2, 0);
    for (std::size_t n = 0; n < 27; ++n) {
        putWord(record, 4 + 4 * n, model::registerNumber(model::catalogueKav40[n]));
    }
    putWord(record, 114, 0x1111);
    putWord(record, 118, 0x1111);
    return record;
}

const std::string& scratchFile() {
    static const std::string path = fuzz::scratchFolder() + "/p.kav";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    model::ParameterValues values = sentinel();
    const std::optional<model::DeviceModel> decoded = model::decodeParameterFile(bytes, values);
    if (!decoded) {
        KAV_FUZZ_CHECK(values == sentinel());
    } else {
        KAV_FUZZ_CHECK(bytes.size() == model::parameterFileSize);
        const auto encoded = model::encodeParameterFile(values, *decoded);
        KAV_FUZZ_CHECK(std::string(encoded.begin(), encoded.end()) == canonical(bytes));
    }

    // The same through the file reader; it reads at most 200 bytes, so longer files stay
    // refused.
    fuzz::rewriteFile(scratchFile(), bytes);
    model::ParameterValues fromFile = sentinel();
    const model::ParameterFileRead read = model::readParameterFile(scratchFile(), fromFile);
    if (decoded) {
        KAV_FUZZ_CHECK(read.outcome == model::ParameterFileOutcome::success);
        KAV_FUZZ_CHECK(read.model == *decoded && fromFile == values);
    } else {
        KAV_FUZZ_CHECK(read.outcome == model::ParameterFileOutcome::invalidData);
        KAV_FUZZ_CHECK(fromFile == sentinel());
    }
    return 0;
}
