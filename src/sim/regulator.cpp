/*
 * Answers request frames from an in-memory register map whose entries are read-only, writable or
 * computed from a clock when read. handle() checks framing, check code and address, then passes a
 * read or write to its answer function, which builds the normal reply and lets withFault() delay,
 * alter or drop it. Nothing is sent or slept here: the Reply tells the caller what to send and how
 * long to wait.
 */
#include "sim/regulator.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "link/model_signature.h"
#include "model/catalogue.h"
#include "model/options.h"
#include "monitor/monitor_layout.h"
#include "sim/live_values.h"

namespace kav::sim {

namespace {

constexpr std::uint8_t stx = 0x02;
constexpr std::uint8_t etx = 0x03;
constexpr std::uint8_t cr = 0x0D;

// A reply no regulator would send: bytes above 0x7A, a NUL, and no '0' at offset 6.
constexpr std::uint8_t garbageBytes[] = {0x02, 0x7B, 0x85, '1',  'R', 0x00,
                                         'G',  0xFF, 0x7B, 0x85, 0x0D};
constexpr std::size_t shortReplyLength = 6;
// Up to the response code and the comma: a read reply that looks normal until its value.
constexpr std::size_t splitReplyLength = 8;

int hexDigit(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Parses `count` hexadecimal digits; -1 when one is not a digit.
long parseHex(std::span<const std::uint8_t> text) {
    long v = 0;
    for (std::uint8_t c : text) {
        const int d = hexDigit(c);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// Time zero is the moment of this call, so a regulator given no clock counts from its
// construction. A steady clock keeps changes of the system time out of the monitored values.
Regulator::Clock secondsSinceNow() {
    const auto start = std::chrono::steady_clock::now();
    return [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

}  // namespace

Regulator::Regulator(model::DeviceModel model, std::uint16_t options, int address, Clock clock)
    : model_(model), address_(address), clock_(clock ? std::move(clock) : secondsSinceNow()) {
    addRegisters(options);
}

// Later assignments replace earlier ones, so a register found in both the parameter catalogue and
// the monitor table ends up live. Live entries store 0 only as a filler, because currentValue()
// computes them on each read.
void Regulator::addRegisters(std::uint16_t options) {
    const bool kav40 = model_ == model::DeviceModel::KAV40;
    auto fixed = [this](std::uint16_t r, std::uint16_t v) {
        registers_[r] = {v, Access::readOnly};
    };
    auto setting = [this](std::uint16_t r, std::uint16_t v) {
        registers_[r] = {v, Access::writable};
    };

    const link::ModelSignature& signature = link::signatureOf(model_);
    fixed(signature.registerNumber, static_cast<std::uint16_t>(signature.value));
    if (kav40) {
        using namespace model::options;
        fixed(0x0116, has(options, analogAuxInput) ? 1 : 0);
        fixed(0x0117, has(options, alarmOutput2) ? 1 : 0);
        fixed(0x0118, has(options, digitalOutput) ? 1 : 0);
        fixed(0x0119, has(options, analogOutput) ? 6 : 0);
        setting(0x0112, 0);    // control mode V-FB
        setting(0x0113, 4);    // current input
        setting(0x0114, 90);   // low-current display selector
        setting(0x0115, 20);   // current scale
        setting(0x013C, 100);  // voltage scale
    }
    for (const model::ParamEntry& row : model::catalogueFor(model_)) {
        if (row.isTerminator()) break;
        setting(model::registerNumber(row), static_cast<std::uint16_t>(row.defaultValue));
    }
    const bool currentDetection = model::options::has(options, model::options::currentDetection);
    for (const monitor::MonitorEntry& row : monitor::monitorTable) {
        if (row.isTerminator()) break;
        if (!monitor::monitorRowApplies(row, monitor::modelBit(model_), options)) continue;
        const std::uint16_t r = monitor::registerNumber(row);
        // The smaller models measure the load current only with the detection option.
        if (!kav40 && r == 0x0102 && !currentDetection) continue;
        registers_[r] = {0, Access::live};
    }
}

// The caller must hold `mutex_`. A live register ignores its stored value and is computed from the
// clock and the low four bits of register 0x0112, so a stored 0x0012 there gives mode 2; where
// that register does not exist, 3 is used.
std::uint16_t Regulator::currentValue(std::uint16_t registerNumber, const Register& reg) const {
    if (reg.access != Access::live) return reg.value;
    const auto mode = registers_.find(0x0112);
    const int modeDigit = mode != registers_.end() ? (mode->second.value & 0xF) : 3;
    return static_cast<std::uint16_t>(liveValue(registerNumber, clock_(), modeDigit));
}

std::optional<std::int16_t> Regulator::registerValue(std::uint16_t registerNumber) const {
    std::lock_guard lock(mutex_);
    const auto it = registers_.find(registerNumber);
    if (it == registers_.end()) return std::nullopt;
    return static_cast<std::int16_t>(currentValue(registerNumber, it->second));
}

// A live register has to lose that access, or currentValue() would go on ignoring the value stored
// here. One that did not exist is created read-only, so the tool can read it but gets
// codeBadRequest on a write; a writable one stays writable.
void Regulator::setRegister(std::uint16_t registerNumber, std::int16_t value) {
    std::lock_guard lock(mutex_);
    Register& reg = registers_[registerNumber];
    reg.value = static_cast<std::uint16_t>(value);
    if (reg.access == Access::live) reg.access = Access::readOnly;
}

void Regulator::setFault(std::uint16_t registerNumber, Fault fault) {
    std::lock_guard lock(mutex_);
    faults_[registerNumber] = fault;
}

void Regulator::setDelay(std::uint16_t registerNumber, int delayMs) {
    std::lock_guard lock(mutex_);
    delays_[registerNumber] = delayMs;
}

// Takes the register's single fault slot, so it replaces an earlier setFault(). The gap is kept
// apart from setDelay(): with a delay of 100 and `afterMs` 50 the reply goes out after 100 ms and
// again 50 ms later.
void Regulator::setDuplicate(std::uint16_t registerNumber, int afterMs) {
    std::lock_guard lock(mutex_);
    faults_[registerNumber] = Fault::duplicate;
    duplicateDelays_[registerNumber] = afterMs;
}

Reply Regulator::handle(std::span<const std::uint8_t> request) {
    const std::size_t n = request.size();
    if (n < 8 || request[0] != stx || request[n - 1] != cr || request[n - 4] != etx) return {};
    unsigned sum = 0;
    // The check code covers STX up to and including ETX. A read of register 0x0102 at address 1
    // with sub '0' sums to 475, and 475 % 256 = 219 is sent as DB. A digit that is not hexadecimal
    // gives -1, which matches no sum.
    for (std::size_t i = 0; i <= n - 4; ++i) sum += request[i];
    if (parseHex(request.subspan(n - 3, 2)) != static_cast<long>(sum % 256)) return {};
    // Addresses travel in hexadecimal: 10 arrives as 0A.
    if (parseHex(request.subspan(1, 2)) != address_) return {};

    const char sub = static_cast<char>(request[3]);
    const char command = static_cast<char>(request[4]);
    // Held until the reply is built. The answer functions and withFault() count on it, and must
    // not call the public setters or registerValue(), which lock the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    if (command == 'R' && n == 14) {
        const long reg = parseHex(request.subspan(5, 4));
        if (reg >= 0) return answerRead(sub, static_cast<std::uint16_t>(reg), request[9] == '0');
    } else if (command == 'W' && n == 19 && request[9] == '0' && request[10] == ',') {
        const long reg = parseHex(request.subspan(5, 4));
        const long value = parseHex(request.subspan(11, 4));
        if (reg >= 0 && value >= 0) {
            return answerWrite(sub, static_cast<std::uint16_t>(reg),
                               static_cast<std::uint16_t>(value));
        }
    }
    // Reached by a well-framed request for this address whose command, length or digits do not
    // fit. It bypasses withFault(), so no injected fault or delay touches it.
    Reply refusal;
    refusal.bytes = frame(sub, command, codeBadRequest, std::nullopt);
    return refusal;
}

Reply Regulator::answerRead(char sub, std::uint16_t registerNumber, bool singleRegister) {
    std::vector<std::uint8_t> normal;
    const auto it = registers_.find(registerNumber);
    if (!singleRegister) {
        normal = frame(sub, 'R', codeBadRequest, 0);
    } else if (it == registers_.end()) {
        normal = frame(sub, 'R', codeNoRegister, 0);
    } else {
        normal = frame(sub, 'R', "00", currentValue(registerNumber, it->second));
    }
    return withFault(sub, 'R', registerNumber, std::move(normal));
}

Reply Regulator::answerWrite(char sub, std::uint16_t registerNumber, std::uint16_t value) {
    const auto it = registers_.find(registerNumber);
    const auto fault = faults_.find(registerNumber);
    const Fault injected = fault != faults_.end() ? fault->second : Fault::none;
    // A reply cut in two still comes from a regulator that took the value.
    const bool faulty =
        injected != Fault::none && injected != Fault::splitReply && injected != Fault::duplicate;
    // Missing and non-writable registers get their own codes and are never stored to; withFault()
    // may still replace the reply.
    const char* code = "00";
    if (it == registers_.end()) {
        code = codeNoRegister;
    } else if (it->second.access != Access::writable) {
        code = codeBadRequest;
    } else if (!faulty) {
        // A register whose write gets a faulty answer keeps its old value: the write did not
        // reach the regulator as far as the tool can tell. One that ignores writes keeps it
        // behind a normal answer.
        it->second.value = value;
    }
    return withFault(sub, 'W', registerNumber, frame(sub, 'W', code, std::nullopt));
}

Reply Regulator::withFault(char sub, char command, std::uint16_t registerNumber,
                           std::vector<std::uint8_t> normal) {
    const auto delay = delays_.find(registerNumber);
    Reply reply;
    reply.bytes = std::move(normal);
    reply.delayMs = delay != delays_.end() ? delay->second : 0;
    const auto fault = faults_.find(registerNumber);
    switch (fault != faults_.end() ? fault->second : Fault::none) {
        case Fault::none:
        case Fault::ignoreWrite:
            break;
        case Fault::lateOnce:
            // insert() reports true only the first time, so that reply keeps the register's delay
            // and later ones lose it. Reads and writes share the one set.
            if (!answeredLate_.insert(registerNumber).second) reply.delayMs = 0;
            break;
        case Fault::duplicate: {
            const auto after = duplicateDelays_.find(registerNumber);
            reply.rest = reply.bytes;
            reply.restDelayMs = after != duplicateDelays_.end() ? after->second : 0;
            break;
        }
        case Fault::noReply:
            reply.bytes.clear();
            break;
        case Fault::errorReply:
            reply.bytes = frame(sub, command, codeInjected,
                                command == 'R' ? std::optional<std::uint16_t>(0) : std::nullopt);
            break;
        case Fault::shortReply:
            reply.bytes.resize(shortReplyLength);
            break;
        case Fault::garbage:
            reply.bytes.assign(std::begin(garbageBytes), std::end(garbageBytes));
            break;
        case Fault::splitReply:
            // A 16-byte read reply becomes 8 and 8, an 11-byte write reply 8 and 3. The delay
            // moves from before the frame to the gap inside it.
            if (reply.bytes.size() > splitReplyLength) {
                reply.rest.assign(reply.bytes.begin() + splitReplyLength, reply.bytes.end());
                reply.bytes.resize(splitReplyLength);
            }
            reply.restDelayMs = reply.delayMs;
            reply.delayMs = 0;
            break;
    }
    return reply;
}

// Builds STX, address, sub, command, code, an optional comma and value, ETX, check code and CR.
// Address 1, sub '0', a read with code 00 and value 100 give 010R00,0064 between STX and ETX; the
// bytes sum to 574, and 574 % 256 = 62 makes the check code 3E.
std::vector<std::uint8_t> Regulator::frame(char sub, char command, const char* code,
                                           std::optional<std::uint16_t> value) const {
    char text[32];
    int len =
        std::snprintf(text, sizeof text, "\x02%02X%c%c%s", address_ & 0xFF, sub, command, code);
    if (value) len += std::snprintf(text + len, sizeof text - len, ",%04X", *value);
    std::vector<std::uint8_t> out(text, text + len);
    out.push_back(etx);
    unsigned sum = 0;
    for (std::uint8_t b : out) sum += b;
    char check[3];
    std::snprintf(check, sizeof check, "%02X", sum % 256);
    out.insert(out.end(), check, check + 2);
    out.push_back(cr);
    return out;
}

}  // namespace kav::sim
