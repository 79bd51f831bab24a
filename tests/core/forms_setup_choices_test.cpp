/*
 * Checks the conversion between a stored CommSettings record and the radio buttons, check box and
 * address text of the setup dialog, in both directions. openingChoices turns a record into a
 * SetupChoices and corrects part of that record on the way; applyProtocolPreset may then change
 * the choices, and settingsFromChoices builds a new record from them. The two directions have
 * separate fallbacks for values they do not know, so the tests pin each down on its own. The last
 * tests cover the port labels and the layout table of the dialog.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "forms/setup_choices.h"
#include "forms/setup_ids.h"
#include "forms/setup_template.h"

namespace kav::forms {
namespace {

namespace ids = setupIds;
using model::CommSettings;

// Starts from the default record and lets the caller spoil one field, so a table row depends on
// that field alone. The parameter is a plain function pointer, which only lambdas without captures
// convert to.
CommSettings record(void (*damage)(CommSettings&)) {
    CommSettings s;
    damage(s);
    return s;
}

TEST(SetupOpening, EachValueShowsItsChoiceAndAnythingElseTheNearestOne) {
    // The port ids are written as numbers because they do not run on evenly: port 5 is 1026 + 4 =
    // 1030, but port 12 is 1172 and not 1037. Stored protocols 1 and 2 both open as native,
    // although the preset test below stores exactly these numbers for the Modbus choices.
    const struct {
        const char* what;
        CommSettings settings;
        // A pointer to member lets one table check a different radio group in each row; the loop
        // reads it with .*c.field.
        int SetupChoices::*field;
        int radio;
    } cases[] = {
        {"port 5", record([](CommSettings& s) { s.port = 5; }), &SetupChoices::portRadio, 1030},
        {"port 12", record([](CommSettings& s) { s.port = 12; }), &SetupChoices::portRadio, 1172},
        {"port 13", record([](CommSettings& s) { s.port = 13; }), &SetupChoices::portRadio, 1026},
        {"port 0", record([](CommSettings& s) { s.port = 0; }), &SetupChoices::portRadio, 1026},
        {"9600", record([](CommSettings&) {}), &SetupChoices::speedRadio, ids::speed9600},
        {"19200", record([](CommSettings& s) { s.baudRate = 19200; }), &SetupChoices::speedRadio,
         ids::speed19200},
        {"4800", record([](CommSettings& s) { s.baudRate = 4800; }), &SetupChoices::speedRadio,
         ids::speed9600},
        {"even", record([](CommSettings& s) { s.parity = 1; }), &SetupChoices::parityRadio,
         ids::parityEven},
        {"none", record([](CommSettings& s) { s.parity = 2; }), &SetupChoices::parityRadio,
         ids::parityNone},
        {"parity 0", record([](CommSettings& s) { s.parity = 0; }), &SetupChoices::parityRadio,
         ids::parityOdd},
        {"stop 1", record([](CommSettings&) {}), &SetupChoices::stopBitsRadio, ids::stopBits1},
        {"stop 0", record([](CommSettings& s) { s.stopBits = 0; }), &SetupChoices::stopBitsRadio,
         ids::stopBits2},
        {"50 ms", record([](CommSettings& s) { s.timeoutMs = 50; }), &SetupChoices::timeoutRadio,
         ids::timeout50},
        {"75 ms", record([](CommSettings& s) { s.timeoutMs = 75; }), &SetupChoices::timeoutRadio,
         ids::timeout200},
        {"protocol 1", record([](CommSettings& s) { s.protocol = 1; }),
         &SetupChoices::protocolRadio, ids::protocolNative},
        {"protocol 2", record([](CommSettings& s) { s.protocol = 2; }),
         &SetupChoices::protocolRadio, ids::protocolNative},
        {"1 min.", record([](CommSettings& s) { s.sampleInterval = 60; }),
         &SetupChoices::samplingRadio, ids::sampling1min},
        {"sampling 30", record([](CommSettings& s) { s.sampleInterval = 30; }),
         &SetupChoices::samplingRadio, ids::sampling10s},
        {"24 hour", record([](CommSettings& s) { s.recordDuration = 86400; }),
         &SetupChoices::durationRadio, ids::duration24hour},
        {"duration 7", record([](CommSettings& s) { s.recordDuration = 7; }),
         &SetupChoices::durationRadio, ids::duration10min},
    };
    for (const auto& c : cases) {
        // openingChoices takes the record by reference and may correct it, so it needs a copy that
        // is not const.
        CommSettings settings = c.settings;
        EXPECT_EQ(openingChoices(settings).*c.field, c.radio) << c.what;
    }
}

TEST(SetupOpening, OnlyAddressSamplingAndDurationAreCorrectedInTheRecordAtOnce) {
    CommSettings settings;
    settings.port = 13;
    settings.portPlus12 = 5;
    settings.baudRate = 4800;
    settings.parity = 0;
    settings.stopBits = 0;
    settings.timeoutMs = 75;
    settings.deviceAddress = 150;
    settings.protocol = 1;
    settings.sampleInterval = 30;
    settings.recordDuration = 7;
    // Copied before the call, so every field not overwritten below must come back unchanged, even
    // those whose radio shows a fallback, such as baud rate 4800.
    CommSettings expected = settings;
    expected.deviceAddress = 99;
    expected.sampleInterval = 10;
    expected.recordDuration = 600;

    const SetupChoices shown = openingChoices(settings);
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(shown.addressText, "99");
    // Any nonzero portPlus12 has to tick the box: the stored 5 shows as ticked and still stays 5
    // in the record.
    EXPECT_TRUE(shown.plus12);

    // The address is limited to 1..99, in the text shown and in the record alike: 0 and -4 become
    // 1, and 42 passes through.
    for (const auto& [stored, limited] : {std::pair{0, 1}, std::pair{-4, 1}, std::pair{42, 42}}) {
        CommSettings s;
        s.deviceAddress = stored;
        EXPECT_EQ(openingChoices(s).addressText, std::to_string(limited));
        EXPECT_EQ(s.deviceAddress, limited);
    }
}

// Values with a radio of their own survive the round trip. Timeout 75 has none, so it opens as 200
// and is stored as 200; protocol 1 opens as native and is stored as 0.
TEST(SetupOk, ChoicesBecomeTheRecordAndTheProtocolBecomesNative) {
    CommSettings settings;
    settings.port = 5;
    settings.portPlus12 = 1;
    settings.timeoutMs = 75;
    settings.protocol = 1;
    settings.baudRate = 19200;
    settings.parity = 2;
    settings.stopBits = 2;
    settings.sampleInterval = 300;
    settings.recordDuration = 3600;
    CommSettings expected = settings;
    expected.timeoutMs = 200;
    expected.protocol = 0;
    EXPECT_EQ(settingsFromChoices(openingChoices(settings)), expected);
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so "12ab"
// gives 12. Text without a number counts as 0 and is raised to 1. A number too large for a 32-bit
// int must end at the upper limit 99 and not wrap around.
TEST(SetupOk, TheAddressIsReadLikeAFormFieldAndLimited) {
    const std::pair<const char*, int> cases[] = {
        {"150", 99}, {"0", 1},  {"abc", 1}, {"12ab", 12},
        {"", 1},     {" 7", 7}, {"-5", 1},  {"99999999999", 99},
    };
    for (const auto& [text, stored] : cases) {
        SetupChoices c;
        c.addressText = text;
        EXPECT_EQ(settingsFromChoices(c).deviceAddress, stored) << '"' << text << '"';
    }
}

// These fallbacks are not the ones used on opening: with no radio checked the speed becomes 19200,
// parity 1 (even) and protocol 2, whereas an unknown stored value opens as 9600, odd and native.
// Sharing one fallback table between both directions would break one of them.
TEST(SetupOk, AGroupWithNothingCheckedStoresItsFallback) {
    const CommSettings s = settingsFromChoices(SetupChoices{});
    EXPECT_EQ(s.port, 1);
    EXPECT_EQ(s.portPlus12, 0);
    EXPECT_EQ(s.baudRate, 19200);
    EXPECT_EQ(s.parity, 1);
    EXPECT_EQ(s.stopBits, 2);
    EXPECT_EQ(s.timeoutMs, 200);
    EXPECT_EQ(s.protocol, 2);
    EXPECT_EQ(s.sampleInterval, 10);
    EXPECT_EQ(s.recordDuration, 600);
}

TEST(SetupProtocol, ModbusRtuPresetsNoParityAndTwoStopBitsTheOthersEvenAndOne) {
    const struct {
        int protocol, parity, stopBits, stored;
    } cases[] = {
        {ids::protocolModbusRtu, ids::parityNone, ids::stopBits2, 1},
        {ids::protocolNative, ids::parityEven, ids::stopBits1, 0},
        {ids::protocolModbusAscii, ids::parityEven, ids::stopBits1, 2},
    };
    for (const auto& c : cases) {
        CommSettings start;
        // Parity 3 is neither even (1) nor none (2), so the preset has to move the parity radio in
        // every row to pass.
        start.parity = 3;
        SetupChoices choices = openingChoices(start);
        applyProtocolPreset(choices, c.protocol);
        EXPECT_EQ(choices.parityRadio, c.parity);
        EXPECT_EQ(choices.stopBitsRadio, c.stopBits);
        // The preset must select the protocol radio too, since the stored number is derived from
        // it.
        EXPECT_EQ(settingsFromChoices(choices).protocol, c.stored);
    }
}

// The first argument counts from 0, so the number is index + 1, plus 12 when the box is ticked:
// index 4 gives 5 or 17.
TEST(SetupPorts, RadiosReadTheirComNumberInTwoDigits) {
    EXPECT_EQ(portRadioLabel(0, false), "COM01");
    EXPECT_EQ(portRadioLabel(8, false), "COM09");
    EXPECT_EQ(portRadioLabel(11, false), "COM12");
    EXPECT_EQ(portRadioLabel(0, true), "COM13");
    EXPECT_EQ(portRadioLabel(4, true), "COM17");
    EXPECT_EQ(portRadioComNumber(4, true), 17);
    EXPECT_EQ(portRadioLabel(11, true), "COM24");
}

TEST(SetupTemplate, EveryVisibleControlLiesInTheDialogAndIdsAreUnique) {
    std::set<int> seen;
    int portRadios = 0;
    for (const SetupControl& c : setupTemplate()) {
        // Id 0 may occur repeatedly; any other id must be new, which insert reports in second.
        if (c.id != 0) {
            EXPECT_TRUE(seen.insert(c.id).second) << c.id;
        }
        if (c.kind == SetupControlKind::radio) {
            EXPECT_NE(c.group, SetupRadioGroup::none) << c.id;
        }
        // Counted before the skip below, so hidden port radios are part of the 12.
        if (c.group == SetupRadioGroup::port) ++portRadios;
        // Hidden controls and the up-down control are exempt from the position checks that follow.
        if (c.hidden || c.kind == SetupControlKind::upDown) continue;
        EXPECT_GT(c.w, 0) << c.id;
        EXPECT_GE(c.x, 0) << c.id;
        EXPECT_GE(c.y, 0) << c.id;
        EXPECT_LE(c.x + c.w, setupUnitsWide) << c.id;
        EXPECT_LE(c.y + c.h, setupUnitsHigh) << c.id;
    }
    EXPECT_EQ(portRadios, 12);
    for (int id : {ids::ok, ids::cancel, ids::plus12, ids::addressEdit, ids::addressUpDown,
                   ids::protocolNative, ids::protocolModbusRtu, ids::protocolModbusAscii}) {
        EXPECT_TRUE(seen.count(id)) << id;
    }
}

}  // namespace
}  // namespace kav::forms
