#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mosquitto_broker.h"
#include "temp_folder.h"

extern char** environ;

namespace kav::testing {

// ser2net in front of one serial device, on free loopback ports: one raw TCP accepter and one
// RFC 2217 accepter, both starting the device at 9600n81.
class Ser2net {
public:
    explicit Ser2net(const std::string& device)
        : rawPort_(freeLoopbackPort()), rfc2217Port_(freeLoopbackPort()) {
        std::ofstream conf(folder_.path() + "/ser2net.yaml");
        const std::string connector = "  connector: serialdev," + device + ",9600n81,local\n";
        conf << "connection: &raw\n"
             << "  accepter: tcp,127.0.0.1," << rawPort_ << "\n"
             << connector << "connection: &rfc2217\n"
             << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << rfc2217Port_ << "\n"
             << connector;
    }
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;
    ~Ser2net() { stop(); }

    std::string rawUrl() const { return "tcp://127.0.0.1:" + std::to_string(rawPort_); }
    std::string rfc2217Url() const { return "rfc2217://127.0.0.1:" + std::to_string(rfc2217Port_); }
    // The raw accepter named as if it spoke RFC 2217: it never confirms a setting.
    std::string rfc2217AtRawUrl() const {
        return "rfc2217://127.0.0.1:" + std::to_string(rawPort_);
    }

    // Returns once both accepters take connections (false when not within a bound).
    bool start() {
        std::vector<std::string> args{"/usr/sbin/ser2net", "-n", "-c",
                                      folder_.path() + "/ser2net.yaml", "-P",
                                      folder_.path() + "/ser2net.pid"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
            return false;
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (loopbackAccepts(rawPort_) && loopbackAccepts(rfc2217Port_)) {
                // ser2net holds the device for a moment after each probe's connection and
                // turns away a client meanwhile as one that found the line in use.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // SIGTERM to our own child.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    TempFolder folder_;
    int rawPort_;
    int rfc2217Port_;
    pid_t pid_ = -1;
};

}  // namespace kav::testing
