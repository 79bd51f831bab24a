#include "cli/metrics_server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>
#include <cstring>

namespace kav::cli {

namespace {

constexpr const char* textFormat = "text/plain; version=0.0.4; charset=utf-8";

}  // namespace

MetricsServer::MetricsServer() : server_(std::make_unique<httplib::Server>()) {
    // One worker: a scrape is one copy of a string.
    server_->new_task_queue = [] { return new httplib::ThreadPool(1); };
    // Not the library's SO_REUSEPORT: a second listener on the port is refused, not handed
    // half of the scrapes.
    server_->set_socket_options([](int fd) {
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_->Get("/metrics", [this](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "GET") {
            response.status = 404;
            return;
        }
        std::string text;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            text = text_;
        }
        response.set_content(text, textFormat);
    });
}

MetricsServer::~MetricsServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

bool MetricsServer::start(const MetricsAddress& address, std::string& error) {
    if (!server_->bind_to_port(address.host, address.port)) {
        error = "cannot listen on " + address.host + ":" + std::to_string(address.port) + ": " +
                std::strerror(errno);
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the listening began would be missed, and the join would wait for ever.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void MetricsServer::publish(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = std::move(text);
}

}  // namespace kav::cli
