#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/frame_codec.h"
#include "link/link.h"

namespace kav::testing {

// A link that records every request frame and answers from a script: first from `sequence`
// (in order, whatever was asked), then by the register the request names, then by the default.
// A scripted reply may be empty: the device does not answer.
//
// It keeps its own clock, which moves only when the tool waits or receives, so nothing sleeps:
// a reply arrives `replyTime` after its request (or later, as scripted), a receive ends with
// the first CR or at `timeout`, and bytes the receive did not take stay waiting, as on a real
// line. `line` records every request and every arrival with its time.
//
//   ScriptedLink link;
//   link.answerRead("0110", 40);   // every read of 0110 answers 40
//   link.answerError("0119");      // error reply
//   link.noReply("0116");          // nothing comes back
//   link.delayReplyBy("012C", std::chrono::milliseconds(399));  // answers after its timeout
class ScriptedLink : public link::Link {
public:
    using Ms = std::chrono::milliseconds;
    enum class Unscripted { noReply, normalReply };  // normalReply: reads answer 0, writes ack

    struct LineEvent {
        link::Instant at;
        bool sent;  // a request; else reply bytes arriving
        std::string bytes;
    };

    bool open = true;
    bool lost = false;  // the line went away: nothing is sent or received, lineLost() says so
    Unscripted unscripted = Unscripted::noReply;
    std::vector<std::string> requests;       // every frame sent, byte for byte
    std::deque<std::string> sequence;        // replies used before any per-register script
    std::vector<std::size_t> receiveLimits;  // the most each receive asked for, in order
    int discards = 0;
    Ms timeout{200};  // the reply timeout
    Ms replyTime{3};  // from a request to its reply's arrival
    std::vector<LineEvent> line;
    // When set, answers every request instead of the script: what arrives, each piece this long
    // after the request (in any order, late, split, doubled, as the caller likes).
    std::function<std::vector<std::pair<Ms, std::string>>(const std::string& request)> responder;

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
    // Only the first `onTime` bytes of this register's reply arrive within the timeout; the
    // rest comes just after it.
    void delayReply(const std::string& reg, std::size_t onTime = 0) { onTime_[reg] = onTime; }
    // This register's whole reply arrives `delay` after its request.
    void delayReplyBy(const std::string& reg, Ms delay) { delay_[reg] = delay; }
    // Bytes that arrive `after` the next request went out, besides its reply.
    void arriveAfterNextRequest(std::string bytes, Ms after) {
        extra_.push_back({after, std::move(bytes)});
    }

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
    // When each request went out, from the line's start.
    std::vector<Ms> requestTimes() const {
        std::vector<Ms> out;
        for (const LineEvent& e : line) {
            if (e.sent) out.push_back(std::chrono::duration_cast<Ms>(e.at - start));
        }
        return out;
    }
    Ms elapsed() const { return std::chrono::duration_cast<Ms>(clock_ - start); }
    // The shortest time from the last byte that arrived to the request after it, over the last
    // `count` requests: the pause the device had between its replies and those requests.
    Ms shortestGapBeforeLast(std::size_t count) const {
        std::size_t sent = 0;
        std::optional<link::Instant> lastArrival;
        Ms shortest = Ms::max();
        for (const LineEvent& e : line) {
            if (!e.sent) {
                lastArrival = e.at;
            } else if (++sent + count > requests.size() && lastArrival) {
                shortest = std::min(shortest, std::chrono::duration_cast<Ms>(e.at - *lastArrival));
            }
        }
        return shortest;
    }

    bool isOpen() const override { return open; }
    void discardInput() override {
        arriveUntil(clock_);
        waiting_.clear();
        ++discards;
    }
    bool sendFrame(const std::uint8_t* bytes, std::size_t length) override {
        arriveUntil(clock_);
        if (!open || lost) return false;
        requests.emplace_back(reinterpret_cast<const char*>(bytes), length);
        line.push_back({clock_, true, requests.back()});
        if (responder) {
            for (auto& [after, bytes] : responder(requests.back())) {
                schedule(clock_ + after, std::move(bytes));
            }
            return true;
        }
        const std::string reply = replyTo(requests.back());
        const std::string reg = requests.back().size() >= 9 ? requests.back().substr(5, 4) : "";
        const auto delayed = delay_.find(reg);
        // The device answers its requests in order: no reply before the one to the request
        // ahead of it.
        const link::Instant due =
            std::max(clock_ + (delayed == delay_.end() ? replyTime : delayed->second), lastDue_);
        lastDue_ = due;
        const auto late = onTime_.find(reg);
        const std::size_t onTime = late == onTime_.end() ? reply.size() : late->second;
        schedule(due, reply.substr(0, onTime));
        if (onTime < reply.size()) schedule(clock_ + timeout + Ms(1), reply.substr(onTime));
        for (const auto& [after, extra] : extra_) schedule(clock_ + after, extra);
        extra_.clear();
        return true;
    }
    std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) override {
        receiveLimits.push_back(maxLength);
        if (lost) return 0;  // a hang-up ends the receive at once
        return receiveBy(buffer, maxLength, clock_ + timeout);
    }
    std::size_t receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                             link::Instant deadline) override {
        if (lost) return 0;
        return receiveBy(buffer, maxLength, deadline);
    }
    std::size_t receiveBy(std::uint8_t* buffer, std::size_t maxLength, link::Instant deadline) {
        for (;;) {
            arriveUntil(clock_);
            if (waiting_.find('\r') != std::string::npos || waiting_.size() >= maxLength) break;
            if (incoming_.empty() || incoming_.front().at > deadline) {
                clock_ = std::max(clock_, deadline);
                break;
            }
            clock_ = incoming_.front().at;
        }
        const std::size_t n = waiting_.size() < maxLength ? waiting_.size() : maxLength;
        for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<std::uint8_t>(waiting_[i]);
        waiting_.erase(0, n);
        return n;
    }
    std::chrono::milliseconds replyTimeout() const override { return timeout; }
    bool lineLost() const override { return lost; }
    link::Instant now() const override { return clock_; }
    void waitUntil(link::Instant when) override {
        if (when > clock_) clock_ = when;
    }
    // A wait for the transfer sequences that passes on this line's clock.
    std::function<void(Ms)> waitOnLine() {
        return [this](Ms d) { waitUntil(clock_ + d); };
    }

    static constexpr link::Instant start = link::Instant{} + std::chrono::hours(1);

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

    void schedule(link::Instant at, std::string bytes) {
        if (bytes.empty()) return;
        auto it = incoming_.begin();
        while (it != incoming_.end() && it->at <= at) ++it;
        incoming_.insert(it, {at, false, std::move(bytes)});
    }
    // Everything due by `t` has arrived.
    void arriveUntil(link::Instant t) {
        while (!incoming_.empty() && incoming_.front().at <= t) {
            waiting_ += incoming_.front().bytes;
            line.push_back(incoming_.front());
            incoming_.pop_front();
        }
    }

    std::map<std::string, Script> byRegister_;
    std::map<std::string, std::size_t> onTime_;
    std::map<std::string, Ms> delay_;
    std::vector<std::pair<Ms, std::string>> extra_;
    std::deque<LineEvent> incoming_;  // on its way, by arrival time
    std::string waiting_;             // arrived, not yet received
    link::Instant clock_ = start;
    link::Instant lastDue_ = start;
};

}  // namespace kav::testing
