#include "link/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "link/line_settings.h"
#include "link/port_location.h"
#include "model/file_io.h"
#include "model/line_choices.h"

namespace kav::link {

namespace {

constexpr int writeTimeoutMs = 100;
constexpr std::uint8_t cr = 0x0D;

timespec monotonicNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec after(timespec t, int ms) {
    t.tv_sec += ms / 1000;
    t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

// Sets `left` to the time until `deadline`; false once it has passed.
bool remainingUntil(const timespec& deadline, timespec& left) {
    const timespec t = monotonicNow();
    left.tv_sec = deadline.tv_sec - t.tv_sec;
    left.tv_nsec = deadline.tv_nsec - t.tv_nsec;
    if (left.tv_nsec < 0) {
        left.tv_sec -= 1;
        left.tv_nsec += 1000000000L;
    }
    return left.tv_sec > 0 || (left.tv_sec == 0 && left.tv_nsec > 0);
}

bool isCharacterDevice(const struct stat& st) { return S_ISCHR(st.st_mode); }

// Why a device could not be found or opened, from the call's errno.
PortOpenResult unusableReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return PortOpenResult::permissionRefused;
        case EBUSY:
        case EWOULDBLOCK:
            return PortOpenResult::inUse;
        case ENOENT:
        case ENOTDIR:
        case ENXIO:
        case ENODEV:
        case EIO:  // a serial device name without its chip
            return PortOpenResult::missing;
        default:
            return PortOpenResult::notSerialDevice;
    }
}

// A pseudo-terminal cannot take 7 data bits or parity. When that is all a request changes, the
// kernel refuses the whole call (EINVAL, "nothing could be done"); otherwise it applies the
// rest and keeps CS8. Either way the line is as good as it gets when everything but those bits
// reads back as asked.
bool acceptedExceptFraming(int fd, const termios& asked) {
    termios now{};
    if (tcgetattr(fd, &now) != 0) return false;
    const tcflag_t framing = CSIZE | PARENB | PARODD | CMSPAR;
    return now.c_iflag == asked.c_iflag && now.c_oflag == asked.c_oflag &&
           now.c_lflag == asked.c_lflag && (now.c_cflag & ~framing) == (asked.c_cflag & ~framing) &&
           cfgetispeed(&now) == cfgetispeed(&asked) && cfgetospeed(&now) == cfgetospeed(&asked) &&
           now.c_cc[VMIN] == asked.c_cc[VMIN] && now.c_cc[VTIME] == asked.c_cc[VTIME];
}

enum class Wait { ready, timedOut, hungUp };

// Waits for `events` on fd until the deadline. A hang-up or an error on the descriptor ends
// the wait at once, also when the awaited event is flagged with it (a hung-up terminal reads
// as readable and gives nothing). Past the deadline it still looks once, so what has already
// arrived is taken.
Wait waitFor(int fd, short events, const timespec& deadline) {
    for (;;) {
        timespec left{};
        if (!remainingUntil(deadline, left)) left = {};
        pollfd p{fd, events, 0};
        const int ready = ppoll(&p, 1, &left, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Wait::hungUp;
        if (ready == 0) return Wait::timedOut;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return Wait::hungUp;
        return Wait::ready;
    }
}

// Errors after which the line will not come back on this descriptor.
bool lineGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF || error == EPIPE ||
           error == ENOTTY;
}

}  // namespace

std::string devicePathFor(int comNumber, const std::string& sharedFolder, bool mappingLinkExists) {
    if (mappingLinkExists) return sharedFolder + "/ports/com" + std::to_string(comNumber);
    return "/dev/ttyS" + std::to_string(comNumber - 1);
}

bool applyLineSettings(termios& line, const model::CommSettings& settings) {
    speed_t speed;
    switch (settings.baudRate) {
        case 9600:
            speed = B9600;
            break;
        case 19200:
            speed = B19200;
            break;
        default:
            return false;
    }
    if (cfsetispeed(&line, speed) != 0 || cfsetospeed(&line, speed) != 0) return false;

    // Raw: no translation, no echo, no signals, no software flow control, bytes as they come.
    line.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                      IXANY | IGNPAR | INPCK);
    line.c_oflag &= ~OPOST;
    line.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);

    line.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    line.c_cflag |= CS7 | CREAD | CLOCAL;
    // Parity checking goes with parity only; a pseudo-terminal keeps INPCK where it drops
    // PARENB, which is how the simulator tells "even" from "none".
    if (settings.parity == model::ParityCode::even) {
        line.c_cflag |= PARENB;
        line.c_iflag |= INPCK;
    } else if (settings.parity != model::ParityCode::none) {
        line.c_cflag |= PARENB | PARODD;
        line.c_iflag |= INPCK;
    }
    if (settings.stopBits != 1) line.c_cflag |= CSTOPB;

    // Reads never block in the driver: receiveReply keeps its own deadline.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    return true;
}

int readTimeoutFor(int timeoutMs) {
    return model::isChoice(model::timeoutChoices, timeoutMs) ? timeoutMs
                                                             : model::timeoutChoices.back().value;
}

SerialPort::~SerialPort() { closePort(); }

ComOpenResult SerialPort::openPort(const model::CommSettings& settings,
                                   const std::string& sharedFolder) {
    const int com = settings.comNumber();
    const PortLocation location = locateComPort(com, sharedFolder);
    // A network line is the network port's (netline::LinePort); its entry is never opened here.
    if (location.viaNetwork()) return {PortOpenResult::notSerialDevice, com};
    return {openAt(location.path, settings, location.viaLink() ? location.linkTarget : ""), com};
}

PortOpenResult SerialPort::openDevice(const std::string& devicePath,
                                      const model::CommSettings& settings) {
    return openAt(devicePath, settings, "");
}

// The timeout step cannot fail here: the deadlines are kept by receiveReply and sendFrame
// themselves, and every timeoutMs maps to one of them.
PortOpenResult SerialPort::openAt(const std::string& devicePath,
                                  const model::CommSettings& settings,
                                  const std::string& comLinkTarget) {
    closePort();

    // Anything but a character device is refused before it is opened (a FIFO would block a
    // writer elsewhere, a regular file is simply wrong).
    struct stat st {};
    if (stat(devicePath.c_str(), &st) != 0) return unusableReason(errno);
    if (!isCharacterDevice(st)) return PortOpenResult::notSerialDevice;
    const int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return unusableReason(errno);
    if (fstat(fd, &st) != 0 || !isCharacterDevice(st) || !isatty(fd)) {
        close(fd);
        return PortOpenResult::notSerialDevice;
    }
    // flock holds for root too; TIOCEXCL keeps out other programs that do not lock. Root
    // passes TIOCEXCL, so a port another program holds that way is refused here.
    int heldExclusively = 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCGEXCL, &heldExclusively) != 0) {
        const int error = errno;
        close(fd);
        return unusableReason(error);
    }
    if (heldExclusively != 0) {
        close(fd);
        return PortOpenResult::inUse;
    }
    termios saved{};
    if (tcgetattr(fd, &saved) != 0) {
        close(fd);
        return PortOpenResult::stateFailed;
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        const int error = errno;
        close(fd);
        return unusableReason(error);
    }
    fd_ = fd;
    lost_ = false;
    saved_ = saved;

    termios line = saved;
    if (!applyLineSettings(line, settings) ||
        (tcsetattr(fd_, TCSANOW, &line) != 0 && !acceptedExceptFraming(fd_, line))) {
        closePort();
        return PortOpenResult::setupFailed;
    }
    tcflush(fd_, TCIOFLUSH);
    history = {};
    readTimeoutMs_ = readTimeoutFor(settings.timeoutMs);
    opened_ = Opened{devicePath, comLinkTarget, settings};
    return PortOpenResult::opened;
}

// The name is not resolved again (a COM number whose link is gone would fall back to another
// device): the path opened last time, and a COM link only while it leads where it led. A
// device named by the user is opened by that name, whatever it leads to now (a stable name of
// an adapter leads to whichever node the adapter got when plugged in again).
PortOpenResult SerialPort::reopen() {
    if (!opened_) return PortOpenResult::missing;
    return reopen(opened_->settings);
}

PortOpenResult SerialPort::reopen(const model::CommSettings& settings) {
    if (!opened_) return PortOpenResult::missing;
    const Opened last = *opened_;
    if (!last.linkTarget.empty() && model::readLinkTarget(last.path) != last.linkTarget) {
        closePort();
        return PortOpenResult::missing;
    }
    return openAt(last.path, settings, last.linkTarget);
}

bool SerialPort::stillLeadsHere() const {
    if (!opened_) return true;
    if (!opened_->linkTarget.empty() &&
        model::readLinkTarget(opened_->path) != opened_->linkTarget) {
        return false;
    }
    struct stat named {};
    struct stat held {};
    if (stat(opened_->path.c_str(), &named) != 0) return errno != ENOENT && errno != ENOTDIR;
    return fstat(fd_, &held) == 0 && named.st_rdev == held.st_rdev;
}

void SerialPort::noteLostAfter(int error) {
    if (lineGone(error)) lost_ = true;
}

// The line settings go back to what they were before the open, and the exclusive flag, which
// only this port can have set (a port held that way is refused), is cleared: another holder of
// the device (the simulator keeps its own descriptor) would otherwise keep it past our close.
bool SerialPort::closePort() {
    lost_ = false;
    if (fd_ < 0) return false;
    tcsetattr(fd_, TCSANOW, &saved_);
    ioctl(fd_, TIOCNXCL);
    const int result = close(fd_);
    fd_ = -1;
    return result == 0;
}

void SerialPort::discardInput() {
    if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

bool SerialPort::sendFrame(const std::uint8_t* bytes, std::size_t length) {
    if (fd_ < 0 || lost_) return false;
    const timespec deadline = after(monotonicNow(), writeTimeoutMs);
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t n = write(fd_, bytes + sent, length - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            noteLostAfter(errno);
            return false;
        }
        const Wait wait = waitFor(fd_, POLLOUT, deadline);
        if (wait == Wait::hungUp) lost_ = true;
        if (wait != Wait::ready) return false;
    }
    return true;
}

std::size_t SerialPort::receiveReply(std::uint8_t* buffer, std::size_t maxLength) {
    if (fd_ < 0 || lost_) return 0;
    return receiveBy(buffer, maxLength, after(monotonicNow(), readTimeoutMs_));
}

// The line's clock is the monotonic clock, so an instant on it is a deadline for poll.
std::size_t SerialPort::receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                                     Instant deadline) {
    if (fd_ < 0 || lost_) return 0;
    const auto sinceStart = deadline.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceStart);
    timespec at{};
    at.tv_sec = static_cast<time_t>(seconds.count());
    at.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart - seconds).count());
    return receiveBy(buffer, maxLength, at);
}

// Returns once a CR has arrived (with whatever came in the same read), maxLength bytes have
// come, or the deadline has passed. A hang-up ends the wait at once with what has arrived, and
// the line is lost; so is a line that stayed silent while its name came to lead elsewhere or
// nowhere.
std::size_t SerialPort::receiveBy(std::uint8_t* buffer, std::size_t maxLength,
                                  const timespec& deadline) {
    std::size_t received = 0;
    while (received < maxLength) {
        const Wait wait = waitFor(fd_, POLLIN, deadline);
        if (wait == Wait::hungUp) lost_ = true;
        if (wait != Wait::ready) break;
        const ssize_t n = read(fd_, buffer + received, maxLength - received);
        if (n > 0) {
            std::uint8_t* end = buffer + received + n;
            const bool frameEnded = std::find(buffer + received, end, cr) != end;
            received += static_cast<std::size_t>(n);
            if (frameEnded) break;
        } else if (n == 0) {
            lost_ = true;  // readable, yet nothing to read: a hung-up terminal
            break;
        } else if (errno != EINTR && errno != EAGAIN) {
            noteLostAfter(errno);
            break;
        }
    }
    if (received == 0 && !lost_ && !stillLeadsHere()) lost_ = true;
    return received;
}

std::chrono::milliseconds SerialPort::replyTimeout() const {
    return std::chrono::milliseconds(readTimeoutMs_);
}

Instant SerialPort::now() const { return LineClock::now(); }

void SerialPort::waitUntil(Instant when) { std::this_thread::sleep_until(when); }

}  // namespace kav::link
