/*
 * Runs whole parameter reads and writes against a simulated regulator and checks both ends of each
 * transfer: the values that arrive and the exchanges that were made. A test builds the simulator,
 * opens its port with openOn, and passes context() and lineWait() to the read or write sequence,
 * which works on the fixture's values, model and log. closeAndWriteLog then closes the port,
 * writes comlog.txt and parses it back, so the order and numbering of the requests are compared as
 * a user would find them in the log. openOn has to come first, because the other helpers use the
 * port it sets.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "link/comm_log.h"
#include "model/catalogue.h"
#include "support/simulated_port.h"
#include "transfer/read_sequence.h"
#include "transfer/write_sequence.h"

// Whole transfers against the simulator behind a scripted port, on the line's own clock: every
// exchange, timeout and wait between rows as on a real line, without the real time.
namespace kav::transfer {
namespace {

using model::DeviceModel;
using testing::readText;

// Ignores status text and progress but keeps the message boxes, so a write can be checked for
// having raised none.
class NullView : public TransferView {
public:
    std::vector<std::string> boxes;
    void setMessageText(const std::string&) override {}
    void setProgress(int) override {}
    void showMessageBox(const std::string& text) override { boxes.push_back(text); }
};

// One request as the log shows it. The reply is left out, since parseLog has already checked that
// its number is one higher.
struct Exchange {
    int line;
    std::string request;  // command letter and register, "R0110"
    bool operator==(const Exchange&) const = default;
};

// GoogleTest prints failed comparisons through this, for example "3:R0119".
std::ostream& operator<<(std::ostream& os, const Exchange& e) {
    return os << e.line << ":" << e.request;
}

// Request and reply each take a number, so requests advance by two: numbered(3, 'R', {"0112",
// "0113"}) gives 3:R0112 and 5:R0113.
std::vector<Exchange> numbered(int firstLine, char command, const std::vector<std::string>& regs) {
    std::vector<Exchange> out;
    for (std::size_t i = 0; i < regs.size(); ++i) {
        out.push_back({firstLine + 2 * static_cast<int>(i), command + regs[i]});
    }
    return out;
}

std::vector<Exchange> join(std::initializer_list<std::vector<Exchange>> parts) {
    std::vector<Exchange> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct LogFile {
    std::string header;
    std::vector<Exchange> exchanges;
    std::vector<std::string> problems;  // lines out of place
};

// comlog.txt: header, empty line, then per exchange the request line, the reply line (its
// number one higher) and an empty line, all ended by CR LF.
LogFile parseLog(const std::string& text) {
    LogFile log;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text closed by CR LF becomes a line; whatever is left behind the last one is reported
    // as a problem below.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start != text.size()) log.problems.push_back("text after the last CR LF");
    if (lines.size() < 2 || !lines[1].empty()) log.problems.push_back("no empty second line");
    if (!lines.empty()) log.header = lines[0];
    // The second group captures the command letter with its four-digit register, which is the form
    // Exchange holds.
    static const std::regex request(R"((\d{3,})\. PC->KAV: \(STX\)\d\d1([RW][0-9A-F]{4}).*)");
    static const std::regex reply(R"((\d{3,})\. KAV->PC: .*)");
    // The first exchange takes indexes 2 to 4, the next 5 to 7. The bound on i + 2 is tested
    // first, so a cut-off log becomes a problem entry and not a read past the end. Parsing stops
    // at the first bad group, because the later groups of three could be out of step.
    for (std::size_t i = 2; i < lines.size(); i += 3) {
        std::smatch m;
        std::smatch r;
        if (i + 2 >= lines.size() || !std::regex_match(lines[i], m, request) ||
            !std::regex_match(lines[i + 1], r, reply) || !lines[i + 2].empty() ||
            std::stoi(r[1]) != std::stoi(m[1]) + 1) {
            log.problems.push_back("at line " + std::to_string(i + 1) + ": " + lines[i]);
            break;
        }
        log.exchanges.push_back({std::stoi(m[1]), m[2]});
    }
    return log;
}

class SimTransfer : public ::testing::Test {
protected:
    // Opens the port on the simulator's COM1 with the shortest reply timeout.
    void openOn(kav::testing::SimulatedDevice& sim, int timeoutMs = 50) {
        // The ASSERT below leaves only this helper, not the test that called it. The port belongs
        // to the simulator, so the simulator has to outlive its use here.
        settings.timeoutMs = timeoutMs;
        settings.protocol = 0;
        port = &sim.port();
        ASSERT_TRUE(port->openPort(settings, sim.sharedFolder()).opened());
        EXPECT_EQ(port->openedDevice, "COM1");
    }
    // The waits between rows, passing on the line's clock.
    Wait lineWait() { return port->line.waitOnLine(); }
    LogFile closeAndWriteLog(kav::testing::SimulatedDevice& sim, link::TransferKind kind) {
        // The log is written after the port is closed, and the kind selects the words Parameter
        // Read or Parameter Write in its header.
        port->closePort();
        std::tm local{};
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &local);
        EXPECT_EQ(link::writeCommLogFile(log, sim.sharedFolder(), local, kind, settings),
                  link::LogFileResult::written);
        return parseLog(readText(sim.sharedFolder() + "/comlog.txt"));
    }
    // Built after openOn, since it dereferences port. Results come back through the fixture's
    // values and currentModel, which the tests inspect after the transfer.
    TransferContext context() { return {*port, log, settings.deviceAddress, values, currentModel}; }

    model::CommSettings settings;
    // Not owned, and null until openOn points it at the simulator's port.
    kav::testing::ScriptedPort* port = nullptr;
    link::CommLog log;
    model::ParameterValues values;
    DeviceModel currentModel = DeviceModel::KAV40;
    NullView view;
};

// The rows stand in transfer order, not in register order: 011F comes after 012B. The logs are
// compared in sequence, so a reordering here matters as much as a missing row.
const std::vector<std::string> kav40Rows = {"0120", "0122", "0123", "0124", "0125", "0126", "0127",
                                            "0128", "0129", "012A", "012B", "011F", "012C", "012D",
                                            "012E", "012F", "0130", "0131", "0132", "0133", "0134",
                                            "0135", "0136", "0137", "0138", "013D", "013F"};
const std::vector<std::string> kav30Rows = {"0120", "0123", "0124", "0125", "0127", "012A", "012B",
                                            "011F", "012C", "012E", "012F", "013D", "013F"};
// 15 rows: the 13 of the KAV30 without 013D, plus 0128, 0129 and 012D.
const std::vector<std::string> kav30ERows = {"0120", "0123", "0124", "0125", "0127",
                                             "0128", "0129", "012A", "012B", "011F",
                                             "012C", "012D", "012E", "012F", "013F"};

struct ModelCase {
    const char* name;
    DeviceModel model;
    std::uint16_t options;
    std::vector<std::string> rows;
    std::vector<Exchange> readChecks;   // identification and option exchanges of a read
    std::vector<Exchange> writeChecks;  // check exchanges of a write, before the fixed values
    // Log numbers of the first row of a read and of the first fixed value of a write.
    int firstReadRow;
    int firstWriteValue;
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class SimTransferPerModel : public SimTransfer, public ::testing::WithParamInterface<ModelCase> {};

// A value inside the row's range that differs from its default, so a row that was not
// transferred shows.
std::int16_t distinctValue(const model::ParamEntry& row) {
    // A default of 1000 in a range of 800 to 1000 gives 800; a default of 100 with a maximum of
    // 120 gives 120.
    return row.defaultValue != row.maxValue ? row.maxValue : row.minValue;
}

TEST_P(SimTransferPerModel, ReadFetchesEveryRowTheDeviceHolds) {
    const ModelCase& c = GetParam();
    kav::testing::SimulatedDevice sim(c.model, c.options);
    for (const model::ParamEntry& row : model::catalogueFor(c.model)) {
        if (!row.isTerminator())
            sim.regulator().setRegister(model::registerNumber(row), distinctValue(row));
    }
    openOn(sim);
    // Starts from a model other than the device's, so the later check on currentModel passes only
    // if the read identified the device.
    currentModel = c.model == DeviceModel::KAV40 ? DeviceModel::KAV30 : DeviceModel::KAV40;

    TransferContext ctx = context();
    const int count = readAllParameters(ctx, view, lineWait()).count();

    EXPECT_EQ(count, static_cast<int>(c.rows.size()));
    EXPECT_EQ(currentModel, c.model);
    EXPECT_EQ(model::optionsOf(values, c.model), c.options);
    for (const model::ParamEntry& row : model::catalogueFor(c.model)) {
        if (row.isTerminator()) continue;
        EXPECT_EQ(values.*row.value, distinctValue(row)) << row.registerText;
    }
    const LogFile file = closeAndWriteLog(sim, link::TransferKind::read);
    // problems[0] is evaluated only when the check fails, so it is not touched while the list is
    // empty.
    EXPECT_TRUE(file.problems.empty()) << file.problems[0];
    EXPECT_TRUE(std::regex_match(
        file.header,
        std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d < Parameter Read > COM1 9600bps)")))
        << file.header;
    EXPECT_EQ(file.exchanges, join({c.readChecks, numbered(c.firstReadRow, 'R', c.rows)}));
}

TEST_P(SimTransferPerModel, WriteStoresTheSetInTheDevice) {
    const ModelCase& c = GetParam();
    kav::testing::SimulatedDevice sim(c.model, c.options);
    openOn(sim);
    currentModel = c.model;
    model::resetToDefaults(values, c.model);
    for (const model::ParamEntry& row : model::catalogueFor(c.model)) {
        if (!row.isTerminator()) values.*row.value = distinctValue(row);
    }
    // This has to follow the loop, which would otherwise overwrite it with the row's distinct
    // value.
    values.controlInputRange = 1;  // 0-20mA: the simulated KAV40 has a current input
    // The options word lives in a different field for each family, and the write has to find the
    // same options in the set as in the device.
    if (c.model == DeviceModel::KAV40) {
        values.optionFlags = c.options;
    } else {
        values.currentDetectOption = c.options;
    }

    TransferContext ctx = context();
    const int count = writeAllParameters(ctx, view, lineWait()).count();

    EXPECT_EQ(count, static_cast<int>(c.rows.size()));
    EXPECT_TRUE(view.boxes.empty());
    for (const model::ParamEntry& row : model::catalogueFor(c.model)) {
        if (row.isTerminator()) continue;
        EXPECT_EQ(sim.regulator().registerValue(model::registerNumber(row)), values.*row.value)
            << row.registerText;
    }
    const LogFile file = closeAndWriteLog(sim, link::TransferKind::write);
    EXPECT_TRUE(file.problems.empty()) << file.problems[0];
    EXPECT_TRUE(std::regex_match(file.header, std::regex(R"(.* < Parameter Write > COM1 9600bps)")))
        << file.header;
    // Three fixed writes come before the rows and use six numbers, so the KAV40 has them at 7, 9
    // and 11 and its rows from 13. 012B, 012A and 012E occur again among the rows, which is why
    // the registers end up with the values of the set.
    EXPECT_EQ(file.exchanges,
              join({c.writeChecks, numbered(c.firstWriteValue, 'W', {"012B", "012A", "012E"}),
                    numbered(c.firstWriteValue + 6, 'W', c.rows)}));
}

// A reply that comes after its 100 ms timeout, or whose value comes after it, arrives while
// the read waits before its next row; it must not be read as the answer to that row.
TEST_F(SimTransfer, AReplyThatComesLateOrCutIsNeverTakenForTheNextRow) {
    // In the first case the options count as unanswered, so 21 of the 27 rows are read, without
    // the six that depend on options. In the second, row 0120 fails, leaving 12 of 13 and keyLock
    // at its starting 7.
    struct Case {
        const char* name;
        DeviceModel model;
        std::uint16_t options;
        std::uint16_t faultyRegister;
        sim::Fault fault;
        std::int16_t expectedKeyLock;  // 0120, the first row
        bool expectedOptionsUnanswered;
        int expectedCount;
    };
    const Case cases[] = {
        {"option register 0119 answers after 150 ms", DeviceModel::KAV40, 15, 0x0119,
         sim::Fault::none, 1, true, 21},
        {"row 0120 answers up to its comma, the value after 150 ms", DeviceModel::KAV30, 1, 0x0120,
         sim::Fault::splitReply, 7, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kav::testing::SimulatedDevice sim(c.model, c.options);
        sim.regulator().setRegister(0x0120, 1);
        // A value unlike the 1 in 0120: a late reply taken for row 0123 would put something other
        // than 77 into powerFaultAlarm.
        sim.regulator().setRegister(0x0123, 77);
        sim.regulator().setFault(c.faultyRegister, c.fault);
        sim.regulator().setDelay(c.faultyRegister, 150);
        // The delay of 150 ms exceeds this timeout of 100 ms by little enough that the reply
        // arrives during the wait before the next request.
        openOn(sim, 100);
        values = {};
        values.keyLock = 7;  // what the first row holds unless it is read

        TransferContext ctx = context();
        const TransferResult result = readAllParameters(ctx, view, lineWait());
        const TransferTally& tally = result.tally;
        const int count = result.count();
        // The simulator ends with each round, so its port is closed while it still exists.
        port->closePort();

        EXPECT_EQ(count, c.expectedCount);
        EXPECT_EQ(values.keyLock, c.expectedKeyLock);
        EXPECT_EQ(values.powerFaultAlarm, 77);  // 0123, the row after
        EXPECT_EQ(tally.optionsUnanswered, c.expectedOptionsUnanswered);
        if (c.model == DeviceModel::KAV40) {
            EXPECT_EQ(values.optionFlags, 0);
        }
    }
}

// The numbers do not run on through the checks. For the KAV40 the four option reads count from 1
// again, and what follows continues from the identification: rows from 3 in a read, or 0112 and
// 0113 at 3 and 5 in a write, then the fixed values from 7. For the other two, 0102 is logged as 1
// and the next exchange takes 5, after 0110 at 1 and 0119 at 3.
INSTANTIATE_TEST_SUITE_P(
    Models, SimTransferPerModel,
    ::testing::Values(ModelCase{"Kav40AllOptions", DeviceModel::KAV40, 15, kav40Rows,
                                join({{{1, "R0110"}},
                                      numbered(1, 'R', {"0116", "0117", "0118", "0119"})}),
                                join({{{1, "R0110"}},
                                      numbered(1, 'R', {"0116", "0117", "0118", "0119"}),
                                      numbered(3, 'R', {"0112", "0113"})}),
                                3, 7},
                      ModelCase{"Kav30",
                                DeviceModel::KAV30,
                                1,
                                kav30Rows,
                                {{1, "R0110"}, {3, "R0119"}, {1, "R0102"}},
                                {{1, "R0110"}, {3, "R0119"}, {1, "R0102"}},
                                5,
                                5},
                      ModelCase{"Kav30E",
                                DeviceModel::KAV30E,
                                1,
                                kav30ERows,
                                {{1, "R0110"}, {3, "R0119"}, {1, "R0102"}},
                                {{1, "R0110"}, {3, "R0119"}, {1, "R0102"}},
                                5,
                                5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kav::transfer
