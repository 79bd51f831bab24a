#pragma once

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "loopback_server.h"
#include "temp_folder.h"

namespace kav::testing {

// mosquitto on 127.0.0.1 only, at a free port, keeping its sessions and retained messages in a
// folder of its own across a stop and a start (as a broker restarted by its service does).
// With a password file, only its users get in.
class MosquittoBroker {
public:
    explicit MosquittoBroker(std::string passwordFile = {})
        : port_(freeLoopbackPort()), passwordFile_(std::move(passwordFile)) {
        std::ofstream conf(folder_.path() + "/mosquitto.conf");
        conf << "listener " << port_ << " 127.0.0.1\n"
             << "persistence true\n"
             << "persistence_location " << folder_.path() << "/\n"
             << "log_dest none\n";
        // Root would have it drop to a user of its own, who cannot use the folder.
        if (const passwd* user = ::getpwuid(::geteuid())) conf << "user " << user->pw_name << "\n";
        if (passwordFile_.empty()) {
            conf << "allow_anonymous true\n";
        } else {
            conf << "allow_anonymous false\npassword_file " << passwordFile_ << "\n";
        }
    }
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    int port() const { return port_; }
    std::string url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }

    // Returns once it accepts connections (false when it did not within a bound).
    bool start() {
        return process_.start({"/usr/sbin/mosquitto", "-c", folder_.path() + "/mosquitto.conf"},
                              {port_});
    }
    // SIGTERM; it saves its sessions and retained messages on the way out.
    void stop() { process_.stop(); }

private:
    TempFolder folder_;
    int port_;
    std::string passwordFile_;
    ServerProcess process_;
};

}  // namespace kav::testing
