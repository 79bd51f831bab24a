/*
 * Passes the monitor's events on to an MQTT publisher, a metrics server or both, as the options
 * ask. start() builds these parts and gives back null when it cannot; after that an event becomes
 * messages on the publisher's queue, followed by a fresh metrics page of the whole line. The end
 * of the run instead queues the last messages and waits a limited time for them to go out.
 */
#include "cli/monitor_publishing.h"

#include <unistd.h>

#include <cstdlib>

#include "cli/metrics_server.h"
#include "cli/metrics_text.h"
#include "cli/mqtt_messages.h"
#include "cli/mqtt_publisher.h"
#include "cli/paho_client.h"
#include "cli/secret_file.h"

namespace kav::cli {

namespace {

// An hour of the 200 ms ticks: no more than one state per tick is completed.
constexpr std::size_t defaultQueueLength = 18000;
// What a stop waits for the broker to take what is still queued.
constexpr std::chrono::seconds drainLimit{10};

std::string hostName() {
    // The zeroed array and the length one short of it keep the name terminated even when
    // gethostname cuts it.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

}  // namespace

std::unique_ptr<MonitorPublishing> MonitorPublishing::start(const PublishOptions& options,
                                                            const std::string& lineName, Log log,
                                                            std::string& error) {
    // Null with `error` untouched means that nothing was to be published; a failure is null too,
    // so the caller has to look at both.
    if (!options.broker && !options.metrics) return nullptr;
    std::unique_ptr<MonitorPublishing> p(new MonitorPublishing);
    p->lineName_ = lineName;
    if (options.metrics) {
        p->metrics_ = std::make_unique<MetricsServer>();
        if (!p->metrics_->start(*options.metrics, error)) return nullptr;
        p->showMetrics({});
    }
    if (!options.broker) return p;
    // The process id keeps two kavctl on one host apart: a broker closes the older session when a
    // second client arrives with the same id.
    BrokerLogin login{*options.broker, options.caFile, options.user, std::nullopt,
                      "kavctl-" + hostName() + "-" + std::to_string(::getpid())};
    // A password file goes before the environment variable, which counts only when a user is named
    // as well.
    if (options.passwordFile) {
        login.password = readSecretFile(*options.passwordFile, error);
        if (!login.password) return nullptr;
    } else if (const char* password = std::getenv(passwordVariable); password && options.user) {
        login.password = password;
    }
    const std::string prefix =
        options.topicPrefix.value_or(defaultTopicPrefix(hostName(), lineName));
    p->messages_ = std::make_unique<MqttMessages>(prefix);
    p->client_ = std::make_unique<PahoClient>(std::move(login));
    // The publisher works on the client by reference, so the client is made first. Being the later
    // member, the publisher is also destroyed first, which ends its thread while the client still
    // exists.
    p->publisher_ = std::make_unique<MqttPublisher>(
        *p->client_, p->messages_->status(true), p->messages_->status(false),
        options.queueLength.value_or(defaultQueueLength), std::move(log), systemWallTime, prefix);
    return p;
}

MonitorPublishing::~MonitorPublishing() = default;

void MonitorPublishing::showMetrics(const std::vector<monitor::WatchedRegulator>& regulators) {
    if (metrics_) metrics_->publish(metricsText(regulators, lineName_));
}

void MonitorPublishing::identified(const monitor::WatchedRegulator& r,
                                   const std::vector<monitor::WatchedRegulator>& regulators) {
    if (publisher_) publisher_->post(messages_->identified(r));
    showMetrics(regulators);
}

void MonitorPublishing::cycleCompleted(const monitor::WatchedRegulator& r, const WallTime& time,
                                       const std::vector<monitor::WatchedRegulator>& regulators) {
    if (publisher_) publisher_->post(messages_->cycleCompleted(r, time));
    showMetrics(regulators);
}

void MonitorPublishing::lineLost(const std::vector<monitor::WatchedRegulator>& regulators) {
    if (publisher_) publisher_->post(messages_->lineLost(regulators));
    showMetrics(regulators);
}

void MonitorPublishing::ended(const std::vector<monitor::WatchedRegulator>& regulators) {
    if (publisher_) publisher_->finish(messages_->ended(regulators), drainLimit);
}

}  // namespace kav::cli
