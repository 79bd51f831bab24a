/*
 * Words what a scan has to report besides its count: disturbed addresses, late regulators and a
 * lost line. Addresses are gathered in sets first, so one met at several line settings is named
 * once and the lists run in ascending order.
 */
#include "ports/scan_notes.h"

#include <algorithm>
#include <set>

#include "forms/setup_texts.h"
#include "link/port_texts.h"
#include "ports/ports_texts.h"

namespace kav::ports {

namespace {

// Kept short enough for one line of the window, as the read's list of failed rows is.
constexpr std::size_t addressesNamed = 8;

std::string addressList(const std::set<int>& addresses) {
    std::string text;
    std::size_t named = 0;
    for (int address : addresses) {
        // Eleven addresses give eight by number and then "ほか 3 個"; exactly eight are all named
        // with no tail.
        if (named == addressesNamed) {
            return text + " ほか " + std::to_string(addresses.size() - named) + " 個";
        }
        if (!text.empty()) text += ", ";
        text += std::to_string(address);
        ++named;
    }
    return text;
}

}  // namespace

std::string disturbedNote(const std::vector<ScanSpot>& disturbed) {
    std::set<int> noisy;
    std::set<int> doubled;
    // Spots 7, 5 doubled, 7 again and 10 give doubled {5} and noisy {7, 10}: one line for address
    // 5, then one line listing 7 and 10.
    for (const ScanSpot& spot : disturbed) (spot.doubled ? doubled : noisy).insert(spot.address);
    std::string note;
    for (int address : doubled) {
        if (!note.empty()) note += "\n";
        note += link::severalDevicesText(address);
    }
    if (!noisy.empty()) {
        if (!note.empty()) note += "\n";
        note += std::string(texts::scanNoisyLine) + " (確認できなかったｱﾄﾞﾚｽ: " +
                addressList(noisy) + ")";
    }
    return note;
}

std::string lateNote(const std::vector<FoundRegulator>& found) {
    std::set<int> addresses;
    for (const FoundRegulator& regulator : found) {
        if (regulator.late) addresses.insert(regulator.address);
    }
    if (addresses.empty()) return {};
    return "ｱﾄﾞﾚｽ " + addressList(addresses) + " は応答が遅れています: " +
           forms::setupTexts::timeout + "を長くしてください";
}

// Meant for a scan that ended with its line lost; portResult then chooses the reason given.
std::string lineLostDetail(const ScanResult& result, const link::PortLocation& location) {
    // The device is added in brackets only where it differs from the name, so a port known by its
    // path is not written twice.
    const std::string port = location.name == location.device()
                                 ? location.name
                                 : location.name + " (" + location.device() + ")";
    std::string why;
    switch (result.portResult) {
        // `opened` means the port itself was had and the line broke during the scan; the other
        // codes tell why it could not be opened again.
        case link::PortOpenResult::opened:
            why = port + " の回線が検索の途中で切れました。";
            break;
        case link::PortOpenResult::missing:
            why = port + " を同じ機器で開き直せませんでした (ﾃﾞﾊﾞｲｽがなくなったか、ﾘﾝｸが別の機器を指しています)。";
            break;
        default:
            why = port + " を開き直せませんでした (" + link::portOpenMessageText(result.portResult) + ")。";
            break;
    }
    return why + "\n" + texts::scanAbandoned + std::to_string(result.regulators.size()) +
           texts::scanFoundCount;
}

}  // namespace kav::ports
