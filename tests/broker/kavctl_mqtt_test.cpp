/*
 * Runs the monitor command against a scripted line and a mosquitto broker, and compares what a
 * subscriber received with the JSON lines the command printed. Line time costs next to no real
 * time, so the tests steer the run from a hook on the printed lines: there they wait for
 * deliveries and stop or start the broker. States carry a sequence number that starts at 1 for
 * each regulator, and the checks on gaps, repeats and order rest on it. The TLS tests build on the
 * same fixture; the last test spawns the program itself and ends it with a signal.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "broker/mqtt_subscriber.h"
#include "cli/complaints.h"
#include "cli/kavctl.h"
#include "cli/monitor_command.h"
#include "link/transactions.h"
#include "support/mosquitto_broker.h"
#include "support/scripted_port.h"
#include "support/scripted_regulators.h"
#include "support/sim_fixture.h"
#include "support/temp_folder.h"
#include "support/test_certificates.h"
#include "support/text_lines.h"

// kavctl monitor publishing to a real mosquitto on the loopback: the line is scripted and runs
// in its own time, the broker and the publisher in real time.
namespace kav::cli {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using testing::Received;

// Below it come <address>/state, <address>/availability, status and lost.
constexpr const char* prefix = "kav/test/line";

// Calls `onLine` with the count of lines so far each time one is complete.
class LineHook : public std::streambuf {
public:
    std::function<void(int)> onLine;
    std::string text;

protected:
    // With no put area the characters arrive here one by one. The text is extended before the
    // call, so the hook finds its own line complete in it, and the run waits inside the write
    // until the hook returns.
    int overflow(int c) override {
        if (c == traits_type::eof()) return c;
        text += static_cast<char>(c);
        if (c == '\n' && onLine) onLine(++lines_);
        return c;
    }

private:
    int lines_ = 0;
};

// In the order of arrival, which the sequence checks depend on. A payload that is not JSON throws
// and fails the test.
std::vector<nlohmann::json> statesOf(const std::vector<Received>& received, int address) {
    std::vector<nlohmann::json> states;
    const std::string topic = std::string(prefix) + "/" + std::to_string(address) + "/state";
    for (const Received& r : received) {
        if (r.topic == topic) states.push_back(nlohmann::json::parse(r.payload));
    }
    return states;
}

// The leaf is the whole topic after the prefix, so "1/availability" matches regulator 1 alone.
std::vector<std::string> payloadsOn(const std::vector<Received>& received,
                                    const std::string& leaf) {
    std::vector<std::string> payloads;
    for (const Received& r : received) {
        if (r.topic == std::string(prefix) + "/" + leaf) payloads.push_back(r.payload);
    }
    return payloads;
}

std::vector<std::uint64_t> sequencesOf(const std::vector<nlohmann::json>& states) {
    std::vector<std::uint64_t> numbers;
    for (const nlohmann::json& s : states) numbers.push_back(s["sequence"]);
    return numbers;
}

// The sequence of an unbroken delivery: oneTo(3) is 1, 2, 3, and oneTo(0) is empty, so callers
// check separately that there was something to compare.
std::vector<std::uint64_t> oneTo(std::uint64_t n) {
    std::vector<std::uint64_t> numbers;
    for (std::uint64_t i = 1; i <= n; ++i) numbers.push_back(i);
    return numbers;
}

class KavctlMqttTest : public ::testing::Test {
protected:
    // Regulator 1 answers, 2 refuses 0110 and is recognised as a KAV30, and 3 is silent. Which of
    // them a run polls is up to its --address.
    KavctlMqttTest() {
        regulators.attach(port.line);
        regulators.devices[1].values = {{"0110", 40}, {"0100", 640}};
        regulators.devices[2].errors = {"0110"};
        regulators.devices[2].values = {{"0119", link::kav30Characters}, {"0100", 123}};
        regulators.devices[3].silent = true;
    }
    // kavctl monitor with these arguments, its --json lines counted by `hook`.
    int run(Strings args) {
        // The common arguments go in front of the test's own, as the options before the command's
        // name have to precede it.
        args.insert(args.begin(), {"--shared-folder", folder.path(), "monitor", "--json",
                                   "--mqtt-topic", prefix});
        MonitorDeps deps{port, time,       systemWallTime, false, {}, {},
                         [this](const std::string& line) {
                             // Tests and hooks read the log through logText while a run may still
                             // be adding to it, so both sides take the mutex.
                             std::lock_guard<std::mutex> lock(logMutex);
                             log += line + "\n";
                         }};
        // The hook outlives this stream: in a test with several runs its text and its line count
        // go on from one run to the next.
        std::ostream out(&hook);
        Complaints complaints(err);
        return runMonitor(args, out, complaints, err, deps);
    }
    // Returns a copy, so the caller can search it without holding the lock.
    std::string logText() {
        std::lock_guard<std::mutex> lock(logMutex);
        return log;
    }

    testing::TempFolder folder;
    testing::ScriptedPort port;
    testing::ScriptedRegulators regulators;
    // Built from port.line, so port has to be declared before it.
    testing::LineSessionTime time{port.line};
    LineHook hook;
    // Collects over all runs of a test; one that checks a single run's messages clears it first.
    std::ostringstream err;
    std::mutex logMutex;
    std::string log;
};

TEST_F(KavctlMqttTest, StatesAvailabilityAndStatusArriveAndAreRetained) {
    testing::MosquittoBroker broker;
    ASSERT_TRUE(broker.start());
    // Connected before the run starts, so that the first status and the first states are seen
    // live.
    testing::MqttSubscriber subscriber(broker.port(), std::string(prefix) + "/#");
    ASSERT_TRUE(subscriber.connected());
    // In step with the broker, as a run in real time is: each state arrives before the next.
    hook.onLine = [&](int line) {
        subscriber.waitFor([&](const std::vector<Received>& r) {
            return statesOf(r, 1).size() + statesOf(r, 2).size() + statesOf(r, 3).size() >=
                   static_cast<std::size_t>(line);
        });
    };

    ASSERT_EQ(run({"--address", "1-3", "--duration", "20s", "--mqtt", broker.url()}), exitSuccess)
        << err.str();
    // The first status is the online of the start, the second the offline of the stop, after which
    // the record is complete.
    ASSERT_TRUE(subscriber.waitFor([](const std::vector<Received>& r) {
        return payloadsOn(r, "status").size() >= 2;
    })) << logText();
    const std::vector<Received> received = subscriber.received();

    // Each --json line is a state of its regulator, the same object and its sequence number.
    std::map<int, std::vector<nlohmann::json>> lines;
    // The lines of the three regulators are mixed, while each has a topic of its own. Grouped by
    // address, the i-th line belongs to the i-th state.
    for (const std::string& line : testing::linesOf(hook.text)) {
        const auto json = nlohmann::json::parse(line);
        lines[json["address"]].push_back(json);
    }
    for (int address : {1, 2, 3}) {
        SCOPED_TRACE(address);
        std::vector<nlohmann::json> states = statesOf(received, address);
        // An ASSERT, as the loop below uses the same index for both lists.
        ASSERT_EQ(states.size(), lines[address].size());
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(sequencesOf(states), oneTo(states.size()));
        for (std::size_t i = 0; i < states.size(); ++i) {
            // The number is in the published state but not in the printed line. It has been
            // checked just above and has to go before the two objects can be equal.
            states[i].erase("sequence");
            EXPECT_EQ(states[i], lines[address][i]);
        }
    }
    EXPECT_EQ(statesOf(received, 1).back()["rows"]["output"]["value"], 640);
    EXPECT_EQ(statesOf(received, 2).back()["model"], "KAV30");
    // Regulator 1 answered and went offline with the end of the run; 3 gave no answer, so its
    // single message is the offline.
    EXPECT_EQ(payloadsOn(received, "1/availability"), (Strings{"online", "offline"}));
    EXPECT_EQ(payloadsOn(received, "3/availability"), (Strings{"offline"}));
    EXPECT_EQ(payloadsOn(received, "status"), (Strings{"online", "offline"}));

    // A subscriber that comes later is told the last status and availabilities at once.
    testing::MqttSubscriber late(broker.port(), std::string(prefix) + "/#", "late", false);
    // Four messages: the status and the availability of three regulators.
    ASSERT_TRUE(late.waitFor([](const std::vector<Received>& r) { return r.size() >= 4; }));
    for (const Received& r : late.received()) {
        EXPECT_TRUE(r.retained) << r.topic;
        EXPECT_EQ(r.payload, "offline") << r.topic;
        // States are not among the retained messages. The text searched for does not occur in
        // "/status", so that topic passes.
        EXPECT_EQ(r.topic.find("/state"), std::string::npos);
    }
}

TEST_F(KavctlMqttTest, ABrokerRestartedMidRunGetsEveryStateOnceAndInOrder) {
    testing::MosquittoBroker broker;
    ASSERT_TRUE(broker.start());
    // The + stands for exactly one level, so only the states arrive and the plain count of
    // messages can be held against the count of lines.
    testing::MqttSubscriber subscriber(broker.port(), std::string(prefix) + "/+/state");
    ASSERT_TRUE(subscriber.connected());
    hook.onLine = [&](int line) {
        if (line == 4) {
            // Delivering, then the broker goes for a while and comes back.
            subscriber.waitFor([](const std::vector<Received>& r) { return r.size() >= 4; });
            // Acknowledgements settled first: one in flight makes QoS 1 deliver it again.
            std::this_thread::sleep_for(200ms);
            broker.stop();
        }
        if (line == 12) {
            std::this_thread::sleep_for(1500ms);
            ASSERT_TRUE(broker.start());
        }
    };
    ASSERT_EQ(run({"--address", "1,2", "--duration", "60s", "--mqtt", broker.url()}), exitSuccess)
        << err.str();
    const std::size_t lines = testing::linesOf(hook.text).size();
    ASSERT_GT(lines, 16u);
    ASSERT_TRUE(subscriber.waitFor(
        [&](const std::vector<Received>& r) { return r.size() >= lines; }))
        << logText();
    std::this_thread::sleep_for(200ms);  // anything twice would be here by now
    const std::vector<Received> received = subscriber.received();
    // The wait above is content with more than enough; only this equality shows a state delivered
    // twice.
    EXPECT_EQ(received.size(), lines);
    for (int address : {1, 2}) {
        const std::vector<std::uint64_t> sequences = sequencesOf(statesOf(received, address));
        // Numbers are counted per regulator, so the order is checked for each address on its own.
        EXPECT_EQ(sequences, oneTo(sequences.size())) << address;
    }
    EXPECT_NE(logText().find("mqtt: connected again"), std::string::npos) << logText();
}

TEST_F(KavctlMqttTest, AQueueTooSmallForTheGapLosesTheOldestAndSaysHowMany) {
    testing::MosquittoBroker broker;
    ASSERT_TRUE(broker.start());
    testing::MqttSubscriber subscriber(broker.port(), std::string(prefix) + "/#");
    ASSERT_TRUE(subscriber.connected());
    // In step with the broker but for lines 3..12, which wait for it.
    const auto delivered = [&](std::size_t states) {
        subscriber.waitFor(
            [&](const std::vector<Received>& r) { return statesOf(r, 1).size() >= states; });
    };
    hook.onLine = [&](int line) {
        // With one regulator the line's number is also the number of states sent so far.
        if (line <= 2) delivered(line);
        if (line == 2) {
            // Acknowledgements settled first: one in flight makes QoS 1 deliver it again.
            std::this_thread::sleep_for(200ms);
            broker.stop();
            std::this_thread::sleep_for(300ms);  // the publisher has seen it go
        }
        if (line == 12) {
            ASSERT_TRUE(broker.start());
        }
        if (line >= 12) delivered(line - 6);
    };
    // One regulator: lines 3..12 wait for the broker, which keeps the newest 4.
    ASSERT_EQ(run({"--address", "1", "--duration", "60s", "--mqtt", broker.url(), "--mqtt-queue",
                   "4"}),
              exitSuccess)
        << err.str();
    const std::size_t lines = testing::linesOf(hook.text).size();
    // One status more than in an unbroken run, as the broker is connected to twice. The last one
    // marks the end.
    ASSERT_TRUE(subscriber.waitFor([&](const std::vector<Received>& r) {
        return payloadsOn(r, "status").size() >= 3;
    })) << logText();
    const std::vector<Received> received = subscriber.received();
    // Ten states, 3 to 12, meet a queue of four. It keeps 9 to 12 and drops 3 to 8, so 9 follows
    // directly on 2.
    std::vector<std::uint64_t> expected{1, 2};
    for (std::uint64_t n = 9; n <= lines; ++n) expected.push_back(n);
    EXPECT_EQ(sequencesOf(statesOf(received, 1)), expected);
    const Strings notices = payloadsOn(received, "lost");
    // One notice for the whole gap, not one for each state dropped.
    ASSERT_EQ(notices.size(), 1u);
    const auto notice = nlohmann::json::parse(notices[0]);
    EXPECT_EQ(notice["lost"], 6);
    // Equal to the count of this gap because it is the only one in the run.
    EXPECT_EQ(notice["lost_total"], 6);
    // The notice comes before the first state after the gap.
    const auto notice_ = std::find_if(received.begin(), received.end(), [](const Received& r) {
        return r.topic == std::string(prefix) + "/lost";
    });
    // The search starts at the notice. Had none come, the range would be empty and the check below
    // would fail; had it come too early or too late, the next state would not be 9.
    const auto next = std::find_if(notice_, received.end(), [](const Received& r) {
        return r.topic == std::string(prefix) + "/1/state";
    });
    ASSERT_NE(next, received.end());
    EXPECT_EQ(nlohmann::json::parse(next->payload)["sequence"], 9);
    EXPECT_NE(logText().find("the oldest 6 states were dropped"), std::string::npos) << logText();
}

TEST_F(KavctlMqttTest, ABrokerAbsentAtStartGetsEverythingOnceItAppearsAndTheRecordIsWhole) {
    testing::MosquittoBroker broker;
    // Optional because it can only connect once the hook has started the broker.
    std::optional<testing::MqttSubscriber> subscriber;
    hook.onLine = [&](int line) {
        if (line == 1) {
            const auto giveUp = std::chrono::steady_clock::now() + 10s;
            while (logText().find("mqtt: cannot connect") == std::string::npos &&
                   std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(10ms);
            }
        }
        if (line != 5) return;
        ASSERT_TRUE(broker.start());
        subscriber.emplace(broker.port(), std::string(prefix) + "/#");
    };
    const std::string record = folder.file("rec.csv");
    ASSERT_EQ(run({"--address", "1", "--duration", "60s", "--record", record, "--interval", "10",
                   "--mqtt", broker.url()}),
              exitSuccess)
        << err.str();
    EXPECT_NE(logText().find("mqtt: cannot connect"), std::string::npos) << logText();
    // The record keeps its six rows although the broker was away for the first lines.
    EXPECT_EQ(testing::linesOf(testing::readText(record)).size(), 1u + 6u);  // header, 10..60 s
    ASSERT_TRUE(subscriber && subscriber->connected());
    const std::size_t lines = testing::linesOf(hook.text).size();
    ASSERT_TRUE(subscriber->waitFor([&](const std::vector<Received>& r) {
        return payloadsOn(r, "status").size() >= 2;
    })) << logText();
    // The states printed before the broker was there are included, starting from number 1.
    EXPECT_EQ(sequencesOf(statesOf(subscriber->received(), 1)), oneTo(lines));
    EXPECT_EQ(payloadsOn(subscriber->received(), "status"), (Strings{"online", "offline"}));
}

TEST_F(KavctlMqttTest, APasswordFileLetsTheUserInAndMustBeTheOwnersAlone) {
    testing::TempFolder secrets;
    const std::string brokerPasswords = secrets.file("passwd");
    // Makes the user known to the broker. The tool's exit status is checked, so a missing tool
    // fails here and not as a puzzling refusal later.
    ASSERT_EQ(std::system(("mosquitto_passwd -b -c " + brokerPasswords + " plant s3cret").c_str()),
              0);
    testing::MosquittoBroker broker(brokerPasswords);
    ASSERT_TRUE(broker.start());
    const std::string password = secrets.file("mqtt-password");
    // The file ends in a newline that is not part of the broker's password, so the login further
    // down also shows that the line end is left out.
    secrets.write("mqtt-password", "s3cret\n");
    // Readable by its group, by everyone, or both: refused before the run.
    for (const mode_t mode : {0640, 0604, 0644}) {
        // Printed in decimal: 0640 shows up as 416 in a failure.
        SCOPED_TRACE(mode);
        ::chmod(password.c_str(), mode);
        err.str("");
        // An unchanged count of requests after the run proves that it was refused before anything
        // went out on the line.
        const std::size_t requests = port.line.requests.size();
        EXPECT_EQ(run({"--address", "1", "--duration", "10s", "--mqtt", broker.url(), "--mqtt-user",
                       "plant", "--mqtt-password-file", password}),
                  exitUsage);
        EXPECT_EQ(port.line.requests.size(), requests);
        EXPECT_NE(err.str().find("readable by its owner only"), std::string::npos) << err.str();
        // The message may name the problem but must not show what is in the file.
        EXPECT_EQ(err.str().find("s3cret"), std::string::npos);
    }
    // Never on the command line: there is no option for it.
    err.str("");
    EXPECT_EQ(run({"--address", "1", "--mqtt", broker.url(), "--mqtt-user", "plant",
                   "--mqtt-password", "s3cret"}),
              exitUsage);
    // The complaint about the unknown option must not repeat the value given with it.
    EXPECT_EQ(err.str().find("s3cret"), std::string::npos) << err.str();

    ::chmod(password.c_str(), 0600);
    err.str("");
    // The same arguments as in the loop; only the mode of the file has changed.
    ASSERT_EQ(run({"--address", "1", "--duration", "10s", "--mqtt", broker.url(), "--mqtt-user",
                   "plant", "--mqtt-password-file", password}),
              exitSuccess)
        << err.str();
    EXPECT_NE(logText().find("mqtt: connected"), std::string::npos) << logText();
    EXPECT_EQ(logText().find("s3cret"), std::string::npos);

    // A wrong password from the environment: refused by the broker, said without the password,
    // and the monitoring goes on (the stop waits out its bound for the undelivered states).
    ::setenv("KAVCTL_MQTT_PASSWORD", "wr0ng-pa55", 1);
    err.str("");
    // The status is kept so that the variable is unset before anything is checked and does not
    // reach later tests in this process.
    const int status = run({"--address", "1", "--duration", "10s", "--mqtt", broker.url(),
                            "--mqtt-user", "plant"});
    ::unsetenv("KAVCTL_MQTT_PASSWORD");
    EXPECT_EQ(status, exitSuccess) << err.str();
    EXPECT_NE(logText().find("mqtt: cannot connect"), std::string::npos) << logText();
    EXPECT_NE(logText().find("not delivered"), std::string::npos) << logText();
    // Looks through both outputs, since the refusal is logged while the command's own complaints
    // go to err.
    EXPECT_EQ((logText() + err.str()).find("wr0ng-pa55"), std::string::npos);
}

// mqtts:// with --mqtt-ca: the states reach the broker when its certificate is one that CA
// signed for the host in the URL; any other is refused, said with the reason, and the
// monitoring goes on. The subscriber listens on the plain port: what it gets went through TLS.
// (Each refusal waits out the stop's bound for the undelivered states, so one test each.)
class KavctlMqttTlsTest : public KavctlMqttTest {
protected:
    // The CA "plant" signs both of the broker's certificates, one for the address the tests
    // connect to and one for another host. "other" signs neither and serves only as the wrong CA
    // to check against.
    void SetUp() override {
        ASSERT_TRUE(certificates.makeCa("plant"));
        ASSERT_TRUE(certificates.makeCa("other"));
        ASSERT_TRUE(certificates.issue("plant", "broker", "127.0.0.1"));
        ASSERT_TRUE(certificates.issue("plant", "elsewhere", "broker.elsewhere.example"));
        broker.emplace(std::string(),
                       std::vector{certificates.listener("broker"),
                                   certificates.listener("elsewhere")});
        ASSERT_TRUE(broker->start());
        subscriber.emplace(broker->port(), std::string(prefix) + "/#");
        ASSERT_TRUE(subscriber->connected());
    }
    // The states printed, after a run over the TLS listener with the CA named.
    std::size_t runOver(std::size_t listener, const std::string& ca) {
        // Success is expected whether or not the broker's certificate is accepted, because a
        // failed connection does not end the monitoring.
        EXPECT_EQ(run({"--address", "1", "--duration", "10s", "--mqtt", broker->tlsUrl(listener),
                       "--mqtt-ca", certificates.certificate(ca)}),
                  exitSuccess)
            << err.str();
        // Counts printed lines, not delivered states, so it shows that the regulator was polled
        // even when nothing reached the broker.
        return testing::linesOf(hook.text).size();
    }
    // Takes the reason the log must give. It also demands that no connection was ever reported and
    // that, after a moment for stragglers, no state has arrived.
    void expectRefused(const std::string& said) {
        EXPECT_NE(logText().find("mqtt: cannot connect: ssl://127.0.0.1:"), std::string::npos)
            << logText();
        EXPECT_NE(logText().find(said), std::string::npos) << logText();
        EXPECT_EQ(logText().find("mqtt: connected"), std::string::npos) << logText();
        std::this_thread::sleep_for(200ms);
        EXPECT_TRUE(statesOf(subscriber->received(), 1).empty());
    }

    // Members are destroyed in reverse order: the subscriber goes first, then the broker, and the
    // certificates its listeners use go last.
    testing::TestCertificates certificates;
    std::optional<testing::MosquittoBroker> broker;
    std::optional<testing::MqttSubscriber> subscriber;
};

TEST_F(KavctlMqttTlsTest, ACertificateTheGivenCaSignedForTheHostGetsTheStates) {
    const std::size_t lines = runOver(0, "plant");
    // Rules out an empty run, for which the comparison with oneTo below would hold trivially.
    ASSERT_GT(lines, 2u);
    EXPECT_NE(logText().find("mqtt: connected"), std::string::npos) << logText();
    ASSERT_TRUE(subscriber->waitFor(
        [&](const std::vector<Received>& r) { return statesOf(r, 1).size() >= lines; }))
        << logText();
    EXPECT_EQ(sequencesOf(statesOf(subscriber->received(), 1)), oneTo(lines));
}

TEST_F(KavctlMqttTlsTest, ACertificateAnotherCaSignedIsRefusedWithTheReasonAndMonitoringGoesOn) {
    EXPECT_GT(runOver(0, "other"), 2u);
    // The log names the CA that was checked against, so a wrong --mqtt-ca can be told from a wrong
    // certificate at the broker.
    expectRefused("certificate verify failed (checked against " +
                  certificates.certificate("other") + ")");
}

TEST_F(KavctlMqttTlsTest, ACertificateTheCaSignedForAnotherHostIsRefusedAndMonitoringGoesOn) {
    // The CA is the right one here; only the host in the certificate differs from the one in the
    // URL.
    EXPECT_GT(runOver(1, "plant"), 2u);
    expectRefused("TCP/TLS connect failure");
}

// The real kavctl against a simulated line on a pty: SIGTERM, as a service manager stops it,
// ends the run with kavctl and the regulator offline; a kavctl killed outright leaves its last
// will to say so.
TEST(KavctlMqttProcess, SigtermSaysOfflineAndAKilledOneLeavesItsLastWill) {
    // Line, broker and subscriber are made anew for each signal, so one pass does not see the
    // messages of the other.
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        testing::InProcessLine sim({{model::DeviceModel::KAV30, 0, 1}});
        ASSERT_TRUE(sim.started()) << sim.error();
        testing::MosquittoBroker broker;
        ASSERT_TRUE(broker.start());
        testing::MqttSubscriber subscriber(broker.port(), "kav/process/#");
        ASSERT_TRUE(subscriber.connected());
        // No --duration is given, so it is the signal that ends the run.
        Strings args{KAVCTL_PATH, "--shared-folder", sim.sharedFolder(), "monitor", "--port", "1",
                     "--address", "1", "--json", "--timeout", "200", "--mqtt", broker.url(),
                     "--mqtt-topic", "kav/process"};
        // posix_spawn wants an array of writable strings that ends in a null pointer. The pointers
        // lead into args, which must stay unchanged until the process is started.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's output is of no interest here; what it does is seen through the broker.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        // Returns the error number itself and not -1, so 0 is the only success.
        ASSERT_EQ(::posix_spawn(&pid, KAVCTL_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        // A first state shows that kavctl is connected and polling, so the signal meets a running
        // monitor. The result is only asserted after the child has been signalled and waited for;
        // an early return would leave it running.
        const bool stated = subscriber.waitFor([](const std::vector<Received>& r) {
            return std::any_of(r.begin(), r.end(), [](const Received& m) {
                return m.topic == "kav/process/1/state";
            });
        });
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(stated);
        // SIGTERM is handled and leads to a normal exit. SIGKILL cannot be caught, so there is no
        // exit status to check.
        if (signal == SIGTERM) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), exitSuccess);
        }
        // After SIGTERM kavctl publishes this itself; after SIGKILL the broker does, from the
        // will, when the connection breaks.
        ASSERT_TRUE(subscriber.waitFor([](const std::vector<Received>& r) {
            return std::any_of(r.begin(), r.end(), [](const Received& m) {
                return m.topic == "kav/process/status" && m.payload == "offline";
            });
        }));
        Strings availability;
        for (const Received& r : subscriber.received()) {
            if (r.topic == "kav/process/1/availability") availability.push_back(r.payload);
        }
        // A connection has a single will, and it is spent on the status. The regulator's
        // availability therefore stays at online after a kill, and a reader has to consult the
        // status as well.
        EXPECT_EQ(availability, signal == SIGTERM ? (Strings{"online", "offline"})
                                                  : (Strings{"online"}));
        // Retained: a subscriber that comes later is told kavctl is offline.
        testing::MqttSubscriber late(broker.port(), "kav/process/status", "late", false);
        ASSERT_TRUE(late.waitFor([](const std::vector<Received>& r) { return !r.empty(); }));
        EXPECT_EQ(late.received()[0].payload, "offline");
    }
}

}  // namespace
}  // namespace kav::cli
