#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "model/device_model.h"
#include "ports/line_setting.h"

namespace kav::sim {

// splitReply: the reply's first bytes at once, the rest after the register's delay.
// ignoreWrite: a write is acknowledged normally, but the register keeps its value.
// duplicate: the reply is sent again a while after it (setDuplicate), as two regulators at one
// address would answer.
// lateOnce: the first reply to the register waits its delay, later ones come at once, as a
// regulator that was busy for a moment.
enum class Fault {
    none,
    noReply,
    errorReply,
    shortReply,
    garbage,
    splitReply,
    ignoreWrite,
    duplicate,
    lateOnce
};

struct Reply {
    std::vector<std::uint8_t> bytes;  // empty: the regulator stays silent
    int delayMs = 0;                  // to wait before sending
    std::vector<std::uint8_t> rest;   // sent after another restDelayMs
    int restDelayMs = 0;
};

// The protocol side of a simulated regulator: its register map and the reply to each request
// frame. Safe to use from the serving thread and a test thread at once.
class Regulator {
public:
    // Seconds since the regulator was switched on; drives the monitored values.
    using Clock = std::function<double()>;

    // Response codes of the error replies (the tool only looks at their second character).
    static constexpr const char* codeBadRequest = "02";
    static constexpr const char* codeNoRegister = "04";
    static constexpr const char* codeInjected = "09";

    // `options` in the layout of optionFlags (KAV40) or currentDetectOption (KAV30, KAV30E).
    Regulator(model::DeviceModel model, std::uint16_t options, int address = 1, Clock clock = {});

    model::DeviceModel deviceModel() const { return model_; }
    int address() const { return address_; }

    // The line setting it listens at; a request sent otherwise is noise to it. Without one it
    // hears whatever the line is set to. Set before serving starts.
    void setLineSetting(std::optional<ports::LineSetting> line) { line_ = line; }
    const std::optional<ports::LineSetting>& lineSetting() const { return line_; }
    // nullopt `line`: a setting no regulator listens at.
    bool hears(const std::optional<ports::LineSetting>& line) const {
        return !line_ || line_ == line;
    }

    // The reply to one complete request frame (STX ... CR). A frame with a bad check code or
    // for another address gets no reply.
    Reply handle(std::span<const std::uint8_t> frame);

    // nullopt when the model lacks the register.
    std::optional<std::int16_t> registerValue(std::uint16_t registerNumber) const;
    // Gives the register this value from now on; a monitored register stops varying, and a
    // register the model lacks is added.
    void setRegister(std::uint16_t registerNumber, std::int16_t value);
    void setFault(std::uint16_t registerNumber, Fault fault);
    void setDelay(std::uint16_t registerNumber, int delayMs);
    // The register's reply comes twice, the second time `afterMs` after the first.
    void setDuplicate(std::uint16_t registerNumber, int afterMs);

private:
    enum class Access { readOnly, writable, live };
    struct Register {
        std::uint16_t value = 0;
        Access access = Access::readOnly;
    };

    void addRegisters(std::uint16_t options);
    std::uint16_t currentValue(std::uint16_t registerNumber, const Register& reg) const;
    Reply answerRead(char subAddress, std::uint16_t registerNumber, bool singleRegister);
    Reply answerWrite(char subAddress, std::uint16_t registerNumber, std::uint16_t value);
    std::vector<std::uint8_t> frame(char subAddress, char command, const char* code,
                                    std::optional<std::uint16_t> value) const;
    Reply withFault(char subAddress, char command, std::uint16_t registerNumber,
                    std::vector<std::uint8_t> normal);

    const model::DeviceModel model_;
    const int address_;
    std::optional<ports::LineSetting> line_;
    Clock clock_;
    mutable std::mutex mutex_;
    std::map<std::uint16_t, Register> registers_;
    std::map<std::uint16_t, Fault> faults_;
    std::map<std::uint16_t, int> delays_;
    std::map<std::uint16_t, int> duplicateDelays_;
    std::set<std::uint16_t> answeredLate_;  // lateOnce registers past their late reply
};

}  // namespace kav::sim
