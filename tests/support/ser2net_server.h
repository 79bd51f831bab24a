#pragma once

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "loopback_server.h"
#include "temp_folder.h"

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

    std::string rawUrl() const { return "tcp://127.0.0.1:" + std::to_string(rawPort_); }
    std::string rfc2217Url() const { return "rfc2217://127.0.0.1:" + std::to_string(rfc2217Port_); }
    // The raw accepter named as if it spoke RFC 2217: it never confirms a setting.
    std::string rfc2217AtRawUrl() const {
        return "rfc2217://127.0.0.1:" + std::to_string(rawPort_);
    }

    int rawPort() const { return rawPort_; }
    int rfc2217Port() const { return rfc2217Port_; }

    // ser2net lets the device go a moment after a client left; until then a client of the other
    // accepter finds it in use.
    static void letTheDeviceGo() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

    // Returns once both accepters take connections (false when not within a bound). Again after
    // stop(): the same ports, as a restarted server.
    bool start() {
        if (!process_.start({"/usr/sbin/ser2net", "-n", "-c", folder_.path() + "/ser2net.yaml",
                             "-P", folder_.path() + "/ser2net.pid"},
                            {rawPort_, rfc2217Port_})) {
            return false;
        }
        // ser2net holds the device for a moment after each probe's connection and turns away a
        // client meanwhile as one that found the line in use.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return true;
    }
    void stop() { process_.stop(); }

private:
    TempFolder folder_;
    int rawPort_;
    int rfc2217Port_;
    ServerProcess process_;
};

}  // namespace kav::testing
