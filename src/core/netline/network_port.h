#pragma once

#include <memory>
#include <optional>
#include <string>

#include "link/net_address.h"
#include "link/port.h"
#include "model/comm_settings.h"

namespace kav::netline {

// A line behind a serial device server, through the gensio library. Opened on one thread,
// used by whichever thread runs the activity, closed on the first; one thread at a time.
// Every wait is synchronous and bounded: the connect, each write, each receive.
class NetworkPort : public link::Port {
public:
    NetworkPort();
    NetworkPort(const NetworkPort&) = delete;
    NetworkPort& operator=(const NetworkPort&) = delete;
    ~NetworkPort() override;

    // A network line has no COM number of its own: `missing`.
    link::ComOpenResult openPort(const model::CommSettings& settings,
                                 const std::string& sharedFolder) override;
    // `devicePath` is the URL (rfc2217://HOST:PORT or tcp://HOST:PORT).
    link::PortOpenResult openDevice(const std::string& devicePath,
                                    const model::CommSettings& settings) override;
    link::PortOpenResult reopen() override;
    link::PortOpenResult reopen(const model::CommSettings& settings) override;
    bool closePort() override;

    bool isOpen() const override;
    bool lineLost() const override { return isOpen() && lost_; }
    void discardInput() override;
    bool sendFrame(const std::uint8_t* bytes, std::size_t length) override;
    std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) override;
    std::size_t receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                             link::Instant deadline) override;
    std::chrono::milliseconds replyTimeout() const override;
    link::Instant now() const override;
    void waitUntil(link::Instant when) override;

private:
    struct Connection;

    link::PortOpenResult openAt(const link::NetAddress& address,
                                const model::CommSettings& settings);

    std::unique_ptr<Connection> connection_;
    bool lost_ = false;
    int readTimeoutMs_ = 200;
    std::optional<link::NetAddress> address_;
    model::CommSettings settings_;
};

}  // namespace kav::netline
