#pragma once

#include <string>
#include <vector>

#include "ports/com_map.h"
#include "ports/serial_device.h"

namespace kav::ports {

// One entry of a COM number's list in ポート割当.
struct ChoiceEntry {
    // missing: a device that is not present now (the link's target unplugged, or a device
    // picked before it went away); it stays offered so that nothing changes unasked.
    enum class Kind { none, device, network, missing };
    Kind kind = Kind::none;
    std::string value;  // what the COM number is to lead to: a path, a URL, or empty
    std::string text;   // as the list shows it

    bool operator==(const ChoiceEntry&) const = default;
};

ChoiceEntry noneEntry();
ChoiceEntry deviceEntry(const SerialDevice& device);
ChoiceEntry networkEntry(const std::string& url);
ChoiceEntry missingEntry(const std::string& path);
// Where the COM number leads now, as an entry (a device whether it is present or not).
ChoiceEntry linkedEntry(const ComMapEntry& entry);
// The same choice: a network line and a device path are told apart, a device present and the
// same device missing are not.
bool sameChoice(const ChoiceEntry& a, const ChoiceEntry& b);

// What a COM number's list offers: (なし), the devices present in their order, then its link
// when that is no device present, then `chosen` when it is none of those. A list holds one
// network line at most: the chosen one, else the link's.
std::vector<ChoiceEntry> choiceEntries(const std::vector<SerialDevice>& present,
                                       const ChoiceEntry& linked, const ChoiceEntry& chosen);

// One step turning a shown list into another, at an index of the list as it stands after the
// steps before it. Entries that stay are never removed and put back, unless their order changed.
struct ListEdit {
    enum class Op { remove, insert, retext };
    Op op;
    int index;
    ChoiceEntry entry;  // insert, retext: the entry as it is to show

    bool operator==(const ListEdit&) const = default;
};
std::vector<ListEdit> listEdits(const std::vector<ChoiceEntry>& from,
                                const std::vector<ChoiceEntry>& to);

// What the window lists from: the COM map and the devices present.
struct AssignSources {
    std::vector<ComMapEntry> map;
    std::vector<SerialDevice> present;

    bool operator==(const AssignSources&) const = default;
};

// One row as the window shows it when the sources are read again.
struct ShownRow {
    std::vector<ChoiceEntry> list;
    int chosen = -1;     // index in `list`
    bool held = false;   // its list is open: its choice stays whatever happened
};

// What a refresh does to one row.
struct RowUpdate {
    bool cellsChanged = false;  // its link or state is new: the row's cells are written again
    std::vector<ListEdit> edits;
    int chosen = 0;  // index in the list after the edits
};

// The rows' updates (one per COM number of `after`), or none at all when the sources are
// unchanged. A row keeps what the user picked; a row still at its old link follows the link
// to where it leads now, unless its list is open.
std::vector<RowUpdate> planAssignRefresh(const AssignSources& before, const AssignSources& after,
                                         const std::vector<ShownRow>& shown);

}  // namespace kav::ports
