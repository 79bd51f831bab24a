/*
 * Runs the monitor command in-process on a scripted line and checks what its metrics endpoint
 * serves. The output stream given to runMonitor calls back on every completed line, so the first
 * test can fetch the metrics from inside the run. The fetched text is kept and, once the run has
 * ended, parsed into a map from series to value for the checks. A second test occupies the port
 * beforehand and expects the command to refuse it as a usage error.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/complaints.h"
#include "cli/kavctl.h"
#include "cli/monitor_command.h"
#include "link/transactions.h"
#include "support/mosquitto_broker.h"
#include "support/scripted_port.h"
#include "support/scripted_regulators.h"
#include "support/temp_folder.h"
#include "support/text_lines.h"

// kavctl monitor --metrics fetched over HTTP on the loopback during a run on a scripted line.
namespace kav::cli {
namespace {

using Strings = std::vector<std::string>;

// Has no put area, so the stream hands over its characters one by one through overflow. The
// callback runs inside the write, which holds the run up until it returns.
class OnLine : public std::streambuf {
public:
    std::function<void(int)> call;

protected:
    // Only the newline counts a line, and the count goes up before the call: the first complete
    // line calls with 1.
    int overflow(int c) override {
        if (c == '\n' && call) call(++lines_);
        return c;
    }

private:
    int lines_ = 0;
};

// The samples of a scrape: "name{labels}" to value; comments are checked for each name.
std::map<std::string, double> samplesOf(const std::string& text) {
    std::map<std::string, double> samples;
    std::map<std::string, int> described;
    for (const std::string& line : testing::linesOf(text)) {
        // Both prefixes are seven characters long, so the rest of the line starts with the
        // metric's name.
        if (line.rfind("# HELP ", 0) == 0 || line.rfind("# TYPE ", 0) == 0) {
            std::istringstream words(line.substr(7));
            std::string name;
            words >> name;
            ++described[name];
            continue;
        }
        // The value follows the last blank, not the first: a label such as model="KAV40 - V-FB"
        // has blanks of its own.
        const std::size_t blank = line.rfind(' ');
        EXPECT_NE(blank, std::string::npos) << line;
        const std::string series = line.substr(0, blank);
        // One HELP and one TYPE must stand above the first sample of a name. A name without them
        // gets a fresh 0 from the map and fails here; a series without labels is its own name, as
        // find gives npos.
        EXPECT_EQ(described[series.substr(0, series.find('{'))], 2) << line;
        // Checked before the assignment, which would otherwise silently replace the first value.
        EXPECT_EQ(samples.count(series), 0u) << "twice: " << line;
        samples[series] = std::stod(line.substr(blank + 1));
    }
    return samples;
}

TEST(KavctlMetrics, ScrapesDuringARunGiveEachRegulatorsGaugesAndCountersAndNothingElseIsServed) {
    testing::TempFolder folder;
    testing::ScriptedPort port;
    testing::ScriptedRegulators regulators;
    regulators.attach(port.line);
    // A KAV40 at 1 with AL1 lit; a KAV30 at 2 that refuses the load current; 3 is silent.
    regulators.devices[1].values = {{"0110", 40}, {"0100", 640}, {"0108", 1}};
    regulators.devices[2].errors = {"0110", "0102"};
    regulators.devices[2].values = {{"0119", link::kav30Characters}, {"0100", 123}};
    regulators.devices[3].silent = true;
    testing::LineSessionTime time{port.line};

    // Chosen before the run because the number has to go into the arguments.
    const int httpPort = testing::freeLoopbackPort();
    httplib::Client http("127.0.0.1", httpPort);
    std::optional<std::string> scraped;
    int wrongAnswers = 0;
    OnLine hook;
    // A failed ASSERT in here leaves only the lambda, not the test, so what it found is checked
    // again after the run.
    hook.call = [&](int line) {
        if (line != 9) return;  // three cycles of each
        const httplib::Result got = http.Get("/metrics");
        ASSERT_TRUE(got) << httplib::to_string(got.error());
        EXPECT_EQ(got->status, 200);
        EXPECT_EQ(got->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
        scraped = got->body;
        // Other paths and other methods on the right path must both come back as 404.
        for (const httplib::Result& r :
             {http.Get("/"), http.Get("/metrics/x"), http.Post("/metrics", "", "text/plain"),
              http.Head("/metrics"), http.Delete("/metrics")}) {
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, 404);
            wrongAnswers += r->status == 404 ? 1 : 0;
        }
    };
    std::ostream out(&hook);
    std::ostringstream err;
    Complaints complaints(err);
    MonitorDeps deps{port, time, systemWallTime, false, {}, {}};
    const Strings args{"--shared-folder", folder.path(), "monitor", "--port", "3", "--address",
                       "1-3", "--json", "--duration", "60s", "--metrics",
                       std::to_string(httpPort)};
    ASSERT_EQ(runMonitor(args, out, complaints, err, deps), exitSuccess) << err.str();
    // Stays empty when the ninth line never came or the fetch failed; dereferencing it below
    // relies on this check.
    ASSERT_TRUE(scraped);
    EXPECT_EQ(wrongAnswers, 5);

    const std::map<std::string, double> s = samplesOf(*scraped);
    const std::string one = "line=\"COM3\",address=\"1\",model=\"KAV40 - V-FB\"";
    const std::string two = "line=\"COM3\",address=\"2\",model=\"KAV30\"";
    // The silent regulator still has its series, with an empty model label.
    const std::string three = "line=\"COM3\",address=\"3\",model=\"\"";
    EXPECT_EQ(s.at("kav_up{" + one + "}"), 1);
    EXPECT_EQ(s.at("kav_up{" + two + "}"), 1);
    EXPECT_EQ(s.at("kav_up{" + three + "}"), 0);
    // A missing series makes at() throw, which fails the test just as a wrong value does.
    EXPECT_EQ(s.at("kav_value{" + one + ",row=\"output\"}"), 640);
    EXPECT_EQ(s.at("kav_value{" + two + ",row=\"output\"}"), 123);
    // A refused row has no series at all, rather than one with a zero.
    EXPECT_EQ(s.count("kav_value{" + two + ",row=\"load_current\"}"), 0u);  // refused
    EXPECT_EQ(s.count("kav_value{" + two + ",row=\"analog_input\"}"), 0u);  // not a KAV30's
    EXPECT_EQ(s.at("kav_lamp{" + one + ",lamp=\"AL1\"}"), 1);
    EXPECT_EQ(s.at("kav_lamp{" + one + ",lamp=\"AL2\"}"), 0);
    EXPECT_EQ(s.count("kav_lamp{" + two + ",lamp=\"AL2\"}"), 0u);
    // The polling's exchanges: the refusal is an error reply, the silent one's are no replies.
    EXPECT_GE(s.at("kav_exchanges_total{" + two + "}"), 3 * 1);
    // At least one refusal in each of the three cycles; a lower bound, since other exchanges may
    // be refused too.
    EXPECT_GE(s.at("kav_error_reply_exchanges_total{" + two + "}"), 3);
    EXPECT_EQ(s.at("kav_no_reply_exchanges_total{" + two + "}"), 0);
    EXPECT_EQ(s.at("kav_no_reply_exchanges_total{" + three + "}"),
              s.at("kav_exchanges_total{" + three + "}"));
    // Without this the equality above would also hold for 0 and 0.
    EXPECT_GT(s.at("kav_exchanges_total{" + three + "}"), 0);
    EXPECT_EQ(s.at("kav_error_reply_exchanges_total{" + one + "}"), 0);
}

TEST(KavctlMetrics, APortInUseIsAUsageErrorBeforeTheRun) {
    testing::TempFolder folder;
    testing::ScriptedPort port;
    testing::LineSessionTime time{port.line};
    httplib::Server holder;
    // The port stays taken for as long as holder lives, which is to the end of the test.
    const int taken = holder.bind_to_any_port("127.0.0.1");
    std::ostringstream out;
    std::ostringstream err;
    Complaints complaints(err);
    MonitorDeps deps{port, time, systemWallTime, false, {}, {}};
    const Strings args{"--shared-folder", folder.path(), "monitor", "--port", "3", "--metrics",
                       std::to_string(taken)};
    EXPECT_EQ(runMonitor(args, out, complaints, err, deps), exitUsage);
    EXPECT_NE(err.str().find("cannot listen on 127.0.0.1:" + std::to_string(taken)),
              std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace kav::cli
