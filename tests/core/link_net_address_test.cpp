#include <gtest/gtest.h>

#include <string>

#include "link/net_address.h"
#include "link/port_texts.h"

namespace kav::link {
namespace {

struct Accepted {
    const char* text;
    NetProtocol protocol;
    const char* host;
    int port;
    const char* gensio;
};

TEST(NetAddress, TheTwoFormsParseWithEveryKindOfHost) {
    // For rfc2217 the gensio string puts a telnet(rfc2217) layer over tcp; a raw line is tcp
    // alone. An IPv6 host loses its brackets there and is marked by ipv6 instead. Ports 1 and
    // 65535 are the two ends of the range.
    const Accepted cases[] = {
        {"rfc2217://127.0.0.1:4001", NetProtocol::rfc2217, "127.0.0.1", 4001,
         "telnet(rfc2217),tcp,127.0.0.1,4001"},
        {"tcp://127.0.0.1:1", NetProtocol::rawTcp, "127.0.0.1", 1, "tcp,127.0.0.1,1"},
        {"tcp://gw-3.plant.example:65535", NetProtocol::rawTcp, "gw-3.plant.example", 65535,
         "tcp,gw-3.plant.example,65535"},
        {"rfc2217://localhost:2000", NetProtocol::rfc2217, "localhost", 2000,
         "telnet(rfc2217),tcp,localhost,2000"},
        {"rfc2217://[::1]:4002", NetProtocol::rfc2217, "::1", 4002,
         "telnet(rfc2217),tcp,ipv6,::1,4002"},
        {"tcp://[0:0:0:0:0:0:0:1]:80", NetProtocol::rawTcp, "0:0:0:0:0:0:0:1", 80, "tcp,ipv6,0:0:0:0:0:0:0:1,80"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        const NetAddressParse parsed = parseNetAddress(c.text);
        // The lines below dereference the address, so the test has to stop here when there is
        // none.
        ASSERT_TRUE(parsed.address) << parsed.reason;
        EXPECT_TRUE(parsed.reason.empty());
        EXPECT_EQ(parsed.address->protocol, c.protocol);
        EXPECT_EQ(parsed.address->host, c.host);
        EXPECT_EQ(parsed.address->port, c.port);
        EXPECT_EQ(parsed.address->gensioString(), c.gensio);
        // The host is kept as typed: 0:0:0:0:0:0:0:1 is not shortened to ::1, and url() puts the
        // brackets back.
        EXPECT_EQ(parsed.address->url(), c.text);
        EXPECT_TRUE(looksLikeNetAddress(c.text));
    }
}

// The reason need only contain reasonPart, so its other words may change without breaking the
// test.
struct Refused {
    const char* text;
    const char* reasonPart;
};

TEST(NetAddress, AnythingElseIsRefusedSayingWhy) {
    // Schemes are matched in lower case only. A host of digits and dots is judged as IPv4, so
    // 1.2.3 is refused and not looked up as a name. An IPv6 host needs brackets, because its own
    // colons cannot be told from the one before the port. Commas and parentheses are refused in a
    // host; they separate the parts of a gensio string and would change its meaning. A port is
    // digits alone, so a sign, a slash or a trailing space spoils it, and 123456 already fails as
    // a number while 65536 fails on range.
    const Refused cases[] = {
        {"/dev/ttyUSB0", "rfc2217://HOST:PORT"},
        {"telnet://host:23", "unknown kind of network line \"telnet\""},
        {"RFC2217://host:23", "unknown kind"},
        {"://host:23", "unknown kind"},
        {"tcp://:4001", "host is missing"},
        {"tcp://[]:4001", "not an IPv6 address"},
        {"tcp://host", "port is missing"},
        {"tcp://host:", "port is missing"},
        {"tcp://[::1]", "port is missing"},
        {"tcp://[::1]4001", "port is missing"},
        {"tcp://[::1:4001", "no closing ]"},
        {"tcp://::1:4001", "goes in brackets"},
        {"tcp://[1.2.3.4]:4001", "not an IPv6 address"},
        {"tcp://host:0", "not from 1 to 65535"},
        {"tcp://host:65536", "not from 1 to 65535"},
        {"tcp://host:123456", "not a number"},
        {"tcp://host:-1", "not a number"},
        {"tcp://host:+80", "not a number"},
        {"tcp://host:80/", "not a number"},
        {"tcp://host:80 ", "not a number"},
        {"tcp://256.1.1.1:80", "not an IPv4 address"},
        {"tcp://1.2.3:80", "not an IPv4 address"},
        {"tcp://user@host:80", "not a host name"},
        {"tcp://ho,st:80", "not a host name"},
        {"tcp://ho(st):80", "not a host name"},
        {"tcp://-host:80", "not a host name"},
        {"tcp://host-.example:80", "not a host name"},
        {"tcp://host..example:80", "not a host name"},
        {"tcp:// host:80", "not a host name"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.text);
        const NetAddressParse parsed = parseNetAddress(c.text);
        EXPECT_FALSE(parsed.address);
        EXPECT_NE(parsed.reason.find(c.reasonPart), std::string::npos) << parsed.reason;
    }
}

// Each refusal is one kind, which the window words in Japanese and kavctl in English.
TEST(NetAddress, EachKindOfRefusalHasTheWindowsOwnText) {
    using F = NetAddressFault;
    // Where a text quotes the input, it quotes the offending part alone, such as +80 or telnet,
    // and not the whole line.
    const struct {
        const char* text;
        NetAddressFault fault;
        const char* window;
    } cases[] = {
        {"/dev/ttyUSB0", F::notNetAddress,
         "ﾈｯﾄﾜｰｸ回線は rfc2217://ﾎｽﾄ:ﾎﾟｰﾄ または tcp://ﾎｽﾄ:ﾎﾟｰﾄ と入力してください。"},
        {"telnet://host:23", F::unknownScheme,
         "\"telnet\" は使えない種類の回線です (rfc2217:// と tcp:// のみ)。"},
        {"tcp://[::1:4001", F::unclosedBracket, "IPv6 ｱﾄﾞﾚｽを閉じる ] がありません。"},
        {"tcp://[1.2.3.4]:4001", F::notIpv6, "\"1.2.3.4\" は IPv6 ｱﾄﾞﾚｽではありません。"},
        {"tcp://host", F::portMissing, "ﾎｽﾄの後にﾎﾟｰﾄ番号がありません。"},
        {"tcp://::1:4001", F::ipv6WithoutBrackets,
         "IPv6 ｱﾄﾞﾚｽは [ｱﾄﾞﾚｽ]:ﾎﾟｰﾄ のように [ ] で囲んでください。"},
        {"tcp://:4001", F::hostMissing, "ﾎｽﾄがありません。"},
        {"tcp://256.1.1.1:80", F::notIpv4, "\"256.1.1.1\" は IPv4 ｱﾄﾞﾚｽではありません。"},
        {"tcp://ho,st:80", F::notHostName,
         "\"ho,st\" はﾎｽﾄ名ではありません (IPv6 ｱﾄﾞﾚｽは [ ] で囲みます)。"},
        {"tcp://host:+80", F::portNotNumber,
         "ﾎﾟｰﾄ番号 \"+80\" は 1 から 65535 までの数ではありません。"},
        {"tcp://host:65536", F::portOutOfRange, "ﾎﾟｰﾄ番号 65536 は 1 から 65535 の範囲にありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const NetAddressParse parsed = parseNetAddress(c.text);
        EXPECT_EQ(parsed.fault, c.fault);
        EXPECT_EQ(netAddressFaultText(parsed), c.window);
    }
    // An accepted address has no fault, and its text is empty, so a caller can show the result
    // without asking first.
    EXPECT_EQ(netAddressFaultText(parseNetAddress("tcp://host:80")), "");
}

TEST(NetAddress, OnlyATextWithASchemeIsTakenForANetworkLine) {
    EXPECT_FALSE(looksLikeNetAddress("/dev/ttyUSB0"));
    EXPECT_FALSE(looksLikeNetAddress("/home/me/ports/com3"));
    EXPECT_TRUE(looksLikeNetAddress("tcp://x:1"));
    // True does not mean that the line can be used: a scheme other than rfc2217 or tcp passes here
    // and is refused by parseNetAddress, which can then say why.
    EXPECT_TRUE(looksLikeNetAddress("ftp://x:1"));
}

}  // namespace
}  // namespace kav::link
