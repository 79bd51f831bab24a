#include "cli/publish_options.h"

#include <charconv>

#include "cli/mqtt_messages.h"
#include "cli/subcommand.h"

namespace kav::cli {

const char* const publishUsage =
    R"USAGE(
Publishing (see also the README's "Sending live values to MQTT and Prometheus"):
  --mqtt URL        publish to the MQTT broker at mqtt://HOST[:PORT] (1883) or
                    mqtts://HOST[:PORT] (TLS, 8883, checked against the system's CA store)
  --mqtt-ca FILE    check an mqtts:// broker against this CA certificate instead
  --mqtt-user NAME  log in as NAME; the password comes from --mqtt-password-file FILE
                    (readable by its owner only) or the environment variable
                    KAVCTL_MQTT_PASSWORD, never from the command line
  --mqtt-topic PREFIX
                    the topics' prefix (default: kav/<host name>/<COMn or device name>):
                    PREFIX/status online/offline (retained, offline also as the last will),
                    PREFIX/ADDRESS/availability online/offline (retained),
                    PREFIX/ADDRESS/state the --json object with a "sequence" number,
                    PREFIX/lost how many states the full queue dropped; all at QoS 1
  --mqtt-queue N    states kept in memory while the broker is away, delivered in order
                    once it is back; when full, the oldest go first (default 18000, an
                    hour of the 200 ms ticks)
)USAGE";

namespace {

std::optional<std::size_t> count(const std::string& text) {
    std::size_t n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace

bool takePublishOption(const std::vector<std::string>& args, std::size_t& i, PublishOptions& o,
                       std::string& error) {
    std::string v;
    bool missing = false;
    const std::string arg = args[i];
    auto needs = [&](const std::string& what) {
        error = missing ? arg + " needs a value" : arg + " must be " + what + ", not \"" + v + "\"";
    };
    if (takeValue(args, i, "--mqtt", v, missing)) {
        std::string why;
        if (!missing) o.broker = parseBrokerUrl(v, why);
        if (missing || !o.broker) {
            error = missing ? arg + " needs a value"
                            : arg + " \"" + v + "\" " + why + " (mqtt://HOST[:PORT] or mqtts://)";
        }
    } else if (takeValue(args, i, "--mqtt-ca", v, missing)) {
        if (missing || v.empty()) needs("a file");
        o.caFile = v;
    } else if (takeValue(args, i, "--mqtt-user", v, missing)) {
        if (missing || v.empty()) needs("a user name");
        o.user = v;
    } else if (takeValue(args, i, "--mqtt-password-file", v, missing)) {
        if (missing || v.empty()) needs("a file");
        o.passwordFile = v;
    } else if (takeValue(args, i, "--mqtt-topic", v, missing)) {
        const std::string why = missing ? std::string() : topicPrefixError(v);
        if (missing || !why.empty()) {
            error = missing ? arg + " needs a value" : arg + " \"" + v + "\" " + why;
        }
        o.topicPrefix = v;
    } else if (takeValue(args, i, "--mqtt-queue", v, missing)) {
        o.queueLength = count(v);
        if (missing || !o.queueLength || *o.queueLength == 0 || *o.queueLength > 10000000) {
            needs("a number of states 1..10000000");
        }
    } else {
        return false;
    }
    return true;
}

std::string checkPublishOptions(const PublishOptions& o) {
    const bool mqttDetail = o.caFile || o.user || o.passwordFile || o.topicPrefix || o.queueLength;
    if (!o.broker && mqttDetail) return "the --mqtt-... options belong to --mqtt";
    if (o.caFile && !o.broker->tls) return "--mqtt-ca belongs to an mqtts:// broker";
    if (o.passwordFile && !o.user) return "--mqtt-password-file needs --mqtt-user";
    return {};
}

}  // namespace kav::cli
