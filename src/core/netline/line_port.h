/*
 * Lets a caller hold one port object and reach either a serial device or a network line through
 * it. Opening by COM number or by device path sets a flag, and active() turns that flag into the
 * port which the forwarded calls go to. Before the first open the flag is false, so calls reach
 * the serial port.
 */
#pragma once

#include <string>

#include "link/port.h"
#include "link/serial_port.h"
#include "netline/network_port.h"

namespace kav::netline {

// The programs' port: a local serial device, or a network line when the device is named by a
// URL (rfc2217:// or tcp://). Whichever the last open chose serves every call until the next.
class LinePort final : public link::Port {
public:
    link::ComOpenResult openPort(const model::CommSettings& settings,
                                 const std::string& sharedFolder) override;
    link::PortOpenResult openDevice(const std::string& devicePath,
                                    const model::CommSettings& settings) override;
    link::PortOpenResult reopen() override;
    link::PortOpenResult reopen(const model::CommSettings& settings) override;
    // Closes both ports, not just the active one, so that an open which changes the kind of line
    // leaves no other line open.
    bool closePort() override;

    bool isOpen() const override { return active().isOpen(); }
    bool lineLost() const override { return active().lineLost(); }
    void discardInput() override { active().discardInput(); }
    bool sendFrame(const std::uint8_t* bytes, std::size_t length) override {
        return active().sendFrame(bytes, length);
    }
    std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) override {
        return active().receiveReply(buffer, maxLength);
    }
    std::size_t receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                             link::Instant deadline) override {
        return active().receiveUntil(buffer, maxLength, deadline);
    }
    std::chrono::milliseconds replyTimeout() const override { return active().replyTimeout(); }
    link::Instant now() const override { return active().now(); }
    void waitUntil(link::Instant when) override { active().waitUntil(when); }

private:
    // The cast gives both branches the common type link::Port&; the two port classes have no
    // direct conversion to each other.
    link::Port& active() { return network_ ? static_cast<link::Port&>(networkPort_) : serialPort_; }
    const link::Port& active() const {
        return network_ ? static_cast<const link::Port&>(networkPort_) : serialPort_;
    }

    link::SerialPort serialPort_;
    NetworkPort networkPort_;
    // Closing leaves this as it is, so that a later reopen goes to the same port as before.
    bool network_ = false;
};

}  // namespace kav::netline
