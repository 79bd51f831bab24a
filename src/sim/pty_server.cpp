#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/frame_assembler.h"
#include "sim/line_listening.h"

namespace kav::sim {

namespace {

// Bounds every wait so that a hung-up line (POLLHUP for ever) cannot make the loop spin.
constexpr int idlePollMs = 50;

std::string lastError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void writeAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // the tool's side is full of unread bytes: drop the rest, never block
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}

}  // namespace

PtyServer::PtyServer(Regulator& regulator, std::string linkPath)
    : PtyServer(std::vector<Regulator*>{&regulator}, std::move(linkPath)) {}

PtyServer::PtyServer(std::vector<Regulator*> line, std::string linkPath)
    : line_(std::move(line)), linkPath_(std::move(linkPath)) {}

PtyServer::~PtyServer() { stop(); }

bool PtyServer::start() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::fcntl(master_, F_SETFL, O_NONBLOCK) != 0) {
        error_ = lastError("posix_openpt");
        closeAll();
        return false;
    }
    char name[PATH_MAX];
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
        error_ = lastError("pty setup");
        closeAll();
        return false;
    }
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (slave_ < 0 || ::tcgetattr(slave_, &tio) != 0) {
        error_ = lastError("pty slave");
        closeAll();
        return false;
    }
    // A fresh pty echoes and translates CR; the line must be raw before anyone can reach it.
    ::cfmakeraw(&tio);
    int wake[2];
    if (::tcsetattr(slave_, TCSANOW, &tio) != 0 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = lastError("pty raw mode");
        closeAll();
        return false;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    if (::symlink(name, linkPath_.c_str()) != 0) {
        error_ = lastError(("cannot create " + linkPath_).c_str());
        closeAll();
        return false;
    }
    linked_ = true;
    stopping_.store(false);
    thread_ = std::thread([this] { serve(); });
    return true;
}

void PtyServer::stop() {
    if (thread_.joinable()) {
        stopping_.store(true);
        const char b = 1;
        (void)!::write(wakeWrite_, &b, 1);
        thread_.join();
    }
    removeLink();
    closeAll();
}

// Only our own link goes: someone may have replaced it meanwhile.
void PtyServer::removeLink() {
    if (!linked_) return;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
    if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_) {
        ::unlink(linkPath_.c_str());
    }
    linked_ = false;
}

void PtyServer::closeAll() {
    for (int* fd : {&master_, &slave_, &wakeRead_, &wakeWrite_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

// Sleeps up to `timeoutMs`, returning true at once when stop() was called.
bool PtyServer::waitOrStop(int timeoutMs) {
    pollfd p{wakeRead_, POLLIN, 0};
    ::poll(&p, 1, timeoutMs);
    return stopping_.load();
}

// Closing the master hangs the line up for every holder of the slave, as with an adapter
// pulled out. The link goes with it: the released pseudo-terminal may be handed to another
// program. Only the serving thread uses the master; stop() joins it before it looks at the link.
void PtyServer::hangUp() {
    ::close(master_);
    master_ = -1;
    ::close(slave_);
    slave_ = -1;
    removeLink();
}

void PtyServer::serve() {
    FrameAssembler assembler;
    std::vector<std::uint8_t> buffer(256);
    int answered = 0;
    while (!stopping_.load()) {
        if (master_ < 0) {
            if (waitOrStop(idlePollMs)) break;
            continue;
        }
        pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, idlePollMs);
        if (ready <= 0 || stopping_.load()) continue;
        if (!(fds[0].revents & POLLIN)) {
            // Hung up with no data: wait instead of polling the same state again at once.
            if (fds[0].revents & (POLLHUP | POLLERR) && waitOrStop(idlePollMs)) break;
            continue;
        }
        const ssize_t n = ::read(master_, buffer.data(), buffer.size());
        if (n <= 0) {
            if (waitOrStop(idlePollMs)) break;
            continue;
        }
        if (echo_) writeAll(master_, buffer.data(), static_cast<std::size_t>(n));
        for (const auto& request : assembler.feed(buffer.data(), static_cast<std::size_t>(n))) {
            // The next request finds the line gone, once the last answer has been read: a
            // hang-up throws away what the tool has not read yet.
            const int limit = hangUpAfter_.load();
            if (limit > 0 && answered >= limit) {
                hangUp();
                break;
            }
            ++answered;
            // Read for each request: the tool sets the line anew each time it opens the port.
            termios tio{};
            const std::optional<ports::LineSetting> heard =
                ::tcgetattr(slave_, &tio) == 0 ? heardLineSetting(tio) : std::nullopt;
            // A regulator not addressed answers with nothing at once, so only one is heard.
            for (Regulator* regulator : line_) {
                if (!regulator->hears(heard)) continue;
                const Reply reply = regulator->handle(request);
                if (reply.delayMs > 0 && waitOrStop(reply.delayMs)) return;
                if (!reply.bytes.empty()) writeAll(master_, reply.bytes.data(), reply.bytes.size());
                if (!reply.rest.empty()) {
                    if (reply.restDelayMs > 0 && waitOrStop(reply.restDelayMs)) return;
                    writeAll(master_, reply.rest.data(), reply.rest.size());
                }
            }
        }
    }
}

}  // namespace kav::sim
