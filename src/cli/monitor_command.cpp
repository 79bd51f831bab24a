/*
 * Runs the monitor command: it settles the record file, starts the publishing, lets the line
 * monitor poll, and turns the way the run ended into an exit code. The line monitor works through
 * two adapters defined here, one that opens and closes the port and one that receives the events.
 * The view draws a table on a terminal or writes CSV or JSON lines, and passes events on to the
 * publishing and samples to the record. A failed output or record does not end the run directly:
 * the view asks the monitor to stop, and the code after the run reports it.
 */
#include "cli/monitor_command.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>

#include "cli/cannot_write.h"
#include "cli/csv_field.h"
#include "cli/command_line.h"
#include "cli/console_output.h"
#include "cli/kavctl.h"
#include "cli/monitor_options.h"
#include "cli/monitor_publishing.h"
#include "cli/monitor_table.h"
#include "cli/stop_signals.h"
#include "link/port_open.h"
#include "link/port_texts.h"
#include "netline/line_port.h"
#include "model/settings_file.h"
#include "model/shared_folder.h"
#include "model/working_paths.h"
#include "monitor/record_file.h"

namespace kav::cli {

namespace {

// The line as kavctl opens it: a COM port through the shared folder's map, or a device.
class CtlPortLine final : public monitor::MonitorLine {
public:
    // Keeps references to the port, settings, folder, device path and console, so the caller's
    // objects must outlive this one.
    CtlPortLine(link::Port& port, const model::CommSettings& settings, const std::string& folder,
                const std::optional<std::string>& devicePath, ConsoleOutput& console)
        : port_(port),
          settings_(settings),
          folder_(folder),
          devicePath_(devicePath),
          console_(console) {}

    bool open() override {
        // A device path wins over the COM number, which then serves neither for opening nor for
        // the name.
        if (devicePath_) {
            return link::openDeviceTellingWhy(port_, *devicePath_, settings_, console_);
        }
        return link::openPortTellingWhy(port_, settings_, folder_, console_);
    }
    // Takes no console, unlike open, so a failed attempt is told only by the result.
    bool reopen() override { return port_.reopen() == link::PortOpenResult::opened; }
    void close() override { port_.closePort(); }
    // As the user named it: COMn, or the device given.
    std::string name() const {
        return devicePath_ ? *devicePath_ : "COM" + std::to_string(settings_.comNumber());
    }
    link::Link& link() override { return port_; }

private:
    link::Port& port_;
    const model::CommSettings& settings_;
    const std::string& folder_;
    const std::optional<std::string>& devicePath_;
    ConsoleOutput& console_;
};

// How long each screen of a table too large for the terminal stays before the next.
constexpr std::chrono::seconds screenTime{5};

// Receives the monitor's events and decides once, at construction, between table and lines: a
// table needs a terminal and no JSON option. The other methods then branch on table_. It needs
// watch to be called before the run, because the events use the monitor for its regulators and for
// requestStop.
class CtlMonitorView final : public monitor::LineMonitorView {
public:
    CtlMonitorView(const MonitorOptions& options, std::ostream& out, std::ostream& err,
                   MonitorDeps& deps, monitor::RecordFile* record, std::string port)
        : options_(options),
          out_(out),
          err_(err),
          clock_(deps.wallClock),
          deps_(deps),
          table_(deps.terminal && !options.json ? std::optional<TerminalTable>(out)
                                                : std::nullopt),
          record_(record),
          port_(std::move(port)) {}

    void watch(monitor::LineMonitor& monitor) { monitor_ = &monitor; }
    // May be given null, which leaves the publishing out; the events test the pointer before each
    // use.
    void publishTo(MonitorPublishing* publishing) { publishing_ = publishing; }
    bool recordFailed() const { return recordFailed_; }

    void identified(const monitor::WatchedRegulator& r) override {
        if (publishing_) publishing_->identified(r, monitor_->regulators());
        if (table_) {
            drawTable();
            stopIfOutputFailed();
        } else {
            // Goes to stderr so that stdout holds nothing but CSV or JSON lines.
            err_ << "address " << r.address << ": "
                 << (r.answering() ? modelLine(r) : std::string(monitor::texts::noResponse))
                 << '\n';
        }
    }
    void cycleCompleted(const monitor::WatchedRegulator& r) override {
        // Read once, so that the published values and the printed line of a cycle carry the same
        // time.
        const WallTime now = clock_();
        if (publishing_) publishing_->cycleCompleted(r, now, monitor_->regulators());
        if (table_) {
            drawTable();
        } else if (options_.json) {
            printJson(out_, monitorJson(r, now));
            out_ << std::flush;
        } else {
            printCsv(r, now);
        }
        stopIfOutputFailed();
    }
    // The table says it in its heading; the lines have a record of it (CSV, which has no place
    // for one, a line per regulator not answering), and stderr a line.
    void lineLost(const std::vector<monitor::WatchedRegulator>& regulators) override {
        // Set before the drawing, which takes its heading from this flag.
        lineLost_ = true;
        if (publishing_) publishing_->lineLost(regulators);
        if (table_) {
            drawTable();
            stopIfOutputFailed();
            return;
        }
        err_ << "line lost on " << escapeControls(port_) << "; opening it again until it is back"
             << std::endl;
        if (options_.json) {
            printJson(out_, lineJson("lost", port_, clock_()));
            out_ << std::flush;
        } else {
            for (const monitor::WatchedRegulator& r : regulators) printCsv(r, clock_());
        }
        stopIfOutputFailed();
    }
    void lineBack() override {
        lineLost_ = false;
        if (table_) {
            drawTable();
            stopIfOutputFailed();
            return;
        }
        err_ << "line back on " << escapeControls(port_) << std::endl;
        if (options_.json) {
            printJson(out_, lineJson("back", port_, clock_()));
            out_ << std::flush;
        }
        stopIfOutputFailed();
    }
    // Not over the table drawn in place, where the row left empty shows it.
    void severalDevicesAnswering(const monitor::WatchedRegulator& r) override {
        if (!table_)
            err_ << "address " << r.address << ": " << link::severalDevicesText(r.address) << '\n';
    }
    // A resize is followed, and screens shown in turn turn, between the drawings of new values.
    void ticked() override {
        if (!table_) return;
        // Only looks at the flag; drawTable clears it. Clearing it here would make drawTable keep
        // the old size.
        if (deps_.terminalResized.load(std::memory_order_acquire) ||
            (screenCount_ > 1 && deps_.time.now() - screenSince_ >= screenTime)) {
            drawTable();
            stopIfOutputFailed();
        }
    }
    void sampleDue(const std::vector<monitor::WatchedRegulator>& regulators) override {
        // After a failed write the monitor may still deliver samples until it has stopped, and
        // nothing more must be appended behind the failure.
        if (!record_ || recordFailed_) return;
        // The rows of one sample share this time, however long the writing takes.
        const WallTime now = clock_();
        for (const monitor::WatchedRegulator& r : regulators) {
            if (record_->writeLine(monitorCsvLine(r, now))) continue;
            // Remembered because requestStop alone looks like an ordinary stop; monitorRun asks
            // for it afterwards to choose exitLogFailed.
            recordFailed_ = true;
            monitor_->requestStop();
            return;
        }
    }

private:
    // Nobody sees the values any more: a run of hours must not go on into a full device.
    void stopIfOutputFailed() {
        // A stream that failed stays failed, so withOutputChecked still finds the error after the
        // run.
        if (!out_) monitor_->requestStop();
    }
    // A new size starts at the first screen, and so does a new number of screens; each screen
    // then stays its time.
    void drawTable() {
        const auto now = deps_.time.now();
        // Reads and clears the flag in one step, before the size is asked. A resize arriving later
        // sets it again and brings another drawing, whereas clearing after the question could lose
        // it.
        const bool resized = deps_.terminalResized.exchange(false, std::memory_order_acq_rel);
        if (!size_ || resized) {
            // The first drawing has no earlier table to restart, which an unset size_ shows.
            if (size_) table_->restart();
            size_ = deps_.terminalSize ? deps_.terminalSize() : TerminalSize{};
            // No list of screens that gets past the empty check has this count, so the comparison
            // below sees a change and goes back to the first screen.
            screenCount_ = 0;
        }
        const std::vector<std::vector<std::string>> screens = monitorScreens(
            monitor_->regulators(), isoText(clock_()),
            lineLost_ ? monitor::texts::lineLost : std::string_view(), *size_);
        // Also keeps the index below from reaching into an empty list.
        if (screens.empty()) return;
        // A new count resets the index, since an old one could lie past the end: index 2 is valid
        // for 3 screens but not for 2. With an unchanged count of 3 the index runs 0, 1, 2, 0,
        // moving on once screenTime has passed, so new values in between redraw the same screen.
        if (screens.size() != screenCount_) {
            screen_ = 0;
            screenSince_ = now;
            screenCount_ = screens.size();
        } else if (screens.size() > 1 && now - screenSince_ >= screenTime) {
            screen_ = (screen_ + 1) % screens.size();
            screenSince_ = now;
        }
        table_->draw(screens[screen_]);
    }
    void printCsv(const monitor::WatchedRegulator& r, const WallTime& time) {
        // Written with the first row, so a run that prints no row prints no header either.
        if (!headerPrinted_) out_ << monitorCsvHeader();
        headerPrinted_ = true;
        out_ << monitorCsvLine(r, time) << std::flush;
    }

    const MonitorOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    const WallClock& clock_;
    MonitorDeps& deps_;
    std::optional<TerminalTable> table_;
    std::optional<TerminalSize> size_;  // none before the first drawing
    // The screen of the table shown, of how many, and since when.
    std::size_t screen_ = 0;
    // 0 before the first drawing and after a resize.
    std::size_t screenCount_ = 0;
    monitor::SessionTime::Clock::time_point screenSince_{};
    monitor::RecordFile* record_;
    // Null until watch is called.
    monitor::LineMonitor* monitor_ = nullptr;
    bool recordFailed_ = false;
    bool headerPrinted_ = false;
    std::string port_;
    MonitorPublishing* publishing_ = nullptr;
    bool lineLost_ = false;
};

std::string addressesText(const std::vector<int>& addresses) {
    std::string text;
    for (int a : addresses) text += (text.empty() ? "" : ", ") + std::to_string(a);
    return text;
}

// Does the run and returns its exit code without checking `out`, which is left to the caller. An
// unusable record file or a publishing that cannot start returns exitUsage before monitor.run, so
// the polling never begins.
int monitorRun(const MonitorOptions& options, std::ostream& out, Complaints& complaints,
               std::ostream& err, MonitorDeps& deps) {
    const std::string folder = options.folder();
    model::CommSettings settings = settingsWithOverrides(options, complaints);

    // Every line reaches the disk before the next sample, so a power cut loses at most the
    // line being written.
    monitor::RecordFile record(monitor::RecordFile::Durability::eachLine);
    if (options.recordFile) {
        // A run started again (a service after a failure) adds to the record it left.
        const std::string header = monitorCsvHeader();
        const std::string& path = *options.recordFile;
        const std::string mark = options.bom ? std::string(utf8ByteOrderMark) : "";
        switch (record.startUserFile(path, header, mark + header)) {
            case monitor::RecordFile::Start::begun:
                break;
            case monitor::RecordFile::Start::continued:
                err << "adding to the record in " << escapeControls(path) << '\n';
                break;
            case monitor::RecordFile::Start::foreign:
                complaints.say(path +
                               " holds something other than a kavctl monitor record; it is left "
                               "as it is (give another file)");
                return exitUsage;
            case monitor::RecordFile::Start::failed:
                complaints.say(cannotWriteText(path));
                return exitUsage;
        }
    }
    // The objects from here on lean on earlier ones: the line on settings, folder and console, the
    // view on the record, the monitor on line and view. Locals are destroyed in reverse order, so
    // their declarations must keep this one.
    ConsoleOutput console(err);
    CtlPortLine line(deps.port, settings, folder, options.devicePath, console);
    // Without a record file the view gets null, and sampleDue does nothing.
    CtlMonitorView view(options, out, err, deps, options.recordFile ? &record : nullptr,
                        line.name());
    monitor::LineMonitor monitor(line, view, deps.time);
    // The monitor's constructor takes the view, so the view can learn of the monitor only now.
    view.watch(monitor);

    monitor::LinePlan plan;
    // Without addresses on the command line the plan holds one, the device address of the
    // settings.
    plan.addresses = options.addresses.value_or(std::vector<int>{settings.deviceAddress});
    plan.duration = options.duration;
    plan.sampleInterval = options.interval;
    if (deps.beforeRun) deps.beforeRun(monitor);
    // After beforeRun, so that the publisher's threads inherit the blocked stop signals.
    std::string publishError;
    // The line break is joined to the text first, so each log line is a single insertion; as two,
    // output from the other thread could fall between them.
    const MonitorPublishing::Log publishLog =
        deps.publishLog ? deps.publishLog
                        : [&err](const std::string& text) { err << text + '\n' << std::flush; };
    const std::unique_ptr<MonitorPublishing> publishing =
        MonitorPublishing::start(options.publish, line.name(), publishLog, publishError);
    // The error text decides, not a null pointer, which the code below accepts as a run without
    // publishing.
    if (!publishError.empty()) {
        // beforeRun has already handed the monitor out, so this early return must undo it as the
        // normal end does.
        if (deps.afterRun) deps.afterRun();
        complaints.say(publishError);
        return exitUsage;
    }
    view.publishTo(publishing.get());

    const monitor::LineRunEnd end = monitor.run(plan);
    // Comes before afterRun, while whatever beforeRun set up is still in place.
    if (publishing) publishing->ended(monitor.regulators());
    if (deps.afterRun) deps.afterRun();
    switch (end) {
        case monitor::LineRunEnd::notOpened:
            // The port's opening told its reason through the console, so that message is handed on
            // and no new one is made.
            complaints.keep(console.lastMessage());
            return exitNoPort;
        case monitor::LineRunEnd::noneAnswered:
            complaints.say("no regulator answered at address " + addressesText(plan.addresses));
            return exitTransferFailed;
        case monitor::LineRunEnd::durationOver:
        case monitor::LineRunEnd::stopped:
            break;
    }
    // Reached only after a run that ended by duration or by a stop, the latter being how a failed
    // record write ends.
    if (view.recordFailed()) {
        complaints.say("cannot write " + escapeControls(*options.recordFile) + ": " +
                       std::strerror(record.writeError()) + "; the run ended there");
        return exitLogFailed;
    }
    return exitSuccess;
}

}  // namespace

int runMonitor(const MonitorOptions& options, std::ostream& out, Complaints& complaints,
               std::ostream& err, MonitorDeps& deps) {
    // monitorRun has returned before the check begins, so what it wrote to `out` is covered too.
    return withOutputChecked(monitorRun(options, out, complaints, err, deps), out, complaints);
}

int runMonitor(const std::vector<std::string>& args, std::ostream& out, Complaints& complaints,
               std::ostream& err, MonitorDeps& deps) {
    const CommandLine line = parseCommandLine(args);
    // When the parser has already settled the matter, its code is returned and no monitor is
    // started.
    if (const std::optional<int> answered = answeredByParser(line, out, complaints)) {
        return *answered;
    }
    return runMonitor(line.monitor, out, complaints, err, deps);
}

int runMonitorCommand(const MonitorOptions& options, std::ostream& out, std::ostream& err,
                      Complaints& complaints, bool terminal) {
    netline::LinePort port;
    monitor::SteadySessionTime time;
    // Empty until beforeRun, as the handlers need a monitor to refer to. They hold references to
    // the monitor and to deps, and both go before this variable does, so afterRun has to reset it
    // in time.
    std::optional<StopOnSignals> signals;
    MonitorDeps deps{port,
                     time,
                     systemWallTime,
                     terminal,
                     [&](monitor::LineMonitor& monitor) {
                         // Emplaced while deps is already complete: the lambda names deps inside
                         // its own initializer but runs only later, from runMonitor.
                         signals.emplace([&monitor] { monitor.requestStop(); },
                                         [&deps] {
                                             deps.terminalResized.store(
                                                 true, std::memory_order_release);
                                         });
                     },
                     [&] { signals.reset(); }};
    deps.terminalSize = [] { return terminalSizeOf(STDOUT_FILENO); };
    return runMonitor(options, out, complaints, err, deps);
}

}  // namespace kav::cli
