/*
 * Lays out the communication settings dialog as a constant table, one row per control, handed out
 * as a read-only view. A row carries kind, id, text and place, and radios also carry the exclusive
 * group they belong to, which is what ties them together rather than the group box around them.
 * Several group boxes share id 0, so an id identifies a control only when it is not 0. Port radios
 * have empty texts because their labels change with the "+ 12" box. The protocol rows are hidden
 * and have no size, yet their radios still form a group with ids that the settings conversion
 * knows.
 */
#include "forms/setup_template.h"

#include "forms/setup_ids.h"
#include "forms/setup_texts.h"

namespace kav::forms {

namespace {

using K = SetupControlKind;
using G = SetupRadioGroup;
namespace ids = setupIds;
namespace t = setupTexts;

// The port group on the left (two columns of six), then parity over timeout, sampling over
// duration, and speed, stop bits and address above OK and Cancel at the bottom right. The
// port radios' texts are set by the "+ 12" rule.
constexpr SetupControl setupControls[] = {
    {K::group, ids::portGroup, t::port, 6, 6, 112, 97},
    {K::radio, ids::portRadios[0], "", 14, 18, 46, 10, G::port},
    {K::radio, ids::portRadios[1], "", 14, 30, 46, 10, G::port},
    {K::radio, ids::portRadios[2], "", 14, 42, 46, 10, G::port},
    {K::radio, ids::portRadios[3], "", 14, 54, 46, 10, G::port},
    {K::radio, ids::portRadios[4], "", 14, 66, 46, 10, G::port},
    {K::radio, ids::portRadios[5], "", 14, 78, 46, 10, G::port},
    {K::radio, ids::portRadios[6], "", 64, 18, 46, 10, G::port},
    {K::radio, ids::portRadios[7], "", 64, 30, 46, 10, G::port},
    {K::radio, ids::portRadios[8], "", 64, 42, 46, 10, G::port},
    {K::radio, ids::portRadios[9], "", 64, 54, 46, 10, G::port},
    {K::radio, ids::portRadios[10], "", 64, 66, 46, 10, G::port},
    {K::radio, ids::portRadios[11], "", 64, 78, 46, 10, G::port},
    {K::check, ids::plus12, t::plus12, 14, 90, 46, 10},

    {K::group, 0, t::parity, 123, 6, 56, 47},
    {K::radio, ids::parityEven, t::even, 131, 18, 44, 10, G::parity},
    {K::radio, ids::parityNone, t::none, 131, 29, 44, 10, G::parity},
    {K::radio, ids::parityOdd, t::odd, 131, 40, 44, 10, G::parity},
    {K::group, 0, t::timeout, 123, 56, 56, 47},
    {K::radio, ids::timeout50, t::ms50, 131, 68, 44, 10, G::timeout},
    {K::radio, ids::timeout100, t::ms100, 131, 79, 44, 10, G::timeout},
    {K::radio, ids::timeout200, t::ms200, 131, 90, 44, 10, G::timeout},

    {K::group, 0, t::sampling, 184, 6, 70, 47},
    {K::radio, ids::sampling10s, t::sec10, 192, 18, 56, 10, G::sampling},
    {K::radio, ids::sampling1min, t::min1, 192, 29, 56, 10, G::sampling},
    {K::radio, ids::sampling5min, t::min5, 192, 40, 56, 10, G::sampling},
    {K::group, 0, t::duration, 184, 56, 70, 47},
    {K::radio, ids::duration10min, t::min10, 192, 68, 56, 10, G::duration},
    {K::radio, ids::duration1hour, t::hour1, 192, 79, 56, 10, G::duration},
    {K::radio, ids::duration24hour, t::hour24, 192, 90, 56, 10, G::duration},

    {K::group, 0, t::speed, 259, 6, 78, 26},
    {K::radio, ids::speed19200, t::baud19200, 265, 17, 36, 10, G::speed},
    {K::radio, ids::speed9600, t::baud9600, 303, 17, 32, 10, G::speed},
    {K::group, 0, t::stopBits, 259, 34, 78, 26},
    {K::radio, ids::stopBits1, t::one, 265, 45, 30, 10, G::stopBits},
    {K::radio, ids::stopBits2, t::two, 303, 45, 30, 10, G::stopBits},
    {K::group, 0, t::address, 259, 62, 78, 24},
    {K::edit, ids::addressEdit, "", 280, 72, 36, 11},
    {K::upDown, ids::addressUpDown, "", 0, 0, 0, 0},

    {K::group, 0, t::protocol, 0, 0, 0, 0, G::none, true},
    {K::radio, ids::protocolNative, t::native, 0, 0, 0, 0, G::protocol, true},
    {K::radio, ids::protocolModbusRtu, t::modbusRtu, 0, 0, 0, 0, G::protocol, true},
    {K::radio, ids::protocolModbusAscii, t::modbusAscii, 0, 0, 0, 0, G::protocol, true},

    {K::button, ids::ok, t::ok, 259, 89, 37, 14},
    {K::button, ids::cancel, t::cancel, 300, 89, 37, 14},
};

}  // namespace

// The view stays valid for the whole run, since the table and its texts have static storage, and
// its length follows the table when a row is added. The dialog size does not follow: it is a
// separate pair of constants in the header. At present the rightmost controls end at 259 + 78 =
// 337 and the lowest at 89 + 14 = 103, which leaves 6 units to the 343 x 109 edge, so a row placed
// further out needs those constants raised too.
std::span<const SetupControl> setupTemplate() { return setupControls; }

}  // namespace kav::forms
