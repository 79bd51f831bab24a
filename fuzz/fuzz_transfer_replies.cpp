// Whole read and write sequences against a device whose every answer the input shapes: on
// time, silent, late (after the next request went out), with any byte damaged, from another
// address, cut in two, joined to a second frame, repeated a while later (as two devices at one
// address answer), or any bytes at all; the line may echo every request first.
// Properties: every request is a well-formed frame for this device address; every value the
// read stores, the model it adopts and every row either sequence counts came from a
// well-formed reply of the addressed device to that very request; a write sends nothing before
// its reads are done and only the set's values; a read changes only what the identified model
// holds; the log keeps its limits. Without repeats, the rows counted are exactly the clean ones;
// a repeat may cost its own row or the next one, never give a value.
// A reply later than two reply timeouts cannot be told from one sent on its own and is not
// drawn: the silent wait after a failed exchange lasts one timeout.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "link/comm_log.h"
#include "link/frame_codec.h"
#include "model/catalogue.h"
#include "support/scripted_link.h"
#include "transfer/read_sequence.h"
#include "transfer/transfer_view.h"
#include "transfer/write_sequence.h"

namespace {

using namespace kav;
using Ms = std::chrono::milliseconds;
using kav::testing::ScriptedLink;

// The reply timeout of the run: 50, 100 or 200 ms, as the settings allow.
Ms timeout{50};
constexpr Ms replyTime{3};

// What the device meant for one request, and whether it reached the line exactly so, in time.
struct Answer {
    std::string reg;
    bool read;
    std::int16_t value;
    bool clean;
    bool repeated = false;  // sent again later: the tool may or may not take the first copy
};

bool sameIgnoringCheckDigitCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.size() < 4) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool check = i + 3 == a.size() || i + 2 == a.size();
        if (check ? std::tolower(static_cast<unsigned char>(a[i])) !=
                        std::tolower(static_cast<unsigned char>(b[i]))
                  : a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A value the identification and checks can get on with, or any word.
std::int16_t valueFor(const std::string& reg, fuzz::Input& input) {
    const std::uint8_t pick = input.byte();
    if (pick & 1) return static_cast<std::int16_t>(input.word());
    if (reg == "0110") return 40;
    if (reg == "0119") return (pick & 6) == 0 ? 0x3330 : (pick & 6) == 2 ? 0x3045 : 6;
    if (reg == "0113") return (pick & 2) ? 4 : 0;
    return static_cast<std::int16_t>((pick >> 1) & 1);
}

ScriptedLink::Ms lateBy(fuzz::Input& input) {
    // After the receive's end, before a whole silent timeout after it.
    return timeout + Ms(1 + input.byte() % (timeout.count() - 1));
}

// Shapes the answer to one request as the input says and notes what the device meant.
std::vector<std::pair<Ms, std::string>> shape(const std::string& request, int address,
                                              fuzz::Input& input, bool mustAnswer, Answer& meant) {
    const std::string head = request.substr(1, 3);
    const bool read = request[4] == 'R';
    const std::string reg = request.substr(5, 4);
    meant = {reg, read, valueFor(reg, input), false};
    const std::string genuine =
        read ? ScriptedLink::readReply(head, meant.value) : ScriptedLink::writeReply(head);
    std::vector<std::pair<Ms, std::string>> out;
    const std::uint8_t mode = mustAnswer ? 0 : input.byte();
    if (mode >= 0xF0) {
        // The whole reply again, from before the next request to well after it.
        out.push_back({replyTime, genuine});
        out.push_back({replyTime + Ms(1 + input.byte() % (3 * timeout.count())), genuine});
        meant.clean = true;
        meant.repeated = true;
        return out;
    }
    switch (mode % 8) {
        case 0:
            out.push_back({replyTime, genuine});
            meant.clean = true;
            break;
        case 1:
            break;
        case 2:
            out.push_back({lateBy(input), genuine});
            break;
        case 3: {
            std::string damaged = genuine;
            const std::size_t at = input.byte() % damaged.size();
            damaged[at] = static_cast<char>(damaged[at] ^ (1 + input.byte() % 255));
            out.push_back({replyTime, damaged});
            meant.clean = sameIgnoringCheckDigitCase(damaged, genuine);
            break;
        }
        case 4: {
            const int other = address % 99 + 1;
            static constexpr char hex[] = "0123456789ABCDEF";
            const std::string otherHead = {hex[other >> 4], hex[other & 0xF], '1'};
            out.push_back({replyTime, read ? ScriptedLink::readReply(otherHead, meant.value)
                                           : ScriptedLink::writeReply(otherHead)});
            break;
        }
        case 5: {
            const std::size_t cut = 1 + input.byte() % (genuine.size() - 1);
            const Ms rest = replyTime + Ms(input.byte() % (2 * timeout.count() - 4));
            out.push_back({replyTime, genuine.substr(0, cut)});
            out.push_back({rest, genuine.substr(cut)});
            meant.clean = true;  // when the rest comes in time (see answer)
            break;
        }
        case 6:
            out.push_back(
                {replyTime,
                 genuine + (mode & 8 ? genuine : ScriptedLink::readReply(head, meant.value + 1))});
            break;
        case 7: {
            const std::string raw = input.bytes(input.byte());
            out.push_back({(mode & 8) ? lateBy(input) : replyTime, raw});
            // Bytes that happen to be a whole frame answering this request, on time.
            if (!(mode & 8) && raw.size() == (read ? 16u : 11u) && isHex(raw[5]) && raw[6] == '0') {
                std::string body = head + (read ? "R" : "W") + raw.substr(5, 2);
                if (read) body += "," + raw.substr(8, 4);
                const bool digits = !read || std::all_of(raw.begin() + 8, raw.begin() + 12, isHex);
                if (digits && sameIgnoringCheckDigitCase(raw, ScriptedLink::framed(body))) {
                    meant.clean = true;
                    if (read) {
                        meant.value =
                            static_cast<std::int16_t>(std::stoul(raw.substr(8, 4), nullptr, 16));
                    }
                }
            }
            break;
        }
    }
    return out;
}

// The device answers its requests in order: nothing of a reply before the reply ahead of it.
// A clean answer must also have arrived whole within the timeout.
// A repeat's lateness does not make its first copy unclean, and the request after it is
// answered, as by two devices that both answer every request: a repeat followed by silence
// would be one frame in the next exchange, which nothing can tell from its reply. An echo comes
// from the adapter at once, whatever the device is still sending.
struct Device {
    int address;
    fuzz::Input& input;
    ScriptedLink& line;
    bool echo;
    std::vector<Answer> answers;
    link::Instant busyUntil{};

    std::vector<std::pair<Ms, std::string>> operator()(const std::string& request) {
        Answer meant;
        const bool mustAnswer = !answers.empty() && answers.back().repeated;
        std::vector<std::pair<Ms, std::string>> pieces =
            shape(request, address, input, mustAnswer, meant);
        const link::Instant sent = line.now();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            auto& [after, bytes] = pieces[i];
            const link::Instant at = std::max(sent + after, busyUntil);
            busyUntil = at;
            after = std::chrono::duration_cast<Ms>(at - sent);
            if (after > timeout && !(meant.repeated && i == 1)) meant.clean = false;
        }
        if (echo) pieces.insert(pieces.begin(), {Ms(0), request});
        answers.push_back(meant);
        return pieces;
    }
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
    timeout = Ms(50 << ((setup >> 3) % 3));
    const int address = 1 + input.byte() % 99;

    model::ParameterValues values;
    model::resetToDefaults(values, toolModel);
    values.optionFlags = input.byte() & 0x0F;
    values.currentDetectOption = input.byte() & 1;
    values.controlInputRange = static_cast<std::int16_t>(input.byte() % 8);
    values.startupLimiter = static_cast<std::int16_t>(input.word());
    const model::ParameterValues before = values;

    ScriptedLink line;
    line.timeout = timeout;
    Device device{address, input, line, (setup & 0x80) != 0, {}, {}};
    line.responder = [&](const std::string& request) { return device(request); };
    const std::vector<Answer>& answers = device.answers;
    link::CommLog log;
    model::DeviceModel currentModel = toolModel;
    transfer::TransferContext ctx{line, log, address, values, currentModel};
    QuietView view;
    const transfer::Wait wait = line.waitOnLine();
    const transfer::TransferResult outcome = write ? transfer::writeAllParameters(ctx, view, wait)
                                                   : transfer::readAllParameters(ctx, view, wait);
    const transfer::TransferTally& tally = outcome.tally;
    const int result = outcome.count();

    for (const std::string& r : line.requests) checkFrame(r, address);
    KAV_FUZZ_CHECK(answers.size() == line.requests.size());
    KAV_FUZZ_CHECK(tally.rowsFailed() >= 0 && tally.rowsFailed() <= tally.rowsExchanged);
    KAV_FUZZ_CHECK(result == tally.rowsExchanged - tally.rowsFailed());
    checkLog(log);

    // The identification: a model is adopted or written to only on clean answers naming it.
    const bool identified =
        write ? std::any_of(answers.begin(), answers.end(), [](const Answer& a) { return !a.read; })
              : line.requests.size() > 2;
    if (identified) {
        const Answer& first = answers.at(0);
        KAV_FUZZ_CHECK(first.reg == "0110");
        model::DeviceModel found;
        // A repeated model reply may be refused, and the name register asked after all.
        const bool askedName = answers.size() > 1 && answers[1].reg == "0119";
        if (!askedName) {
            KAV_FUZZ_CHECK(first.clean && first.value == 40);
            found = model::DeviceModel::KAV40;
        } else {
            KAV_FUZZ_CHECK(!first.clean || first.repeated);
            const Answer& second = answers.at(1);
            KAV_FUZZ_CHECK(second.reg == "0119" && second.clean);
            KAV_FUZZ_CHECK(second.value == 0x3330 || second.value == 0x3045);
            found = second.value == 0x3330 ? model::DeviceModel::KAV30 : model::DeviceModel::KAV30E;
        }
        KAV_FUZZ_CHECK(currentModel == found);
    }

    // Every row counted: exactly the row exchanges whose answer was clean.
    std::set<std::string> rowRegisters;
    for (const model::ParamEntry& row : model::catalogueFor(currentModel)) {
        if (!row.isTerminator()) rowRegisters.insert(std::string(row.registerText));
    }
    int cleanRows = 0;
    int writesSeen = 0;
    for (const Answer& a : answers) {
        const bool rowExchange = a.read ? !write && rowRegisters.count(a.reg) : ++writesSeen > 3;
        if (rowExchange && a.clean) ++cleanRows;
    }
    const bool repeats =
        std::any_of(answers.begin(), answers.end(), [](const Answer& a) { return a.repeated; });
    KAV_FUZZ_CHECK(repeats ? result <= cleanRows : result == cleanRows);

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
        if (!identified) {
            KAV_FUZZ_CHECK(values == before && currentModel == toolModel && result == 0);
        }
        KAV_FUZZ_CHECK(values == withModelFieldsFrom(before, values, currentModel));
        KAV_FUZZ_CHECK(std::none_of(line.requests.begin(), line.requests.end(),
                                    [](const std::string& r) { return r[4] == 'W'; }));
        // The option word of a KAV40 comes from four clean answers, or is 0.
        if (identified && currentModel == model::DeviceModel::KAV40) {
            std::uint16_t word = 0;
            bool clean = answers.size() >= 5;
            for (std::size_t i = 1; clean && i < 5; ++i) {
                const Answer& a = answers[i];
                clean = a.clean;
                if (a.reg == "0116" && a.value != 0) word |= 1;
                if (a.reg == "0117" && a.value != 0) word |= 2;
                if (a.reg == "0118" && a.value != 0) word |= 4;
                if (a.reg == "0119" && a.value == 6) word |= 8;
            }
            const auto queried = answers.begin() + std::min<std::ptrdiff_t>(5, answers.size());
            const bool nearRepeat =
                std::any_of(answers.begin(), queried, [](const Answer& a) { return a.repeated; });
            KAV_FUZZ_CHECK(values.optionFlags == (clean ? word : 0) ||
                           (nearRepeat && values.optionFlags == 0));
        }
        // A value that changed is the one the device sent, cleanly, for that very register.
        for (const model::ParamEntry& row : model::catalogueFor(currentModel)) {
            if (row.isTerminator()) break;
            if (values.*row.value == before.*row.value) continue;
            const auto asked = std::find_if(answers.rbegin(), answers.rend(), [&](const Answer& a) {
                return a.reg == row.registerText;
            });
            KAV_FUZZ_CHECK(asked != answers.rend() && asked->clean);
            KAV_FUZZ_CHECK(asked->value == values.*row.value);
        }
    }
    return 0;
}
