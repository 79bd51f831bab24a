// Start-up of the desktop tool: time from process start until the main window is exposed, and
// the peak resident memory of that process. Each run re-executes this program, which then
// starts the application as kavtool does (application object, main window with a fresh shared
// folder, show) on the offscreen platform, so library loading counts as it would for a user.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/app/main_window.h"
#include "gui/app/application.h"
#include "gui/app/qt_user_messages.h"
#include "tool_state.h"

namespace {

// CLOCK_MONOTONIC has one origin for the whole system, so a reading taken in the parent can be
// subtracted from one taken in the re-executed child.
long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// Runs in the re-executed process: prints the milliseconds since `startNs`.
int child(int argc, char** argv, const std::string& sharedFolder, long long startNs) {
    kav::gui::app::Application app(argc, argv);
    kav::gui::app::QtUserMessages messages;
    kav::ToolState state;
    kav::gui::app::MainWindow window(state, messages, sharedFolder);
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    // The clock is read before the window and the application are torn down, so their destruction
    // is not in the figure. The parent reads this line through the pipe that stands in for stdout.
    std::printf("%.3f\n", static_cast<double>(nowNs() - startNs) / 1e6);
    return 0;
}

struct Run {
    double startupMs = 0;
    double peakMb = 0;
};

// Fills `run` only when the child printed something and exited with 0; on false it is left
// untouched.
bool runOnce(const std::string& self, Run& run) {
    std::string folder = (std::filesystem::temp_directory_path() / "kavbench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `folder` holds the real name afterwards.
    if (!mkdtemp(folder.data())) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Taken before the fork, so that fork, exec and library loading all count.
    const long long start = nowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const std::string startText = std::to_string(start);
        // Four arguments including the program name, which is what main checks for before it takes
        // the child's path.
        execl(self.c_str(), self.c_str(), "--child", folder.c_str(), startText.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves the stdio buffer copied from the parent
        // unflushed; exit would write that text into the pipe, where it would be read as the
        // result.
        _exit(127);
    }
    // While the parent held this end open, read would never see the end of the pipe if the child
    // died without printing.
    close(fds[1]);
    char buffer[64] = {};
    // One byte is held back so that the zeroed buffer stays terminated for atof.
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where RUSAGE_CHILDREN would give the largest peak
    // over all runs so far.
    wait4(pid, &status, 0, &usage);
    std::filesystem::remove_all(folder);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    run.startupMs = std::atof(buffer);
    // Linux gives ru_maxrss in KiB, so 51200 becomes 50.0.
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return true;
}

// Needs at least one value. Sorts its own copy; an even count averages the middle two, so 4, 1, 3,
// 2 gives 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") {
        return child(argc, argv, argv[2], std::atoll(argv[3]));
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    // Set in the parent and inherited by each child through fork and execl.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

    std::vector<double> times;
    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!runOnce(self, run)) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
        std::printf("run %d: start-up %.1f ms, peak memory %.1f MB\n", i + 1, run.startupMs,
                    run.peakMb);
        times.push_back(run.startupMs);
        peaks.push_back(run.peakMb);
    }
    std::printf(
        "start-up to exposed main window: median %.1f ms (min %.1f, max %.1f) over %d runs\n",
        median(times), *std::min_element(times.begin(), times.end()),
        *std::max_element(times.begin(), times.end()), runs);
    std::printf("peak resident memory: median %.1f MB (max %.1f)\n", median(peaks),
                *std::max_element(peaks.begin(), peaks.end()));
    return 0;
}
