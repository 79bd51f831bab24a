#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cli/metrics_address.h"

namespace httplib {
class Server;
}

namespace kav::cli {

// GET /metrics over HTTP on a thread of its own, answering with the text last handed over;
// anything else gets 404. The monitor's thread only swaps the text under a mutex, so a slow
// scraper never holds up the polling.
class MetricsServer {
public:
    MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;
    ~MetricsServer();

    // Binds and starts serving; false with `error` when the address cannot be had.
    bool start(const MetricsAddress& address, std::string& error);
    void publish(std::string text);

private:
    std::unique_ptr<httplib::Server> server_;
    std::mutex mutex_;
    std::string text_;
    std::thread thread_;
};

}  // namespace kav::cli
