#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kav::testing {

// A serial device server of the tests' own on a loopback port, speaking just enough Telnet and
// RFC 2217 for a client's open: it agrees to every option and answers each line setting, with
// the value asked for, or with another speed than the one asked for (a server that will not
// take the speed). No serial line behind it: requests get no reply.
class Rfc2217Stub {
public:
    explicit Rfc2217Stub(bool answersAnotherSpeed)
        : changesSpeed_(answersAnotherSpeed),
          listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    Rfc2217Stub(const Rfc2217Stub&) = delete;
    Rfc2217Stub& operator=(const Rfc2217Stub&) = delete;
    ~Rfc2217Stub() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }

    std::string url() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }

private:
    static constexpr std::uint8_t iac = 255, sb = 250, se = 240, will = 251, doOption = 253;
    static constexpr std::uint8_t comPortOption = 44, setBaudRate = 1, serverOffset = 100;

    // Waits up to 50 ms for `fd` to be readable; false when stopped or not readable.
    bool readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        return !stop_ && ::poll(&p, 1, 50) > 0;
    }

    void serve() {
        while (!stop_) {
            if (!readable(listener_)) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            talk(client);
            ::close(client);
        }
    }

    void talk(int client) {
        std::vector<std::uint8_t> in;
        while (!stop_) {
            if (!readable(client)) continue;
            std::uint8_t buffer[256];
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) return;
            in.insert(in.end(), buffer, buffer + n);
            answer(client, in);
        }
    }

    // Takes the whole commands off the front of `in`, answering each.
    void answer(int client, std::vector<std::uint8_t>& in) {
        std::size_t at = 0;
        while (at < in.size()) {
            if (in[at] != iac) {
                ++at;
                continue;
            }
            if (at + 2 >= in.size()) break;
            const std::uint8_t command = in[at + 1];
            if (command == will || command == doOption) {
                send(client, {iac, static_cast<std::uint8_t>(command == will ? doOption : will),
                              in[at + 2]});
                at += 3;
                continue;
            }
            if (command != sb) {
                at += 2;
                continue;
            }
            std::size_t end = at + 2;
            while (end + 1 < in.size() && !(in[end] == iac && in[end + 1] == se)) ++end;
            if (end + 1 >= in.size()) break;
            std::vector<std::uint8_t> body(in.begin() + static_cast<std::ptrdiff_t>(at) + 2,
                                           in.begin() + static_cast<std::ptrdiff_t>(end));
            if (body.size() >= 2 && body[0] == comPortOption) {
                if (changesSpeed_ && body[1] == setBaudRate && body.size() == 6) {
                    body[4] ^= 0x01;  // 9600 (0x2580) is answered as 9856, 19200 likewise
                }
                body[1] = static_cast<std::uint8_t>(body[1] + serverOffset);
                std::vector<std::uint8_t> reply{iac, sb};
                reply.insert(reply.end(), body.begin(), body.end());
                reply.insert(reply.end(), {iac, se});
                send(client, reply);
            }
            at = end + 2;
        }
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
    }

    static void send(int client, const std::vector<std::uint8_t>& bytes) {
        [[maybe_unused]] const ssize_t n =
            ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    bool changesSpeed_;
    int listener_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace kav::testing
