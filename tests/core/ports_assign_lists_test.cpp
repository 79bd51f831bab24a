/*
 * Checks the choice list of a COM port row: which entries it offers, how an old list is edited
 * into a new one, and how rows react when links or devices change. choiceEntries gives the wanted
 * list, listEdits the steps towards it, and planAssignRefresh compares two snapshots of links and
 * devices and returns edits and the chosen index for the rows. The tests replay edits through
 * applied(), so what counts is the list a window would end up with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/assign_lists.h"

namespace kav::ports {
namespace {

using Op = ListEdit::Op;

const SerialDevice usb0{"/dev/ttyUSB0", "ttyUSB0", "Maker", "A", "1"};
const SerialDevice usb1{"/dev/ttyUSB1", "ttyUSB1", "Maker", "B", "2"};
const SerialDevice acm0{"/dev/ttyACM0", "ttyACM0", "", "", ""};

// Replays the edits in sequence on its own copy of the list. An index refers to the list as the
// earlier edits left it, not to the original.
std::vector<ChoiceEntry> applied(std::vector<ChoiceEntry> list,
                                 const std::vector<ListEdit>& edits) {
    for (const ListEdit& e : edits) {
        // Looked up again for each edit, since insert and erase invalidate iterators. An insert
        // may point just past the end; remove and retext need an existing entry.
        const auto at = list.begin() + e.index;
        if (e.op == Op::remove) {
            // A removal carries the entry it takes away, so a wrong index fails here and not only
            // in the final comparison.
            EXPECT_TRUE(sameChoice(*at, e.entry));
            list.erase(at);
        } else if (e.op == Op::insert) {
            list.insert(at, e.entry);
        } else {
            *at = e.entry;
        }
    }
    return list;
}

// Builds the map row of COMn. Without a target the path is the serial device numbered one lower,
// so COM2 gives /dev/ttyS1; with a target the path is the mapping link itself.
ComMapEntry linkedTo(int n, const std::string& target) {
    ComMapEntry entry{n, {}, link::PortPresence::missing};
    entry.location.name = "COM" + std::to_string(n);
    entry.location.mappingLink = "/shared/ports/com" + std::to_string(n);
    entry.location.path = target.empty() ? "/dev/ttyS" + std::to_string(n - 1)
                                         : entry.location.mappingLink;
    entry.location.linkTarget = target;
    return entry;
}

TEST(AssignLists, AListOffersItsLinkAndTheChoiceBesideTheDevicesPresent) {
    const ChoiceEntry none = noneEntry();
    // A link to a device that is not plugged in. The lists are expected to show it as missingEntry
    // of the same value.
    const ChoiceEntry gone{ChoiceEntry::Kind::device, "/dev/serial/by-id/usb-Gone", {}};
    // The order is fixed: none, the devices present, the link's device if it is missing, then a
    // network line. At most one network line appears: the chosen one wins over the link's, so
    // retyping does not pile up entries.
    const struct {
        const char* what;
        ChoiceEntry linked, chosen;
        std::vector<ChoiceEntry> list;
    } cases[] = {
        {"nothing linked", none, none, {none, deviceEntry(usb0)}},
        {"linked to a device present", deviceEntry(usb0), deviceEntry(usb0),
         {none, deviceEntry(usb0)}},
        {"the link unplugged, another device picked", gone, deviceEntry(usb0),
         {none, deviceEntry(usb0), missingEntry(gone.value)}},
        {"the link kept while a network line is typed", gone, networkEntry("tcp://h"),
         {none, deviceEntry(usb0), missingEntry(gone.value), networkEntry("tcp://h")}},
        {"a network line retyped replaces the link's", networkEntry("tcp://a:1"),
         networkEntry("tcp://a:12"), {none, deviceEntry(usb0), networkEntry("tcp://a:12")}},
        {"a device picked instead of the link's network line", networkEntry("tcp://a:1"),
         deviceEntry(usb0), {none, deviceEntry(usb0), networkEntry("tcp://a:1")}},
        {"a network line named like a device is still a network line", none,
         networkEntry(usb0.path), {none, deviceEntry(usb0), networkEntry(usb0.path)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choiceEntries({usb0}, c.linked, c.chosen), c.list) << c.what;
    }
    EXPECT_EQ(linkedEntry(linkedTo(2, {})), none);
    EXPECT_TRUE(sameChoice(linkedEntry(linkedTo(2, gone.value)), missingEntry(gone.value)));
}

// The edits turn one list into the other; entries that stay are left in place, so an open
// list's highlight and the choice stay on them.
TEST(AssignLists, EditsTouchOnlyWhatChanged) {
    const ChoiceEntry none = noneEntry();
    const ChoiceEntry a = deviceEntry(acm0), u0 = deviceEntry(usb0), u1 = deviceEntry(usb1);
    // Where both are needed, removals come before insertions: for the missing device that returns,
    // index 2 is removed first and u0 then goes in at 1, while u1 is never touched. An entry that
    // keeps its place and only turns missing gets a retext, so a choice on it is not lost.
    const struct {
        const char* what;
        std::vector<ChoiceEntry> from, to;
        std::vector<ListEdit> edits;
    } cases[] = {
        {"unchanged", {none, u0, u1}, {none, u0, u1}, {}},
        {"a device plugged in between", {none, u0, u1}, {none, a, u0, u1}, {{Op::insert, 1, a}}},
        {"a device gone", {none, a, u0, u1}, {none, u0, u1}, {{Op::remove, 1, a}}},
        {"the device picked gone: shown as missing", {none, u0, u1},
         {none, u0, missingEntry(usb1.path)}, {{Op::retext, 2, missingEntry(usb1.path)}}},
        {"a missing device back in its place", {none, u1, missingEntry(usb0.path)},
         {none, u0, u1}, {{Op::remove, 2, missingEntry(usb0.path)}, {Op::insert, 1, u0}}},
        {"into an empty list", {}, {none, u0}, {{Op::insert, 0, none}, {Op::insert, 1, u0}}},
    };
    for (const auto& c : cases) {
        const std::vector<ListEdit> edits = listEdits(c.from, c.to);
        // Replaying shows that the edits are right; the comparison after it shows that they do
        // nothing more than needed.
        EXPECT_EQ(applied(c.from, edits), c.to) << c.what;
        EXPECT_EQ(edits, c.edits) << c.what;
    }
    // An entry listed twice (never made by the window) does not survive.
    EXPECT_EQ(applied({none, u0, u0, u1}, listEdits({none, u0, u0, u1}, {none, u0, u1})),
              (std::vector<ChoiceEntry>{none, u0, u1}));
}

TEST(AssignLists, ARefreshKeepsWhatWasPickedAndFollowsALinkOtherwise) {
    AssignSources before{{linkedTo(1, {}), linkedTo(2, {}), linkedTo(3, usb0.path),
                          linkedTo(4, usb0.path)},
                         {usb0}};
    const std::vector<ChoiceEntry> list{noneEntry(), deviceEntry(usb0)};
    // COM1 untouched, COM2 picked the adapter, COM3 untouched at its link, COM4's list open.
    const std::vector<ShownRow> shown{{list, 0}, {list, 1}, {list, 1}, {list, 1, true}};
    // Equal snapshots give no updates, even though COM2's pick differs from its link. A refresh
    // must not undo a pick that is not yet linked.
    EXPECT_TRUE(planAssignRefresh(before, before, shown).empty());

    AssignSources after = before;
    // All four links move to usb1, so the cells of every row change and only the chosen index
    // tells the rows apart.
    for (ComMapEntry& e : after.map) e = linkedTo(e.comNumber, usb1.path);
    after.present = {usb0, usb1};
    const std::vector<RowUpdate> updates = planAssignRefresh(before, after, shown);
    ASSERT_EQ(updates.size(), 4u);
    const std::vector<ChoiceEntry> now{noneEntry(), deviceEntry(usb0), deviceEntry(usb1)};
    // Positions in the new list: 2 is usb1, where the links now point, and 1 is usb0. COM1 and
    // COM3 stood at their link and follow it; COM2 had a pick of its own and COM4's list is open,
    // so both stay.
    const int followed = 2, kept = 1;
    const int chosen[] = {followed, kept, followed, kept};
    for (std::size_t row = 0; row < 4; ++row) {
        EXPECT_TRUE(updates[row].cellsChanged) << row;
        EXPECT_EQ(applied(list, updates[row].edits), now) << row;
        EXPECT_EQ(updates[row].chosen, chosen[row]) << row;
    }

    // Only the devices changed: the cells stay, the adapter picked and gone stays picked.
    AssignSources unplugged = before;
    unplugged.present = {};
    const std::vector<RowUpdate> gone = planAssignRefresh(before, unplugged, shown);
    ASSERT_EQ(gone.size(), 4u);
    EXPECT_FALSE(gone[1].cellsChanged);
    // The pick keeps its place at index 1 and turns missing. The row of COM1 below neither links
    // nor picks usb0, so there the entry simply goes.
    EXPECT_EQ(applied(list, gone[1].edits),
              (std::vector<ChoiceEntry>{noneEntry(), missingEntry(usb0.path)}));
    EXPECT_EQ(gone[1].chosen, 1);
    EXPECT_EQ(applied(list, gone[0].edits), std::vector<ChoiceEntry>{noneEntry()});

    // Rows the window has not shown yet start at their link.
    const std::vector<RowUpdate> first = planAssignRefresh({}, before, {});
    ASSERT_EQ(first.size(), 4u);
    // COM3 is linked to usb0, which is entry 1. With no row shown yet, its edits build the list
    // from nothing.
    EXPECT_EQ(first[2].chosen, 1);
    EXPECT_EQ(applied({}, first[2].edits), list);
}

}  // namespace
}  // namespace kav::ports
