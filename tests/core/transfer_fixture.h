/*
 * Runs parameter transfers against a scripted link, so tests can check the requests, log lines,
 * view calls and waits without a device. A test scripts the device first, then builds a context
 * over the fixture's members and hands it to a transfer with the recording view and a wait.
 * Afterwards it compares what those members gathered. The free functions at the end build expected
 * number sequences.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "link/comm_log.h"
#include "model/catalogue.h"
#include "support/scripted_link.h"
#include "transfer/transfer_context.h"
#include "transfer/transfer_view.h"

namespace kav::transfer::testing {

class RecordingView : public TransferView {
public:
    std::vector<std::string> texts;
    std::vector<int> positions;
    std::vector<std::string> boxes;

    void setMessageText(const std::string& text) override { texts.push_back(text); }
    void setProgress(int position) override { positions.push_back(position); }
    void showMessageBox(const std::string& text) override { boxes.push_back(text); }
};

// A scripted device, a recording view and a wait that only notes what it was asked.
class TransferFixture : public ::testing::Test {
protected:
    kav::testing::ScriptedLink link;
    link::CommLog log;
    model::ParameterValues values;
    model::DeviceModel currentModel = model::DeviceModel::KAV40;
    RecordingView view;
    std::vector<long> waitsMs;

    Wait recordingWait() {
        return [this](std::chrono::milliseconds d) {
            waitsMs.push_back(static_cast<long>(d.count()));
        };
    }
    // Tests look for a transfer's effects in values, currentModel and log, so the context has to
    // refer to these members and not to copies.
    TransferContext context() { return {link, log, 1, values, currentModel}; }

    // A KAV40 answering its option registers as `options` says; every other read answers 0
    // and every write is acknowledged.
    void kav40Device(std::uint16_t options, std::int16_t controlMode = 0,
                     std::int16_t inputType = 0) {
        link.unscripted = kav::testing::ScriptedLink::Unscripted::normalReply;
        link.answerRead("0110", 40);
        // Each option bit has its own register, and a fitted option answers 1, 1, 5 or 6 by
        // register. Options 9 (1 + 8) thus gives 1, 0, 0 and 6.
        link.answerRead("0116", (options & 1) ? 1 : 0);
        link.answerRead("0117", (options & 2) ? 1 : 0);
        link.answerRead("0118", (options & 4) ? 5 : 0);
        link.answerRead("0119", (options & 8) ? 6 : 0);
        link.answerRead("0112", controlMode);
        link.answerRead("0113", inputType);
    }
    // A KAV30 (0x3330) or KAV30E (0x3045): 0110 answers with an error, 0119 names the model.
    void kav30FamilyDevice(std::int16_t characters, bool currentDetection) {
        link.unscripted = kav::testing::ScriptedLink::Unscripted::normalReply;
        link.answerError("0110");
        link.answerRead("0119", characters);
        // Detection is told by whether 0102 is answered at all; the 0 in the reply does not mean
        // that it is absent.
        if (currentDetection) {
            link.answerRead("0102", 0);
        } else {
            link.noReply("0102");
        }
    }

    std::vector<int> sentLineNumbers() const {
        std::vector<int> numbers;
        static const std::regex sent(R"((\d+)\. PC->KAV: )");
        const std::string& text = log.text();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), sent);
             it != std::sregex_iterator(); ++it) {
            // The log pads its numbers with zeros; stoi reads them as decimal, so 001 gives 1.
            numbers.push_back(std::stoi((*it)[1]));
        }
        return numbers;
    }
    std::vector<std::string> writesAsked() const {
        std::vector<std::string> writes;
        for (const std::string& a : link.asked()) {
            if (!a.empty() && a[0] == 'W') writes.push_back(a);
        }
        return writes;
    }
};

inline std::vector<int> steps(int step, int count) {
    std::vector<int> out;
    for (int i = 1; i <= count; ++i) out.push_back(step * i);
    return out;
}

// A request and its reply take one log line each, so requests fall on odd numbers: oddFrom(3, 3)
// gives 3, 5, 7.
inline std::vector<int> oddFrom(int first, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(first + 2 * i);
    return out;
}

inline std::vector<int> concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace kav::transfer::testing
