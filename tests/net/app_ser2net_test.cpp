/*
 * Runs the main window's read command end to end against a simulated device behind a real ser2net.
 * The simulated line comes first, since the server is started on its slave path, and the server's
 * address must then be assigned to COM 5 in the shared folder that the tool state also uses. The
 * value put into the device's register travels back over the network line into the form, where the
 * test looks for it.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <string>

#include "forms/form_ids.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/parameter_form.h"
#include "link/net_address.h"
#include "ports/com_link.h"
#include "support/scripted_messages.h"
#include "support/ser2net_server.h"
#include "support/sim_fixture.h"
#include "tool_state.h"

namespace kav::gui::app {
namespace {

using model::DeviceModel;
using model::ParityCode;

// The window's Read through a COM number assigned to ser2net's RFC 2217 accepter: the open
// runs on its worker, and the device that hears only 19200/2 answers once the window's settings
// reached the server's line.
TEST(WindowOverSer2net, ReadThroughAComNumberOnRfc2217FillsTheForm) {
    testing::InProcessLine line{
        {{DeviceModel::KAV40, 0, 2, ports::LineSetting{19200, ParityCode::none, 2}}}};
    ASSERT_TRUE(line.started()) << line.error();
    line.regulator(0).setRegister(0x012C, 321);  // slow-up time
    testing::Ser2net server(line.server().slavePath());
    ASSERT_TRUE(server.start());
    const link::NetAddress address = *link::parseNetAddress(server.rfc2217Url()).address;
    ASSERT_EQ(ports::assignComNetwork(line.sharedFolder(), 5, address), ports::ComLinkResult::done);

    ToolState state;
    state.paths.sharedFolder = line.sharedFolder();
    testing::ScriptedMessages messages;
    MainWindow window(state, messages, line.sharedFolder(), nullptr,
                      [](std::chrono::milliseconds) {});
    // Stands in for the dialog: the test puts the port and line settings into the state nowhere
    // else.
    window.setSettingsDialogRunner([&] {
        state.settings.setComNumber(5);
        state.settings.baudRate = 19200;
        state.settings.parity = ParityCode::none;
        state.settings.stopBits = 2;
        state.settings.deviceAddress = 2;
        return true;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The checks follow at once with no waiting, so they depend on the command returning only
    // after the transfer has ended.
    window.runCommand(ids::readFromDevice);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ読出し終了 ---")
        << (messages.details.empty() ? std::string() : messages.details.back());
    EXPECT_EQ(window.form().edit(kav::forms::ids::slowUpEdit)->text().toStdString(), "321");
    EXPECT_FALSE(state.port.isOpen());
}

}  // namespace
}  // namespace kav::gui::app
