#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/broker_url.h"
#include "cli/metrics_address.h"
#include "cli/metrics_text.h"
#include "cli/monitor_options.h"
#include "cli/mqtt_messages.h"
#include "cli/mqtt_outbox.h"

// The publishing's decisions, without a broker (tests/broker has them against one).
namespace kav::cli {
namespace {

using Strings = std::vector<std::string>;

TEST(KavctlPublishOptions, BrokerUrlsAreTakenStrictly) {
    struct Case {
        const char* text;
        std::optional<std::string> uri;  // none: refused
    };
    const Case cases[] = {
        {"mqtt://broker.plant", "tcp://broker.plant:1883"},
        {"mqtts://broker.plant", "ssl://broker.plant:8883"},
        {"mqtt://127.0.0.1:1884", "tcp://127.0.0.1:1884"},
        {"mqtts://[::1]:8884", "ssl://[::1]:8884"},
        {"mqtt://[::1]", "tcp://[::1]:1883"},
        {"tcp://broker.plant", std::nullopt},
        {"MQTT://broker.plant", std::nullopt},
        {"mqtt://", std::nullopt},
        {"mqtt://:1883", std::nullopt},
        {"mqtt://broker:", std::nullopt},
        {"mqtt://broker:0", std::nullopt},
        {"mqtt://broker:65536", std::nullopt},
        {"mqtt://broker:+1883", std::nullopt},
        {"mqtt://broker:1883x", std::nullopt},
        {"mqtt://user:secret@broker", std::nullopt},
        {"mqtt://broker/topic", std::nullopt},
        {"mqtt://broker?x=1", std::nullopt},
        {"mqtt://bro ker", std::nullopt},
        {"mqtt://[::1", std::nullopt},
        {"mqtt://[]:1883", std::nullopt},
        {"mqtt://[::1]x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<BrokerUrl> url = parseBrokerUrl(c.text, error);
        ASSERT_EQ(url.has_value(), c.uri.has_value()) << error;
        if (url) {
            EXPECT_EQ(url->clientUri(), *c.uri);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(KavctlPublishOptions, OptionsAgreeOrSayWhy) {
    struct Case {
        Strings args;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--mqtt", "mqtt://b", "--mqtt-user", "plant", "--mqtt-password-file", "/p",
          "--mqtt-topic", "site/line3", "--mqtt-queue", "100"},
         ""},
        {{"--mqtt", "mqtts://b", "--mqtt-ca", "/ca.pem"}, ""},
        {{"--mqtt", "mqtt://b", "--mqtt-ca", "/ca.pem"}, "--mqtt-ca belongs to an mqtts:// broker"},
        {{"--mqtt-user", "plant"}, "the --mqtt-... options belong to --mqtt"},
        {{"--mqtt", "mqtt://b", "--mqtt-password-file", "/p"},
         "--mqtt-password-file needs --mqtt-user"},
        {{"--mqtt", "mqtt://b", "--mqtt-queue", "0"}, "--mqtt-queue must be a number of states"},
        {{"--mqtt", "mqtt://b", "--mqtt-topic", "kav/+/x"}, "may not hold the wildcards"},
        {{"--mqtt", "ftp://b"}, "must start with mqtt:// or mqtts://"},
        {{"--mqtt"}, "--mqtt needs a value"},
        {{"--mqtt", "mqtt://b", "--mqtt-password", "x"}, "monitor does not take --mqtt-password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Strings args{"monitor"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        MonitorOptions options;
        const std::string error = parseMonitorOptions(args, options);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(KavctlPublishOptions, MetricsListenOnTheLoopbackUnlessAnAddressIsGiven) {
    const std::pair<const char*, const char*> cases[] = {
        {"9464", "127.0.0.1:9464"}, {"127.0.0.2:9464", "127.0.0.2:9464"}, {"[::1]:9464", "::1:9464"},
        {"", nullptr},          {"0", nullptr},        {"65536", nullptr},
        {"host:9464", nullptr}, {"::1:9464", nullptr}, {"[::1]", nullptr},
        {"1.2.3.4:", nullptr},  {":9464", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        const std::optional<MetricsAddress> address = parseMetricsAddress(text, error);
        ASSERT_EQ(address.has_value(), expected != nullptr) << error;
        if (address) {
            EXPECT_EQ(address->host + ":" + std::to_string(address->port), expected);
        }
    }
}

TEST(KavctlPublishMetrics, LabelValuesEscapeWhatTheFormatWants) {
    EXPECT_EQ(labelValue("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(labelValue("a\"b\\c\nd"), "a\\\"b\\\\c\\nd");
}

TEST(KavctlPublishTopics, ThePrefixNamesHostAndLineAndRefusesWhatNoTopicMayHold) {
    EXPECT_EQ(defaultTopicPrefix("plant-pc", "COM3"), "kav/plant-pc/COM3");
    EXPECT_EQ(defaultTopicPrefix("plant-pc", "/dev/serial/by-id/usb-A+B#1"),
              "kav/plant-pc/usb-A_B_1");
    EXPECT_EQ(defaultTopicPrefix("$host", ""), "kav/_host/_");
    for (const char* good : {"kav", "site/hall 2/line3"}) EXPECT_EQ(topicPrefixError(good), "");
    for (const char* bad : {"", "kav/#", "kav/+/x", "$SYS/kav", "/kav", "kav/", "kav//x"}) {
        EXPECT_NE(topicPrefixError(bad), "") << bad;
    }
}

TEST(KavctlPublishMessages, AvailabilityIsSentWhenItChangesAndStatesAreNumberedPerRegulator) {
    MqttMessages messages("p");
    monitor::WatchedRegulator one{1, {}};
    one.startAnswered = true;
    monitor::WatchedRegulator two{2, {}};
    const WallTime time{2026, 12, 15, 21, 30, 0, 0, 9 * 3600};

    auto topics = [](const std::vector<MqttMessage>& ms) {
        Strings out;
        for (const MqttMessage& m : ms) out.push_back(m.topic + "=" + (m.retained ? "R:" : "") +
                                                      (m.topic.find("state") != std::string::npos
                                                           ? std::string("state")
                                                           : m.payload));
        return out;
    };
    EXPECT_EQ(topics(messages.identified(one)), (Strings{"p/1/availability=R:online"}));
    EXPECT_EQ(topics(messages.identified(two)), (Strings{"p/2/availability=R:offline"}));
    EXPECT_EQ(topics(messages.cycleCompleted(one, time)), (Strings{"p/1/state=state"}));
    one.state.contactLost = true;
    EXPECT_EQ(topics(messages.cycleCompleted(one, time)),
              (Strings{"p/1/availability=R:offline", "p/1/state=state"}));
    one.state.contactLost = false;
    const std::vector<MqttMessage> third = messages.cycleCompleted(one, time);
    EXPECT_EQ(topics(third), (Strings{"p/1/availability=R:online", "p/1/state=state"}));
    EXPECT_NE(third.back().payload.find("\"sequence\":3"), std::string::npos);
    EXPECT_NE(messages.cycleCompleted(two, time).back().payload.find("\"sequence\":1"),
              std::string::npos);
    EXPECT_EQ(topics(messages.lineLost({one, two})), (Strings{"p/1/availability=R:offline"}));
    EXPECT_EQ(topics({messages.status(false)}), (Strings{"p/status=R:offline"}));
}

TEST(KavctlPublishOutbox, AFullOutboxDropsTheOldestStatesAndKeepsTheLatestRetained) {
    MqttOutbox outbox(2);
    outbox.push({"p/1/availability", "online", true});
    outbox.push({"p/1/state", "s1", false});
    const std::optional<MqttOutbox::Entry> inFlight = outbox.front();
    outbox.push({"p/1/state", "s2", false});
    outbox.push({"p/1/state", "s3", false});  // drops s1
    outbox.push({"p/1/availability", "offline", true});  // replaces online
    EXPECT_EQ(outbox.takeDropped(), 1u);
    EXPECT_EQ(outbox.takeDropped(), 0u);
    ASSERT_TRUE(inFlight);
    outbox.delivered(inFlight->id);  // it was replaced meanwhile: nothing more goes
    Strings order;
    while (const std::optional<MqttOutbox::Entry> e = outbox.front()) {
        order.push_back(e->message.payload);
        outbox.delivered(e->id);
    }
    EXPECT_EQ(order, (Strings{"s2", "s3", "offline"}));
    EXPECT_EQ(outbox.droppedTotal(), 1u);
    for (int i = 0; i < 5; ++i) outbox.push({"p/1/state", "s", false});
    EXPECT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox.takeDropped(), 3u);
}

}  // namespace
}  // namespace kav::cli
