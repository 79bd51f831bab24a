#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/line_noise.h"
#include "sim/regulator.h"

namespace kav::sim {

// Serves a Regulator, or several on one line (each answering only its own address), on a
// pseudo-terminal whose slave is linked at `linkPath`. The tool opens
// and closes the link as it likes; the server keeps its own slave descriptor so the line and its
// raw settings outlive every close.
class PtyServer {
public:
    PtyServer(Regulator& regulator, std::string linkPath);
    PtyServer(std::vector<Regulator*> line, std::string linkPath);
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;
    ~PtyServer();

    // Opens the pty, starts serving and creates the link (never replacing an existing file).
    // On failure returns false with a one-line reason in `error()`, and nothing is left behind.
    bool start();
    // Stops serving and removes the link if it is still ours. Safe to call more than once.
    void stop();

    // Once this many requests (counted from start) have been answered, the next one finds the
    // line dead, as with an adapter pulled out: the tool's side sees a hang-up, nothing more
    // is answered and the link is removed. 0: never. May be set while serving.
    void hangUpAfter(int requests) { hangUpAfter_.store(requests); }
    // Random bytes on the line, a burst every `meanGapMs` on average, between the replies.
    // Set before start().
    void addNoise(int meanGapMs) { noise_.emplace(meanGapMs); }
    // This long after a hang-up the line is back, as with the adapter plugged in again: a new
    // pseudo-terminal under the same link, answering as before; it does not hang up again.
    // Zero: it stays away. May be set while serving.
    void backAfter(std::chrono::milliseconds wait) { backAfterMs_.store(wait.count()); }
    // Every byte the tool sends comes back to it at once, before any reply, as behind an
    // adapter that echoes. Set before start().
    void echoRequests(bool echo) { echo_ = echo; }

    const std::string& linkPath() const { return linkPath_; }
    // The pseudo-terminal's slave now; another once the line is back after a hang-up.
    std::string slavePath() const;
    const std::string& error() const { return error_; }

private:
    bool openLine();
    void serve();
    bool waitOrStop(int timeoutMs);
    void closeAll();
    void closeLine();
    void hangUp();
    void removeLink();
    int msToNoise() const;
    void sendDueNoise();
    void watchClients();
    void clientsOpenedOrClosed();

    std::vector<Regulator*> line_;
    std::string linkPath_;
    std::string slavePath_;
    std::string error_;
    mutable std::mutex slavePathMutex_;
    int master_ = -1;
    int slave_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    // Opens and closes of the slave by others (inotify), so that an exclusive flag a client
    // left set (it was killed before it could clear it) is cleared once it has gone.
    int clientWatch_ = -1;
    int clients_ = 0;
    bool linked_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<int> hangUpAfter_{0};
    std::atomic<long> backAfterMs_{0};
    bool echo_ = false;
    std::optional<LineNoise> noise_;
    LineNoise::Burst pendingNoise_;
    std::chrono::steady_clock::time_point nextNoise_;
    std::thread thread_;
};

}  // namespace kav::sim
