// Whole read and write sequences over a line that answers each request with fuzzed bytes.
// Properties: every request is a well-formed frame for this device address, preceded by a
// discard of what was waiting; a write sends nothing before its reads are done and only the
// set's values; a read changes only what the identified model holds, and nothing when no
// model answered; the log keeps its limits.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "link/comm_log.h"
#include "link/frame_codec.h"
#include "link/link.h"
#include "model/catalogue.h"
#include "transfer/read_sequence.h"
#include "transfer/transfer_view.h"
#include "transfer/write_sequence.h"

namespace {

using namespace kav;

// Each request draws one reply from the input: a length byte, then that many bytes. Whatever
// the receive does not take stays waiting until the next discard.
class FuzzedLink : public link::Link {
public:
    explicit FuzzedLink(fuzz::Input& input) : input_(input) {}

    std::vector<std::string> requests;
    int discards = 0;
    int discardsBeforeLastSend = -1;
    bool discardedBeforeEverySend = true;

    bool isOpen() const override { return true; }
    void discardInput() override {
        waiting_.clear();
        ++discards;
    }
    bool sendFrame(const std::uint8_t* bytes, std::size_t length) override {
        if (discards == discardsBeforeLastSend) discardedBeforeEverySend = false;
        discardsBeforeLastSend = discards;
        requests.emplace_back(reinterpret_cast<const char*>(bytes), length);
        waiting_ += input_.bytes(input_.byte());
        return true;
    }
    std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) override {
        const std::size_t n = std::min(maxLength, waiting_.size());
        std::copy_n(waiting_.begin(), n, buffer);
        waiting_.erase(0, n);
        return n;
    }

    std::chrono::milliseconds replyTimeout() const override {
        return std::chrono::milliseconds(50);
    }
    link::Instant now() const override { return clock_; }
    void waitUntil(link::Instant when) override { clock_ = std::max(clock_, when); }

private:
    fuzz::Input& input_;
    std::string waiting_;
    link::Instant clock_{};
};

class QuietView : public transfer::TransferView {
public:
    void setMessageText(const std::string&) override {}
    void setProgress(int) override {}
    void showMessageBox(const std::string&) override {}
};

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

std::string hexByte(unsigned v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[(v >> 4) & 0xF], digits[v & 0xF]};
}

void checkFrame(const std::string& r, int address) {
    const bool read = r.size() == link::readRequestLength;
    KAV_FUZZ_CHECK(read || r.size() == link::writeRequestLength);
    KAV_FUZZ_CHECK(r[0] == '\x02' && r[r.size() - 4] == '\x03' && r.back() == '\r');
    unsigned sum = 0;
    for (std::size_t i = 0; i + 3 < r.size(); ++i) sum += static_cast<std::uint8_t>(r[i]);
    KAV_FUZZ_CHECK(r.substr(r.size() - 3, 2) == hexByte(sum % 256));
    KAV_FUZZ_CHECK(r.substr(1, 2) == hexByte(static_cast<unsigned>(address)) && r[3] == '1');
    KAV_FUZZ_CHECK(r[4] == (read ? 'R' : 'W') && r[5] == '0');
    KAV_FUZZ_CHECK(std::all_of(r.begin() + 6, r.begin() + 9, isUpperHex));
    if (read) {
        KAV_FUZZ_CHECK(r[9] == '0');
    } else {
        KAV_FUZZ_CHECK(r[9] == '0' && r[10] == ',');
        KAV_FUZZ_CHECK(std::all_of(r.begin() + 11, r.begin() + 15, isUpperHex));
    }
}

void checkLog(const link::CommLog& log) {
    const std::string& text = log.text();
    KAV_FUZZ_CHECK(text.size() < link::CommLog::bufferSize);
    KAV_FUZZ_CHECK(text.empty() || text.compare(text.size() - 2, 2, "\r\n") == 0);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        KAV_FUZZ_CHECK(end != std::string::npos && end + 2 - at <= link::CommLog::maxLineLength);
        at = end + 2;
    }
}

// The write that carries a row's value, "W012E=0064" for every row of the model and the three
// fixed values.
bool isExpectedWrite(const std::string& r, const model::ParameterValues& values,
                     model::DeviceModel model) {
    const std::string reg = r.substr(5, 4);
    const std::string value = r.substr(11, 4);
    if ((reg == "012B" || reg == "012A") && value == "0000") return true;
    if (reg == "012E" && value == "0064") return true;
    for (const model::ParamEntry& row : model::catalogueFor(model)) {
        if (row.isTerminator()) break;
        if (row.registerText == reg && link::formatValue(values.*row.value) == value) return true;
    }
    return false;
}

// The fields a read of `model` may change: its catalogue rows and its option word.
model::ParameterValues withModelFieldsFrom(model::ParameterValues before,
                                           const model::ParameterValues& after,
                                           model::DeviceModel model) {
    for (const model::ParamEntry& row : model::catalogueFor(model)) {
        if (row.isTerminator()) break;
        before.*row.value = after.*row.value;
    }
    if (model == model::DeviceModel::KAV40) {
        before.optionFlags = after.optionFlags;
    } else {
        before.currentDetectOption = after.currentDetectOption;
    }
    return before;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t setup = input.byte();
    const bool write = (setup & 1) != 0;
    const auto toolModel = static_cast<model::DeviceModel>((setup >> 1) % 3);
    const int address = 1 + input.byte() % 99;

    model::ParameterValues values;
    model::resetToDefaults(values, toolModel);
    values.optionFlags = input.byte() & 0x0F;
    values.currentDetectOption = input.byte() & 1;
    values.controlInputRange = static_cast<std::int16_t>(input.byte() % 8);
    values.startupLimiter = static_cast<std::int16_t>(input.word());
    const model::ParameterValues before = values;

    FuzzedLink line(input);
    link::CommLog log;
    model::DeviceModel currentModel = toolModel;
    transfer::TransferContext ctx{line, log, address, values, currentModel};
    QuietView view;
    transfer::TransferTally tally;
    const auto noWait = [](std::chrono::milliseconds) {};
    const int result = write ? transfer::writeAllParameters(ctx, view, noWait, &tally)
                             : transfer::readAllParameters(ctx, view, noWait, &tally);

    for (const std::string& r : line.requests) checkFrame(r, address);
    KAV_FUZZ_CHECK(line.discardedBeforeEverySend);
    KAV_FUZZ_CHECK(tally.rowsFailed() >= 0 && tally.rowsFailed() <= tally.rowsExchanged);
    KAV_FUZZ_CHECK(result == tally.rowsExchanged - tally.rowsFailed());
    checkLog(log);

    if (write) {
        KAV_FUZZ_CHECK(values == before && currentModel == toolModel);
        const auto firstWrite = std::find_if(line.requests.begin(), line.requests.end(),
                                             [](const std::string& r) { return r[4] == 'W'; });
        KAV_FUZZ_CHECK(std::none_of(firstWrite, line.requests.end(),
                                    [](const std::string& r) { return r[4] == 'R'; }));
        for (auto it = firstWrite; it != line.requests.end(); ++it) {
            KAV_FUZZ_CHECK(isExpectedWrite(*it, values, currentModel));
        }
        KAV_FUZZ_CHECK(line.requests.end() - firstWrite <= 3 + 27);
    } else {
        KAV_FUZZ_CHECK(result >= 0 && result <= 27);
        // An identified model is always followed by its option query: two requests or fewer
        // mean no model answered, and then nothing changes.
        if (line.requests.size() <= 2) {
            KAV_FUZZ_CHECK(values == before && currentModel == toolModel && result == 0);
        }
        KAV_FUZZ_CHECK(values == withModelFieldsFrom(before, values, currentModel));
        KAV_FUZZ_CHECK(std::none_of(line.requests.begin(), line.requests.end(),
                                    [](const std::string& r) { return r[4] == 'W'; }));
    }
    return 0;
}
