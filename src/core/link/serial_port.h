#pragma once

#include <termios.h>

#include <optional>
#include <string>

#include "link/port.h"
#include "model/comm_settings.h"

namespace kav::link {

// The program's serial port. Opened on the UI thread, used by whichever thread runs the
// activity, closed on the UI thread.
class SerialPort : public Port {
public:
    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort() override;

    // Opens COMn (n = settings.comNumber()) where locateComPort finds it. Anything but
    // `opened` leaves the port closed.
    ComOpenResult openPort(const model::CommSettings& settings,
                           const std::string& sharedFolder) override;
    // The same on an explicit device path (the command-line companion's --device).
    PortOpenResult openDevice(const std::string& devicePath,
                              const model::CommSettings& settings) override;
    PortOpenResult reopen() override;
    PortOpenResult reopen(const model::CommSettings& settings) override;
    bool closePort() override;

    bool isOpen() const override { return fd_ >= 0; }
    bool lineLost() const override { return fd_ >= 0 && lost_; }
    void discardInput() override;
    bool sendFrame(const std::uint8_t* bytes, std::size_t length) override;
    std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) override;
    std::size_t receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                             Instant deadline) override;
    std::chrono::milliseconds replyTimeout() const override;
    Instant now() const override;
    void waitUntil(Instant when) override;

private:
    // What the last successful open reached: reopen() goes there and nowhere else.
    struct Opened {
        std::string path;
        std::string linkTarget;  // where the COM link `path` led, else empty
        model::CommSettings settings;
    };

    PortOpenResult openAt(const std::string& devicePath, const model::CommSettings& settings,
                          const std::string& comLinkTarget);
    void noteLostAfter(int error);
    // The name opened still leads to the device held (checked when the line is silent).
    bool stillLeadsHere() const;
    std::size_t receiveBy(std::uint8_t* buffer, std::size_t maxLength, const timespec& deadline);

    int fd_ = -1;
    bool lost_ = false;
    termios saved_{};  // the line settings found at open, restored at close
    int readTimeoutMs_ = 200;
    std::optional<Opened> opened_;
};

// The device path that COMn maps to (pure; no file is touched).
std::string devicePathFor(int comNumber, const std::string& sharedFolder, bool mappingLinkExists);

// The one read deadline in milliseconds: one of the offered reply timeouts, else the longest.
int readTimeoutFor(int timeoutMs);

}  // namespace kav::link
