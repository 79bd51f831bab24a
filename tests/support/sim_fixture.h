#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/device_model.h"
#include "sim/pty_server.h"
#include "sim/regulator.h"
#include "temp_folder.h"

extern char** environ;

namespace kav::testing {

// A simulated regulator served in this process, linked as COMn of a temporary shared folder
// (<folder>/ports/comN), so the port can be opened through the same mapping the tool uses.
class InProcessSim {
public:
    explicit InProcessSim(model::DeviceModel model, std::uint16_t options = 0, int comNumber = 1,
                          int address = 1)
        : regulator_(model, options, address) {
        std::filesystem::create_directory(folder_.path() + "/ports");
        linkPath_ = folder_.path() + "/ports/com" + std::to_string(comNumber);
        server_ = std::make_unique<sim::PtyServer>(regulator_, linkPath_);
        started_ = server_->start();
    }

    bool started() const { return started_; }
    const std::string& error() const { return server_->error(); }
    sim::Regulator& regulator() { return regulator_; }
    sim::PtyServer& server() { return *server_; }
    const std::string& sharedFolder() const { return folder_.path(); }
    const std::string& linkPath() const { return linkPath_; }

private:
    TempFolder folder_;
    sim::Regulator regulator_;
    std::string linkPath_;
    std::unique_ptr<sim::PtyServer> server_;
    bool started_ = false;
};

// Several simulated regulators on one line, served in this process like InProcessSim.
class InProcessLine {
public:
    struct Device {
        model::DeviceModel model;
        std::uint16_t options;
        int address;
        std::optional<ports::LineSetting> line = std::nullopt;  // none: hears any setting
    };

    explicit InProcessLine(const std::vector<Device>& devices, int comNumber = 1) {
        std::vector<sim::Regulator*> line;
        for (const Device& d : devices) {
            regulators_.push_back(std::make_unique<sim::Regulator>(d.model, d.options, d.address));
            regulators_.back()->setLineSetting(d.line);
            line.push_back(regulators_.back().get());
        }
        std::filesystem::create_directory(folder_.path() + "/ports");
        server_ = std::make_unique<sim::PtyServer>(
            line, folder_.path() + "/ports/com" + std::to_string(comNumber));
        started_ = server_->start();
    }

    bool started() const { return started_; }
    const std::string& error() const { return server_->error(); }
    // In the order the devices were given.
    sim::Regulator& regulator(std::size_t index) { return *regulators_.at(index); }
    const std::string& sharedFolder() const { return folder_.path(); }
    sim::PtyServer& server() { return *server_; }

private:
    TempFolder folder_;
    std::vector<std::unique_ptr<sim::Regulator>> regulators_;
    std::unique_ptr<sim::PtyServer> server_;
    bool started_ = false;
};

// kavsim as a child process. The constructor returns once it printed its ready line (or
// failed); the destructor stops it by its own pid.
class SubprocessSim {
public:
    SubprocessSim(const std::string& executable, const std::vector<std::string>& args) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> argvStore{executable};
        argvStore.insert(argvStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argvStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environ) !=
            0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (pid_ > 0) readReadyLine(out[0]);
        ::close(out[0]);
    }
    SubprocessSim(const SubprocessSim&) = delete;
    SubprocessSim& operator=(const SubprocessSim&) = delete;
    ~SubprocessSim() { stop(); }

    pid_t pid() const { return pid_; }
    // The first line it printed, without the newline; empty if it printed none.
    const std::string& readyLine() const { return readyLine_; }

    // SIGTERM to our child only; returns its exit status (-1 when it did not exit normally).
    int stop() {
        if (pid_ <= 0) return exitStatus_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitStatus_;
    }

private:
    void readReadyLine(int fd) {
        // A bound against a child that hangs, not a measurement.
        constexpr int giveUpMs = 10000;
        char c = 0;
        while (true) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, giveUpMs) <= 0 || ::read(fd, &c, 1) != 1 || c == '\n') return;
            readyLine_ += c;
        }
    }

    pid_t pid_ = -1;
    int exitStatus_ = -1;
    std::string readyLine_;
};

}  // namespace kav::testing
