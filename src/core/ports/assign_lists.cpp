/*
 * Builds the choices offered for each COM number and works out the smallest set of changes a
 * refresh makes to the lists on show. planAssignRefresh decides per row which entry stays chosen,
 * has choiceEntries build the new list around it, and has listEdits turn the shown list into that
 * one. sameChoice is the notion of equality shared by these steps, so an entry keeps its identity
 * when only its text changes.
 */
#include "ports/assign_lists.h"

#include <algorithm>

#include "ports/com_assignment.h"
#include "ports/ports_texts.h"

namespace kav::ports {

ChoiceEntry noneEntry() { return {ChoiceEntry::Kind::none, {}, texts::noDevice}; }

ChoiceEntry deviceEntry(const SerialDevice& device) {
    return {ChoiceEntry::Kind::device, device.path, device.label() + "  " + device.path};
}

ChoiceEntry networkEntry(const std::string& url) {
    return {ChoiceEntry::Kind::network, url, std::string(texts::networkItem) + "  " + url};
}

ChoiceEntry missingEntry(const std::string& path) {
    return {ChoiceEntry::Kind::missing, path, std::string(texts::keepLink) + "  " + path};
}

ChoiceEntry linkedEntry(const ComMapEntry& entry) {
    const std::string target = currentChoice(entry);
    if (entry.location.viaNetwork()) return networkEntry(target);
    // The text stays empty because choiceEntries supplies it, from the present device's entry or
    // from a missing one built for the path.
    return target.empty() ? noneEntry() : ChoiceEntry{ChoiceEntry::Kind::device, target, {}};
}

bool sameChoice(const ChoiceEntry& a, const ChoiceEntry& b) {
    using K = ChoiceEntry::Kind;
    // Text is left out, and so is the difference between device and missing: a path matches itself
    // before and after it is unplugged.
    return (a.kind == K::network) == (b.kind == K::network) &&
           (a.kind == K::none) == (b.kind == K::none) && a.value == b.value;
}

std::vector<ChoiceEntry> choiceEntries(const std::vector<SerialDevice>& present,
                                       const ChoiceEntry& linked, const ChoiceEntry& chosen) {
    using K = ChoiceEntry::Kind;
    std::vector<ChoiceEntry> list{noneEntry()};
    for (const SerialDevice& device : present) list.push_back(deviceEntry(device));
    const auto add = [&](const ChoiceEntry& entry) {
        const bool listed = std::any_of(list.begin(), list.end(), [&](const ChoiceEntry& e) {
            return sameChoice(e, entry);
        });
        if (listed || entry.kind == K::none) return;
        // A device entry that gets here matched none of those present, so it is listed as missing.
        list.push_back(entry.kind == K::network ? networkEntry(entry.value)
                                                : missingEntry(entry.value));
    };
    // With the link at URL A and the choice at URL B, only B is listed.
    if (!(linked.kind == K::network && chosen.kind == K::network)) add(linked);
    add(chosen);
    return list;
}

// Drops what `to` lacks, then walks `to` by index, applying each edit to a working copy so that
// indexes stay right. From A B C to C A: remove 1 (B), remove 1 (C), insert C at 0; A is never
// touched.
std::vector<ListEdit> listEdits(const std::vector<ChoiceEntry>& from,
                                const std::vector<ChoiceEntry>& to) {
    using Op = ListEdit::Op;
    std::vector<ListEdit> edits;
    std::vector<ChoiceEntry> list = from;
    const auto find = [](const std::vector<ChoiceEntry>& in, const ChoiceEntry& entry,
                         std::size_t start) {
        for (std::size_t i = start; i < in.size(); ++i) {
            if (sameChoice(in[i], entry)) return i;
        }
        // The size of the list means not found.
        return in.size();
    };
    // From the end, so that each index is still the one of `from`.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (find(to, list[i], 0) == to.size()) {
            edits.push_back({Op::remove, static_cast<int>(i), list[i]});
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Before each step the entries below i already equal those of `to`, so i is at most the list's
    // size and a valid place to insert.
    for (std::size_t i = 0; i < to.size(); ++i) {
        const int index = static_cast<int>(i);
        if (i < list.size() && sameChoice(list[i], to[i])) {
            // Same choice but different text or kind, such as a device that has gone missing: it
            // is rewritten in place and not removed.
            if (list[i] != to[i]) edits.push_back({Op::retext, index, to[i]});
            list[i] = to[i];
            continue;
        }
        // Out of order: taken from further down and put here.
        if (const std::size_t later = find(list, to[i], i + 1); later < list.size()) {
            edits.push_back({Op::remove, static_cast<int>(later), list[later]});
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(later));
        }
        edits.push_back({Op::insert, index, to[i]});
        list.insert(list.begin() + index, to[i]);
    }
    // Only left when `from` listed an entry twice.
    while (list.size() > to.size()) {
        edits.push_back({Op::remove, static_cast<int>(list.size() - 1), list.back()});
        list.pop_back();
    }
    return edits;
}

std::vector<RowUpdate> planAssignRefresh(const AssignSources& before, const AssignSources& after,
                                         const std::vector<ShownRow>& shown) {
    std::vector<RowUpdate> updates;
    if (before == after) return updates;
    // Rows are matched by index across both maps and `shown`.
    for (std::size_t row = 0; row < after.map.size(); ++row) {
        // A row not shown yet counts as an empty list, so its entries all arrive as inserts.
        const ShownRow none;
        const ShownRow& now = row < shown.size() ? shown[row] : none;
        // Without an old link and a valid chosen index there is no pick to keep, and the row takes
        // its present link.
        const bool known = row < before.map.size() && now.chosen >= 0 &&
                           now.chosen < static_cast<int>(now.list.size());
        const ChoiceEntry linked = linkedEntry(after.map[row]);
        ChoiceEntry chosen = linked;
        if (known) {
            const ChoiceEntry& picked = now.list[static_cast<std::size_t>(now.chosen)];
            // Compared with the old link, not the new one: a row at A whose link moves from A to B
            // goes to B, while a row set to C stays at C. A held row keeps A.
            const bool followsLink = !now.held && sameChoice(picked, linkedEntry(before.map[row]));
            if (!followsLink) chosen = picked;
        }
        const std::vector<ChoiceEntry> list = choiceEntries(after.present, linked, chosen);
        RowUpdate update;
        update.cellsChanged = row >= before.map.size() || before.map[row] != after.map[row];
        update.edits = listEdits(now.list, list);
        // choiceEntries adds `chosen` when the list lacks it, so the search finds it; sameChoice
        // is needed because a kept pick may carry an outdated text or kind.
        const auto at = std::find_if(list.begin(), list.end(), [&](const ChoiceEntry& e) {
            return sameChoice(e, chosen);
        });
        update.chosen = static_cast<int>(at - list.begin());
        updates.push_back(std::move(update));
    }
    return updates;
}

}  // namespace kav::ports
