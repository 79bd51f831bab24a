#pragma once

#include <termios.h>

#include <string>

#include "link/link.h"
#include "model/comm_settings.h"
#include "user_messages.h"

namespace kav::link {

// The program's serial port. Opened on the UI thread, used by whichever thread runs the
// activity, closed on the UI thread.
class SerialPort : public Link {
public:
    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort() override;

    // Opens COMn (n = settings.comNumber(), after a `port` above 12 was set to 1) through the
    // link <sharedFolder>/ports/comN, else /dev/ttyS<n-1>. On failure shows one of the four
    // messages and returns false with the port closed.
    bool openPort(model::CommSettings& settings, const std::string& sharedFolder,
                  UserMessages& messages);
    // The same on an explicit device path (the command-line companion's --device).
    bool openDevice(const std::string& devicePath, const model::CommSettings& settings,
                    UserMessages& messages);
    bool closePort();

    bool isOpen() const override { return fd_ >= 0; }
    bool sendFrame(const std::uint8_t* bytes, std::size_t length) override;
    std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) override;

    int readTimeoutMs() const { return readTimeoutMs_; }

private:
    int fd_ = -1;
    int readTimeoutMs_ = 200;
};

// The device path that COMn maps to (pure; no file is touched).
std::string devicePathFor(int comNumber, const std::string& sharedFolder, bool mappingLinkExists);

// Raw mode, speed, 7 data bits, parity, stop bits and no flow control on top of what the
// device reported; false when the speed is not one the tool offers (9600, 19200).
bool applyLineSettings(termios& line, const model::CommSettings& settings);
// The one read deadline in milliseconds: 50, 100, else 200.
int readTimeoutFor(int timeoutMs);

}  // namespace kav::link
