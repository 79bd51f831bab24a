/*
 * Turns the command line into simulated regulators, puts them on one pseudo-terminal and serves
 * them until SIGTERM or SIGINT arrives. Each regulator is fully configured before the server
 * starts its thread, and the ready message appears only once the link exists. The exit code is 2
 * for bad arguments, 1 when the server cannot start, otherwise 0.
 */
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/pty_server.h"
#include "sim/regulator.h"
#include "sim/sim_options.h"

int main(int argc, char** argv) {
    using namespace kav::sim;
    const ParsedOptions parsed = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kavsim: %s (try --help)\n", parsed.error.c_str());
        return 2;
    }
    const SimOptions& options = parsed.options;
    if (options.help) {
        std::fputs(usageText.c_str(), stdout);
        return 0;
    }

    // Blocked before the serving thread exists, so only sigwait below ever takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // Owns the regulators. The bare pointers in `line` stay valid while this vector grows, since
    // each regulator has its own heap block, and the server, declared later, is destroyed first.
    std::vector<std::unique_ptr<Regulator>> regulators;
    std::vector<Regulator*> line;
    std::string names;
    for (const DeviceOptions& device : options.devices) {
        regulators.push_back(
            std::make_unique<Regulator>(device.model, device.options, device.address));
        configure(*regulators.back(), device);
        line.push_back(regulators.back().get());
        if (!names.empty()) names += ", ";
        names += std::string(kav::model::modelName(device.model));
        if (options.devices.size() > 1) names += " at " + std::to_string(device.address);
        if (device.line) names += " (" + kav::ports::describe(*device.line) + ")";
    }
    PtyServer server(line, options.linkPath);
    server.hangUpAfter(options.hangUpAfter);
    server.backAfter(std::chrono::seconds(options.backAfter));
    server.echoRequests(options.echo);
    if (options.noiseMs > 0) server.addNoise(options.noiseMs);
    if (!server.start()) {
        std::fprintf(stderr, "kavsim: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("kavsim: %s ready on %s\n", names.c_str(), options.linkPath.c_str());
    // A piped stdout is block-buffered: unflushed, the message would reach a waiting script only
    // at exit.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
