#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/port.h"
#include "link/serial_port.h"
#include "model/line_choices.h"
#include "support/scripted_link.h"

namespace kav::testing {

// The program's port without a pty: opening succeeds or fails as `openResult` says, and the
// device behind it is the scripted link `line`, with its own clock, so nothing sleeps. Hand it
// to the program state and script the device:
//
//   ScriptedPort port;
//   port.line.answerRead("0110", 40);                  // what the device answers
//   port.line.unscripted = ScriptedLink::Unscripted::normalReply;
//   ToolState state(port);                             // commands, monitor, windows use it
//   ... run the command; then look at port.line.asked(), port.opens, port.closes
//
// The reply timeout follows the settings at each open (50, 100, else 200 ms). For the waits of
// the transfer sequences, pass port.line.waitOnLine() so that they pass on the same clock.
// dropLine() pulls the line out at a moment of that clock, and may bring it back later.
class ScriptedPort : public link::Port {
public:
    ScriptedLink line;
    link::PortOpenResult openResult = link::PortOpenResult::opened;
    int opens = 0;
    int closes = 0;
    std::string openedDevice;            // "COMn" or the explicit device path of the last open
    model::CommSettings openedSettings;  // the line as the last open set it
    int reopens = 0;                     // reopen() calls, counted in `opens` too
    std::vector<ScriptedLink::Ms> reopenTimes;  // when each reopen() came, from the line's start

    // The line goes away at `from` on its clock, as an adapter pulled out: a port opened before
    // then is lost from then on (nothing is sent or received on it), and every open is refused
    // as missing until `back` (for good when none); an open from then on finds the line again.
    void dropLine(link::Instant from, std::optional<link::Instant> back = std::nullopt) {
        dropFrom_ = from;
        dropBack_ = back;
    }

    link::ComOpenResult openPort(const model::CommSettings& settings,
                                 const std::string& /*sharedFolder*/) override {
        const int com = settings.comNumber();
        return {open(model::comName(com), settings), com};
    }
    link::PortOpenResult openDevice(const std::string& devicePath,
                                    const model::CommSettings& settings) override {
        return open(devicePath, settings);
    }
    link::PortOpenResult reopen() override { return reopen(openedSettings); }
    link::PortOpenResult reopen(const model::CommSettings& settings) override {
        ++reopens;
        reopenTimes.push_back(line.elapsed());
        if (openedDevice.empty()) return link::PortOpenResult::missing;
        return open(openedDevice, settings);
    }
    bool closePort() override {
        if (!open_) return false;
        open_ = false;
        ++closes;
        return true;
    }

    bool isOpen() const override { return open_; }
    void discardInput() override { line.discardInput(); }
    bool sendFrame(const std::uint8_t* bytes, std::size_t length) override {
        return open_ && !lineLost() && line.sendFrame(bytes, length);
    }
    std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) override {
        return open_ && !lineLost() ? line.receiveReply(buffer, maxLength) : 0;
    }
    bool lineLost() const override {
        return open_ && (line.lost || (dropFrom_ && openedAt_ < *dropFrom_ && now() >= *dropFrom_));
    }
    std::size_t receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                             link::Instant deadline) override {
        return open_ && !lineLost() ? line.receiveUntil(buffer, maxLength, deadline) : 0;
    }
    std::chrono::milliseconds replyTimeout() const override { return line.replyTimeout(); }
    link::Instant now() const override { return line.now(); }
    void waitUntil(link::Instant when) override { line.waitUntil(when); }

private:
    link::PortOpenResult open(const std::string& device, const model::CommSettings& settings) {
        closePort();
        ++opens;
        if (openResult != link::PortOpenResult::opened) return openResult;
        if (dropFrom_ && now() >= *dropFrom_ && (!dropBack_ || now() < *dropBack_)) {
            return link::PortOpenResult::missing;
        }
        open_ = true;
        openedAt_ = now();
        openedDevice = device;
        openedSettings = settings;
        line.timeout = std::chrono::milliseconds(link::readTimeoutFor(settings.timeoutMs));
        history = {};
        return openResult;
    }

    bool open_ = false;
    link::Instant openedAt_{};
    std::optional<link::Instant> dropFrom_;
    std::optional<link::Instant> dropBack_;
};

}  // namespace kav::testing
