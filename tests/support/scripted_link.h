#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "link/frame_codec.h"
#include "link/link.h"

namespace kav::testing {

// A link that records every request frame and answers from a script: first from `sequence`
// (in order, whatever was asked), then by the register the request names, then by the default.
// A scripted reply may be empty: the device does not answer. Bytes the receive did not take
// stay waiting for the next one, as on a real line; a reply may arrive in part or wholly late
// (after its receive has ended and before the next request goes out).
//
//   ScriptedLink link;
//   link.answerRead("0110", 40);   // every read of 0110 answers 40
//   link.answerError("0119");      // error reply
//   link.noReply("0116");          // nothing comes back
class ScriptedLink : public link::Link {
public:
    enum class Unscripted { noReply, normalReply };  // normalReply: reads answer 0, writes ack

    bool open = true;
    Unscripted unscripted = Unscripted::noReply;
    std::vector<std::string> requests;       // every frame sent, byte for byte
    std::deque<std::string> sequence;        // replies used before any per-register script
    std::vector<std::size_t> receiveLimits;  // the most each receive asked for, in order

    // Per register (four digits as in the frame); the reply carries the request's address.
    void answerRead(const std::string& reg, std::int16_t value) {
        byRegister_[reg] = {Kind::read, value, {}};
    }
    void answerWrite(const std::string& reg) { byRegister_[reg] = {Kind::write, 0, {}}; }
    void answerError(const std::string& reg) { byRegister_[reg] = {Kind::error, 0, {}}; }
    void noReply(const std::string& reg) { byRegister_[reg] = {Kind::raw, 0, {}}; }
    void answerRaw(const std::string& reg, std::string bytes) {
        byRegister_[reg] = {Kind::raw, 0, std::move(bytes)};
    }
    // Only the first `onTime` bytes of this register's reply arrive within the timeout.
    void delayReply(const std::string& reg, std::size_t onTime = 0) { onTime_[reg] = onTime; }
    int discards = 0;

    // "R0110" or "W012E=0064" per request, in order: what was asked, without the framing.
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const std::string& r : requests) {
            if (r.size() < 9) {
                out.push_back("?");
                continue;
            }
            std::string item = r.substr(4, 1) + r.substr(5, 4);
            if (r[4] == 'W' && r.size() >= 15) item += "=" + r.substr(11, 4);
            out.push_back(item);
        }
        return out;
    }

    bool isOpen() const override { return open; }
    void discardInput() override {
        arrive();
        waiting_.clear();
        ++discards;
    }
    bool sendFrame(const std::uint8_t* bytes, std::size_t length) override {
        arrive();
        if (!open) return false;
        requests.emplace_back(reinterpret_cast<const char*>(bytes), length);
        const std::string reply = replyTo(requests.back());
        const auto late = requests.back().size() >= 9 ? onTime_.find(requests.back().substr(5, 4))
                                                      : onTime_.end();
        const std::size_t onTime = late == onTime_.end() ? reply.size() : late->second;
        waiting_ += reply.substr(0, onTime);
        late_ = onTime < reply.size() ? reply.substr(onTime) : std::string();
        return true;
    }
    std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) override {
        receiveLimits.push_back(maxLength);
        const std::size_t n = waiting_.size() < maxLength ? waiting_.size() : maxLength;
        for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<std::uint8_t>(waiting_[i]);
        waiting_.erase(0, n);
        return n;
    }

    // Reply frames as the device sends them; `head` is address and sub-address ("011").
    static std::string readReply(const std::string& head, std::int16_t value) {
        return framed(head + "R00," + link::formatValue(value));
    }
    static std::string writeReply(const std::string& head) { return framed(head + "W00"); }
    static std::string errorReply(const std::string& head, char command) {
        return framed(head + command + "01");
    }

    // STX, `body`, ETX, the check code and CR.
    static std::string framed(std::string body) {
        body = "\x02" + body + "\x03";
        unsigned sum = 0;
        for (char c : body) sum += static_cast<std::uint8_t>(c);
        static constexpr char hex[] = "0123456789ABCDEF";
        body += hex[(sum >> 4) & 0xF];
        body += hex[sum & 0xF];
        body += '\r';
        return body;
    }

private:
    enum class Kind { read, write, error, raw };
    struct Script {
        Kind kind;
        std::int16_t value;
        std::string bytes;
    };

    std::string replyTo(const std::string& request) {
        if (!sequence.empty()) {
            std::string reply = sequence.front();
            sequence.pop_front();
            return reply;
        }
        if (request.size() < 9) return {};
        const std::string head = request.substr(1, 3);
        const char command = request[4];
        const auto scripted = byRegister_.find(request.substr(5, 4));
        if (scripted == byRegister_.end()) {
            if (unscripted == Unscripted::noReply) return {};
            return command == 'W' ? writeReply(head) : readReply(head, 0);
        }
        const Script& script = scripted->second;
        switch (script.kind) {
            case Kind::read:
                return readReply(head, script.value);
            case Kind::write:
                return writeReply(head);
            case Kind::error:
                return errorReply(head, command);
            case Kind::raw:
                break;
        }
        return script.bytes;
    }

    // What came late has arrived by the time the tool does anything else on the line.
    void arrive() {
        waiting_ += late_;
        late_.clear();
    }

    std::map<std::string, Script> byRegister_;
    std::map<std::string, std::size_t> onTime_;
    std::string waiting_;  // arrived, not yet received
    std::string late_;     // on its way
};

}  // namespace kav::testing
