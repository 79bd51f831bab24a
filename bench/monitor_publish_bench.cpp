// kavctl monitor on three regulators at the 200 ms period, first as it logs a line alone, then
// publishing to a mosquitto on the loopback (its states read by a subscriber) and serving
// /metrics (scraped every second): the gaps between polls as the regulators see them, kavctl's
// share of one core and its resident memory, beside each other. Then the broker is stopped for
// a while mid-run and started again: how long until every state kavctl made meanwhile has
// reached the subscriber.
//
//   monitor_publish_bench [SECONDS [OUTAGE_SECONDS]]      (default 60 and 30)
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "../tests/broker/mqtt_subscriber.h"
#include "../tests/support/mosquitto_broker.h"
#include "process_probe.h"
#include "watched_line.h"

extern char** environ;

namespace {

using namespace kav::bench;

// A started child and the read end of its standard output. A pid of -1 means that it did not
// start; otherwise the caller has to keep reading `out`, reap the pid and close the descriptor.
struct Kavctl {
    pid_t pid = -1;
    int out = -1;
};

// Taken by value because posix_spawn wants mutable char pointers: argv points into these strings,
// which must stay unchanged until the spawn returns.
Kavctl start(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    Kavctl k;
    // Close-on-exec keeps both pipe ends out of every program started from here. The dup2 action
    // below gives kavctl its standard output as a copy without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return k;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (::posix_spawn(&k.pid, KAVCTL_PATH, &actions, nullptr, argv.data(), environ) != 0) {
        // The pid is unspecified after a failed spawn, so it is set back to the value that callers
        // test.
        k.pid = -1;
    }
    // The parent's write end has to go too: while it stayed open, the reader would never see end
    // of file when kavctl exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    k.out = fds[0];
    return k;
}

// What one run yields. It stays at these defaults when kavctl did not start, and print then
// reports the empty gaps as no polls measured.
struct Figures {
    std::vector<double> gaps;
    double cpuPercent = 0;
    long rssStart = 0;
    long rssEnd = 0;
    std::vector<long> rssSteps;  // every tenth of the run, to tell growth from a step
    std::size_t lines = 0;
};

// One run of `seconds`, measured after the first 3 s.
Figures measure(const std::vector<std::string>& args, int seconds, PollTimes& polls) {
    Figures f;
    const auto began = Clock::now();
    Kavctl k = start(args);
    if (k.pid < 0) return f;
    f.lines = drain(k.out, began + std::chrono::seconds(3));
    f.rssStart = residentKiB(k.pid);
    const double cpuStart = cpuSecondsOf(k.pid);
    const auto from = Clock::now();
    // The window closes half a second before kavctl's own duration ends, so that the process still
    // exists when its memory and CPU time are read. A 60 s run is measured from about 3 s to 59.5
    // s.
    const auto end = began + std::chrono::seconds(seconds) - std::chrono::milliseconds(500);
    // Each deadline is worked out from the start of the window, so delays in one step do not add
    // up. In a 60 s run the nine samples are about 5.65 s apart, and rssEnd is the tenth.
    for (int step = 1; step < 10; ++step) {
        f.lines += drain(k.out, from + (end - from) * step / 10);
        f.rssSteps.push_back(residentKiB(k.pid));
    }
    f.lines += drain(k.out, end);
    f.rssEnd = residentKiB(k.pid);
    const double cpuEnd = cpuSecondsOf(k.pid);
    const auto to = Clock::now();
    // Output is read on past the window so that kavctl cannot block on a full pipe while it
    // finishes; these lines count in the total as well.
    f.lines += drain(k.out, Clock::now() + std::chrono::seconds(12));
    ::waitpid(k.pid, nullptr, 0);
    ::close(k.out);
    f.cpuPercent = 100.0 * (cpuEnd - cpuStart) / std::chrono::duration<double>(to - from).count();
    // The line goes on running between runs and shares this vector, so the lock is held until the
    // times are copied out and cleared.
    const std::lock_guard lock(polls.mutex);
    for (std::size_t i = 1; i < polls.at.size(); ++i) {
        // Both polls of a gap must lie inside the window, which leaves out the start-up reads and
        // the end of the run.
        if (polls.at[i - 1] >= from && polls.at[i] <= to) {
            f.gaps.push_back(ms(polls.at[i] - polls.at[i - 1]));
        }
    }
    polls.at.clear();
    std::sort(f.gaps.begin(), f.gaps.end());
    return f;
}

// Relies on the gaps being sorted, as measure leaves them. With 280 gaps the median is entry 140
// and p99 entry 277, counted from 0.
void print(const char* what, const Figures& f) {
    if (f.gaps.empty()) {
        std::printf("  %s: no polls measured\n", what);
        return;
    }
    double sum = 0;
    for (double g : f.gaps) sum += g;
    std::printf("  %-26s gap mean %.1f ms, median %.1f, p99 %.1f, max %.1f (%zu gaps); CPU %.3f %%"
                " of a core; RSS %ld -> %ld KiB (%+ld); %zu lines\n",
                what, sum / static_cast<double>(f.gaps.size()), f.gaps[f.gaps.size() / 2],
                f.gaps[f.gaps.size() * 99 / 100], f.gaps.back(), f.gaps.size(), f.cpuPercent,
                f.rssStart, f.rssEnd, f.rssEnd - f.rssStart, f.lines);
    // 220 ms is the 200 ms period plus a tenth.
    const auto late = std::count_if(f.gaps.begin(), f.gaps.end(), [](double g) { return g > 220; });
    std::printf("    gaps over 220 ms: %td;", late);
    std::printf(" RSS every tenth of the run (KiB):");
    for (long r : f.rssSteps) std::printf(" %ld", r);
    std::printf("\n");
}

// The subscriber of the second run takes every topic below kav/bench, so the states are picked out
// by their topic before they are counted.
std::size_t statesIn(const std::vector<kav::testing::Received>& received) {
    return static_cast<std::size_t>(std::count_if(
        received.begin(), received.end(),
        [](const kav::testing::Received& r) { return r.topic.find("/state") != std::string::npos; }));
}

}  // namespace

int main(int argc, char** argv) {
    // At least 10 s, because measure skips the first 3 s and stops 0.5 s early: the shortest run
    // still leaves 6.5 s to measure.
    const int seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 60;
    const int outage = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    // Declared before the line that records into it, so that it is destroyed after it.
    PollTimes polls;
    WatchedLine line(polls);
    if (!line.start()) return 1;
    kav::testing::MosquittoBroker broker;
    if (!broker.start()) {
        std::printf("mosquitto did not start\n");
        return 1;
    }
    const std::vector<std::string> base{KAVCTL_PATH, "--shared-folder", line.folder(), "monitor",
                                        "--port",    "1",               "--address",   "1-3",
                                        "--json",    "--record",        line.folder() + "/r.csv",
                                        "--interval", "10"};
    // Works on a copy, so that base and published can be used again with another duration.
    auto withDuration = [&](std::vector<std::string> args, int s) {
        args.push_back("--duration");
        args.push_back(std::to_string(s) + "s");
        return args;
    };
    // Chosen here because kavctl's arguments and the scraper must name the same port.
    const int metricsPort = kav::testing::freeLoopbackPort();
    std::vector<std::string> published = base;
    for (const std::string& a : {std::string("--mqtt"), broker.url(), std::string("--mqtt-topic"),
                                 std::string("kav/bench"), std::string("--metrics"),
                                 std::to_string(metricsPort)}) {
        published.push_back(a);
    }

    std::printf("kavctl monitor, 3 regulators on one line at 200 ms, %d s each:\n", seconds);
    print("alone (--json, --record):", measure(withDuration(base, seconds), seconds, polls));
    {
        kav::testing::MqttSubscriber subscriber(broker.port(), "kav/bench/#", "bench", false);
        // Atomic because the scraper thread and this one both use them.
        std::atomic<bool> scraping{true};
        std::atomic<int> scrapes{0};
        std::thread scraper([&] {
            httplib::Client http("127.0.0.1", metricsPort);
            while (scraping) {
                // A request made before kavctl serves the port gives an empty result and is not
                // counted, so the total holds only replies with status 200.
                if (auto r = http.Get("/metrics"); r && r->status == 200) ++scrapes;
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        });
        // Returns after kavctl has been reaped, so the scraper runs for the whole life of the
        // process and is joined before the counts are printed.
        const Figures f = measure(withDuration(published, seconds), seconds, polls);
        scraping = false;
        scraper.join();
        print("with --mqtt and --metrics:", f);
        std::printf("  %zu states reached the subscriber; %d scrapes answered\n",
                    statesIn(subscriber.received()), scrapes.load());
    }

    // The outage: the broker goes after 5 s for OUTAGE_SECONDS; the run goes on long enough for
    // the queue to drain.
    kav::testing::MqttSubscriber subscriber(broker.port(), "kav/bench/+/state", "bench-outage");
    // With an outage of 30 s the run lasts 95 s: 5 s before it, the outage, and 60 s after it, as
    // long as the wait for delivery below.
    Kavctl k = start(withDuration(published, 5 + outage + 60));
    std::size_t lines = drain(k.out, Clock::now() + std::chrono::seconds(5));
    broker.stop();
    lines += drain(k.out, Clock::now() + std::chrono::seconds(outage));
    // One JSON line is taken as one state. The count includes the first 5 s with the broker up, as
    // does the subscriber's, which was there before kavctl started; the two totals can therefore
    // be compared directly.
    const std::size_t madeWhileAway = lines;
    if (!broker.start()) {
        std::printf("mosquitto did not start again\n");
        return 1;
    }
    // Taken once start has returned, so the broker's own start-up is not part of the delivery
    // time.
    const auto back = Clock::now();
    // Every state made until the restart is there (the subscriber's session outlived it).
    const bool drained = subscriber.waitFor(
        [&](const std::vector<kav::testing::Received>& r) { return r.size() >= madeWhileAway; },
        std::chrono::seconds(60));
    // When the wait runs out this is about 60000 ms, and the text printed with it says that not
    // all were delivered.
    const double drainMs = ms(Clock::now() - back);
    ::kill(k.pid, SIGTERM);
    // Reading goes on after the signal so that the last output cannot hold up kavctl's exit, which
    // the wait below depends on.
    drain(k.out, Clock::now() + std::chrono::seconds(2));
    ::waitpid(k.pid, nullptr, 0);
    ::close(k.out);
    line.stop();
    std::printf("  broker away %d s: %zu states made until it was back; %s %.0f ms after its "
                "restart (reconnection backoff up to 10 s included)\n",
                outage, madeWhileAway, drained ? "all delivered" : "NOT all delivered within 60 s",
                drainMs);
    // The figures are for reading: neither a large gap nor an incomplete delivery changes the exit
    // status.
    return 0;
}
