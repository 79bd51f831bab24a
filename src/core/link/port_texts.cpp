/*
 * Builds the texts shown about a port: the message and help after a failed open, the tooltip, and
 * the wording of a refused URL. The help starts with a line telling where the name leads, followed
 * by the finding and the remedy. portHelpText sends network lines to networkHelpText, which parses
 * the URL again to name the server or to say what is wrong with it. The functions keep no state
 * and open nothing; they word only what the caller passes in.
 */
#include "link/port_texts.h"

#include "link/net_address.h"

namespace kav::link {

namespace {

// "COM3 → /dev/ttyS2", "COM3 → /dev/ttyUSB0 (/var/lib/kavtool/ports/com3)", or the path.
std::string mappingLine(const PortLocation& location) {
    // A device given by path has the same name and path, so it is printed once without an arrow.
    if (location.name == location.path) return location.path;
    if (location.viaNetwork()) {
        // With an unreadable entry the path is empty, and the line reads "COM3 →
        // (<folder>/ports/com3.net)" without a double blank.
        return location.name + " → " + location.path + (location.path.empty() ? "" : " ") + "(" +
               location.networkEntry + ")";
    }
    std::string line = location.name + " → " + location.device();
    // When the link's target is unknown, device() has already given the link's own path, so it is
    // not added a second time.
    if (location.viaLink() && !location.linkTarget.empty()) line += " (" + location.path + ")";
    return line;
}

// Where the user points COMn at another device.
std::string mappingHint(const PortLocation& location) {
    // Without a shared folder there is no place for a link; the empty text is then dropped by
    // lines().
    if (location.mappingLink.empty()) return {};
    if (location.viaLink()) return "ﾘﾝｸ " + location.mappingLink + " の行き先を確認してください。";
    return "別のﾃﾞﾊﾞｲｽ (例: /dev/ttyUSB0) を使うときは " + location.mappingLink +
           " にﾘﾝｸを作成してください。";
}

constexpr std::string_view permissionHint =
    "ﾕｰｻﾞｰを dialout ｸﾞﾙｰﾌﾟに加え (sudo usermod -aG dialout $USER)、ﾛｸﾞｲﾝし直してください。";

// Joins the parts with line breaks and skips empty ones, so optional hints need no test at the
// call: "a", "" and "b" give "a\nb". The views may point at temporaries of the calling expression,
// because the text is copied before that expression ends.
std::string lines(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += '\n';
        text += part;
    }
    return text;
}

std::string_view presenceText(PortPresence presence) {
    switch (presence) {
        case PortPresence::present:
            return "ﾃﾞﾊﾞｲｽがあります";
        case PortPresence::missing:
            return "ﾃﾞﾊﾞｲｽがありません";
        case PortPresence::notSerialDevice:
            return "ｼﾘｱﾙﾎﾟｰﾄではありません";
        case PortPresence::permissionRefused:
            return "ｱｸｾｽ権がありません (dialout ｸﾞﾙｰﾌﾟ)";
        case PortPresence::network:
            return "ﾈｯﾄﾜｰｸ回線";
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new enumerator has no text.
    return {};
}

// What went wrong with a network line, naming the server as HOST:PORT, and what to check.
std::string networkHelpText(PortOpenResult result, const PortLocation& location) {
    const std::string url = mappingLine(location);
    // Has to precede the parsing, or an entry that could not be read would be explained as a badly
    // written URL.
    if (location.viaNetwork() && location.path.empty()) {
        return lines({url, location.networkEntry + " は通常のﾌｧｲﾙではないため使いません。",
                      "ポート割当で接続先を設定し直してください。"});
    }
    const NetAddressParse parsed = parseNetAddress(location.path);
    // The explanation comes from parsing again, whatever the result says, since PortOpenResult
    // does not carry the fault or its subject.
    if (!parsed.address) return lines({url, netAddressFaultText(parsed)});
    const NetAddress& a = *parsed.address;
    const std::string server = a.hostPort();
    switch (result) {
        case PortOpenResult::hostNotFound:
            return lines({url, "ﾎｽﾄ " + a.host + " が見つかりません。",
                          "ﾎｽﾄ名とﾈｰﾑｻｰﾊﾞｰの設定を確認してください。"});
        case PortOpenResult::connectionRefused:
            return lines({url, server + " に接続できません (接続が拒否されました)。",
                          "ｼﾘｱﾙﾃﾞﾊﾞｲｽｻｰﾊﾞｰのﾎﾟｰﾄ番号と、その待受けが有効かを確認してください。"});
        case PortOpenResult::connectTimedOut:
            return lines({url, server + " から応答がありません。",
                          "ﾈｯﾄﾜｰｸの接続とｼﾘｱﾙﾃﾞﾊﾞｲｽｻｰﾊﾞｰの電源を確認してください。"});
        case PortOpenResult::inUse:
            return lines({url, server + " は他のｸﾗｲｱﾝﾄが使用中です (接続してすぐにｻｰﾊﾞｰが接続を閉じました)。",
                          "そのｸﾗｲｱﾝﾄを終了してから、もう一度実行してください。"});
        case PortOpenResult::setupFailed:
            return lines({url, server + " が回線の設定 (通信速度、ﾊﾟﾘﾃｨ、ｽﾄｯﾌﾟﾋﾞｯﾄ) を確認しませんでした。",
                          "ｻｰﾊﾞｰが RFC 2217 に対応し、その設定を許しているかを確認してください。"});
        // For other results the URL is well formed and there is no specific advice, so only the
        // mapping line is shown.
        default:
            return lines({url});
    }
}

}  // namespace

std::string_view portPresenceText(PortPresence presence) { return presenceText(presence); }

std::string netAddressFaultText(const NetAddressParse& parsed) {
    using F = NetAddressFault;
    // Empty for the kinds that name no part, so only those with a subject in NetAddressFault may
    // quote it.
    const std::string& part = parsed.subject;
    switch (parsed.fault) {
        case F::none:
            return {};
        case F::notNetAddress:
            return "ﾈｯﾄﾜｰｸ回線は rfc2217://ﾎｽﾄ:ﾎﾟｰﾄ または tcp://ﾎｽﾄ:ﾎﾟｰﾄ と入力してください。";
        case F::unknownScheme:
            return "\"" + part + "\" は使えない種類の回線です (rfc2217:// と tcp:// のみ)。";
        case F::unclosedBracket:
            return "IPv6 ｱﾄﾞﾚｽを閉じる ] がありません。";
        case F::notIpv6:
            return "\"" + part + "\" は IPv6 ｱﾄﾞﾚｽではありません。";
        case F::portMissing:
            return "ﾎｽﾄの後にﾎﾟｰﾄ番号がありません。";
        case F::ipv6WithoutBrackets:
            return "IPv6 ｱﾄﾞﾚｽは [ｱﾄﾞﾚｽ]:ﾎﾟｰﾄ のように [ ] で囲んでください。";
        case F::hostMissing:
            return "ﾎｽﾄがありません。";
        case F::notIpv4:
            return "\"" + part + "\" は IPv4 ｱﾄﾞﾚｽではありません。";
        case F::notHostName:
            return "\"" + part + "\" はﾎｽﾄ名ではありません (IPv6 ｱﾄﾞﾚｽは [ ] で囲みます)。";
        case F::portNotNumber:
            return "ﾎﾟｰﾄ番号 \"" + part + "\" は 1 から 65535 までの数ではありません。";
        case F::portOutOfRange:
            return "ﾎﾟｰﾄ番号 " + part + " は 1 から 65535 の範囲にありません。";
    }
    return {};
}

std::string connectingText(const std::string& server) {
    return server + " に接続しています...";
}

std::string portOpenMessageText(PortOpenResult result) {
    switch (result) {
        case PortOpenResult::opened:
            return {};
        case PortOpenResult::stateFailed:
            return std::string(portStateFailedText);
        case PortOpenResult::setupFailed:
            return std::string(portSetupFailedText);
        // Results such as missing, inUse and hostNotFound share this headline; portHelpText is
        // what tells them apart.
        default:
            return std::string(portUnusableText);
    }
}

std::string portHelpText(PortOpenResult result, const PortLocation& location) {
    if (result == PortOpenResult::opened) return {};
    // Both tests are needed. A URL given as a device has no network entry, and a COM number whose
    // entry was unreadable has no URL to recognise.
    if (location.viaNetwork() || looksLikeNetAddress(location.path)) {
        return networkHelpText(result, location);
    }
    const std::string mapping = mappingLine(location);
    switch (result) {
        case PortOpenResult::missing:
            return lines({mapping, "ﾃﾞﾊﾞｲｽが見つかりません。", mappingHint(location)});
        case PortOpenResult::notSerialDevice:
            return lines({mapping, "ｼﾘｱﾙﾎﾟｰﾄではありません。", mappingHint(location)});
        case PortOpenResult::permissionRefused:
            return lines({mapping, "ｱｸｾｽ権がありません。", permissionHint});
        case PortOpenResult::inUse:
            return lines({mapping, "他のﾌﾟﾛｸﾞﾗﾑが使用中です。",
                          "そのﾌﾟﾛｸﾞﾗﾑを終了してから、もう一度実行してください。"});
        // On a local device, a failure to read or set the line parameters has no help text. The
        // same setupFailed on a network line was answered above.
        default:
            return {};
    }
}

std::string portTooltipText(const PortLocation& location, PortPresence presence) {
    return lines({mappingLine(location), presenceText(presence)});
}

std::string severalDevicesText(int address) {
    return "ｱﾄﾞﾚｽ " + std::to_string(address) + " に複数の機器が応答している可能性があります";
}

// The log file is CP932 text, like the frames; this is the one Japanese line it holds.
std::string severalDevicesLogText(int address) {
    // The digits are ASCII, which CP932 shares, so they fit between the escaped bytes. A hex
    // escape swallows any hex digit that follows it, so plain text added after one needs a literal
    // of its own. A change to the wording above has to be made here too.
    return "\xB1\xC4\xDE\xDA\xBD " + std::to_string(address) +
           " \x82\xC9\x95\xA1\x90\x94\x82\xCC\x8B\x40\x8A\xED\x82\xAA\x89\x9E\x93\x9A"
           "\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x89\xC2\x94\x5C\x90\xAB\x82\xAA\x82\xA0"
           "\x82\xE8\x82\xDC\x82\xB7";
}

}  // namespace kav::link
