/*
 * Looks for MQTT options that contradict each other and returns the text for the first clash
 * found.
 */
#include "cli/publish_options.h"


namespace kav::cli {

std::string checkPublishOptions(const PublishOptions& o) {
    const bool mqttDetail = o.caFile || o.user || o.passwordFile || o.topicPrefix || o.queueLength;
    if (!o.broker && mqttDetail) return "the --mqtt-... options belong to --mqtt";
    // `caFile` without a broker has already returned above, so `o.broker` holds a value when it is
    // read here.
    if (o.caFile && !o.broker->tls) return "--mqtt-ca belongs to an mqtts:// broker";
    if (o.passwordFile && !o.user) return "--mqtt-password-file needs --mqtt-user";
    return {};
}

}  // namespace kav::cli
