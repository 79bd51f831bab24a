#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = lastError("pipe");
        return false;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // Without inotify the server still serves; only a killed client's exclusive flag stays.
    clientWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (!openLine()) {
        closeAll();
        return false;
    }
    stopping_.store(false);
    thread_ = std::thread([this] { serve(); });
    return true;
}

// A fresh pseudo-terminal, raw, under the link. On failure `error_` says why and the line stays
// closed.
bool PtyServer::openLine() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::fcntl(master_, F_SETFL, O_NONBLOCK) != 0) {
        error_ = lastError("posix_openpt");
        closeLine();
        return false;
    }
    char name[PATH_MAX];
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
        error_ = lastError("pty setup");
        closeLine();
        return false;
    }
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (slave_ < 0 || ::tcgetattr(slave_, &tio) != 0) {
        error_ = lastError("pty slave");
        closeLine();
        return false;
    }
    // A fresh pty echoes and translates CR; the line must be raw before anyone can reach it.
    ::cfmakeraw(&tio);
    if (::tcsetattr(slave_, TCSANOW, &tio) != 0) {
        error_ = lastError("pty raw mode");
        closeLine();
        return false;
    }
    if (::symlink(name, linkPath_.c_str()) != 0) {
        error_ = lastError(("cannot create " + linkPath_).c_str());
        closeLine();
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(slavePathMutex_);
        slavePath_ = name;
    }
    linked_ = true;
    clients_ = 0;
    // Our own descriptor was opened before the watch, so only the clients count.
    if (clientWatch_ >= 0) ::inotify_add_watch(clientWatch_, name, IN_OPEN | IN_CLOSE);
    return true;
}

std::string PtyServer::slavePath() const {
    const std::lock_guard<std::mutex> lock(slavePathMutex_);
    return slavePath_;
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
    if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath()) {
        ::unlink(linkPath_.c_str());
    }
    linked_ = false;
}

void PtyServer::closeLine() {
    for (int* fd : {&master_, &slave_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void PtyServer::closeAll() {
    closeLine();
    for (int* fd : {&wakeRead_, &wakeWrite_, &clientWatch_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

// The terminal's exclusive flag belongs to the line, not to a descriptor, and our own
// descriptor keeps the line alive: a client killed before its close would leave every later
// open refused. Once no client holds the slave, the flag goes.
void PtyServer::clientsOpenedOrClosed() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(clientWatch_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN) ++clients_;
            if (event->mask & IN_CLOSE && clients_ > 0) --clients_;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (clients_ == 0 && slave_ >= 0) ::ioctl(slave_, TIOCNXCL);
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
    closeLine();
    removeLink();
    clients_ = 0;
}

int PtyServer::msToNoise() const {
    if (!noise_) return idlePollMs;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        nextNoise_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long>(left.count(), 0, idlePollMs));
}

void PtyServer::sendDueNoise() {
    if (!noise_ || master_ < 0 || std::chrono::steady_clock::now() < nextNoise_) return;
    writeAll(master_, pendingNoise_.bytes.data(), pendingNoise_.bytes.size());
    pendingNoise_ = noise_->next();
    nextNoise_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(pendingNoise_.gapMs);
}

void PtyServer::serve() {
    FrameAssembler assembler;
    std::vector<std::uint8_t> buffer(256);
    int answered = 0;
    std::chrono::steady_clock::time_point hungUpAt{};
    if (noise_) {
        pendingNoise_ = noise_->next();
        nextNoise_ =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(pendingNoise_.gapMs);
    }
    while (!stopping_.load()) {
        if (master_ < 0) {
            const std::chrono::milliseconds back(backAfterMs_.load());
            if (back.count() > 0 && std::chrono::steady_clock::now() >= hungUpAt + back) {
                // Once: a path taken meanwhile keeps the line away.
                backAfterMs_.store(0);
                assembler = FrameAssembler();
                openLine();
                continue;
            }
            if (waitOrStop(idlePollMs)) break;
            continue;
        }
        sendDueNoise();
        pollfd fds[3] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}, {clientWatch_, POLLIN, 0}};
        const int ready = ::poll(fds, clientWatch_ >= 0 ? 3 : 2, msToNoise());
        if (ready <= 0 || stopping_.load()) continue;
        if (clientWatch_ >= 0 && (fds[2].revents & POLLIN)) clientsOpenedOrClosed();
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
                hungUpAt = std::chrono::steady_clock::now();
                hangUpAfter_.store(0);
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
