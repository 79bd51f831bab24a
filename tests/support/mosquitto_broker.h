#pragma once

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "temp_folder.h"

namespace kav::testing {

// mosquitto on 127.0.0.1 only, at a free port, keeping its sessions and retained messages in a
// folder of its own across a stop and a start (as a broker restarted by its service does).
// With a password file, only its users get in. Each TLS listener, beside the plain one, shows
// its own certificate.
struct TlsListener {
    std::string certificate;
    std::string key;
};

class MosquittoBroker {
public:
    explicit MosquittoBroker(std::string passwordFile = {}, std::vector<TlsListener> tls = {})
        : port_(freeLoopbackPort()), passwordFile_(std::move(passwordFile)) {
        std::ofstream conf(folder_.path() + "/mosquitto.conf");
        conf << "listener " << port_ << " 127.0.0.1\n";
        for (const TlsListener& listener : tls) {
            int port = freeLoopbackPort();
            while (port == port_ ||
                   std::find(tlsPorts_.begin(), tlsPorts_.end(), port) != tlsPorts_.end()) {
                port = freeLoopbackPort();
            }
            tlsPorts_.push_back(port);
            conf << "listener " << port << " 127.0.0.1\n"
                 << "certfile " << listener.certificate << "\n"
                 << "keyfile " << listener.key << "\n";
        }
        conf << "persistence true\n"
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
    // The TLS listener made from the constructor's `tls[listener]`.
    std::string tlsUrl(std::size_t listener) const {
        return "mqtts://127.0.0.1:" + std::to_string(tlsPorts_.at(listener));
    }

    // Returns once it accepts connections (false when it did not within a bound).
    bool start() {
        std::vector<int> ports = tlsPorts_;
        ports.push_back(port_);
        return process_.start({"/usr/sbin/mosquitto", "-c", folder_.path() + "/mosquitto.conf"},
                              ports);
    }
    // SIGTERM; it saves its sessions and retained messages on the way out.
    void stop() { process_.stop(); }

private:
    TempFolder folder_;
    int port_;
    std::vector<int> tlsPorts_;
    std::string passwordFile_;
    ServerProcess process_;
};

}  // namespace kav::testing
