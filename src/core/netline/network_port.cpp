// The only code that touches the gensio library.
#include "netline/network_port.h"

#include "link/serial_port.h"

#include <gensio/gensio.h>
#include <gensio/gensio_err.h>
#include <gensio/gensio_os_funcs_public.h>
#include <gensio/sergensio.h>

#include <signal.h>

#include <algorithm>
#include <thread>

namespace kav::netline {

using link::PortOpenResult;

namespace {

constexpr std::chrono::seconds connectTimeout{4};
// Each of the server's confirmations of a line setting.
constexpr std::chrono::seconds settingTimeout{2};
constexpr std::chrono::milliseconds writeTimeout{500};
// A server that turns a client away (its line in use by another) says so and closes the
// connection at once; a raw line is trusted once this has passed without that.
constexpr std::chrono::milliseconds turnAwayWait{100};
constexpr std::uint8_t cr = 0x0D;

gensio_time timeFor(std::chrono::nanoseconds span) {
    if (span.count() < 0) span = {};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    return gensio_time{seconds.count(), static_cast<std::int32_t>((span - seconds).count())};
}

// Until the line is set up and synchronous reads take over, what arrives is dropped: the
// server's line may bring noise from before the settings held. The server closing the
// connection meanwhile is noted, and ends the wait for a confirmation at once.
struct SetupState {
    gensio_os_funcs* o = nullptr;
    gensio_waiter* waiter = nullptr;
    bool closedByServer = false;
    // The confirmation asked for last.
    bool answered = false;
    int error = 0;
    unsigned value = 0;
};

int dropUntilSync(gensio*, void* data, int event, int error, unsigned char*, gensiods*,
                  const char* const*) {
    if (event != GENSIO_EVENT_READ) return GE_NOTSUP;
    auto* setup = static_cast<SetupState*>(data);
    if (error && !setup->closedByServer) {
        setup->closedByServer = true;
        if (setup->waiter) gensio_os_funcs_wake(setup->o, setup->waiter);
    }
    return 0;
}

void settingConfirmed(sergensio*, int error, unsigned value, void* data) {
    auto* setup = static_cast<SetupState*>(data);
    setup->answered = true;
    setup->error = error;
    setup->value = value;
    gensio_os_funcs_wake(setup->o, setup->waiter);
}

bool isNameError(int error) {
    return error == GE_NOTFOUND || error == GE_UNKNOWN_NAME_ERROR || error == GE_NAME_ERROR ||
           error == GE_NAME_SERVER_FAILURE || error == GE_NAME_INVALID ||
           error == GE_NAME_NET_NOT_UP;
}

PortOpenResult openFailure(int error) {
    if (isNameError(error)) return PortOpenResult::hostNotFound;
    switch (error) {
        case GE_TIMEDOUT:
            return PortOpenResult::connectTimedOut;
        case GE_REMCLOSE:
        case GE_INUSE:
            return PortOpenResult::inUse;
        default:
            return PortOpenResult::connectionRefused;
    }
}

unsigned parityCode(int parity) {
    if (parity == model::ParityCode::none) return SERGENSIO_PARITY_NONE;
    if (parity == model::ParityCode::even) return SERGENSIO_PARITY_EVEN;
    return SERGENSIO_PARITY_ODD;
}

// The library writes to its sockets without MSG_NOSIGNAL: a write to a connection the server
// has just closed must be an error on the line, not the end of the program. Left alone when
// the program handles SIGPIPE itself.
void ignoreBrokenConnections() {
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, nullptr);
    }
}

// The library's default handler is one for the whole process, handed out again to each caller
// without a reference: freeing it would pull it from under every other port (and the next one
// opened). It lives as long as the program.
gensio_os_funcs* processFuncs() {
    static gensio_os_funcs* const funcs = [] {
        ignoreBrokenConnections();
        gensio_os_funcs* o = nullptr;
        return gensio_default_os_hnd(0, &o) == 0 ? o : nullptr;
    }();
    return funcs;
}

struct OpenWait {
    gensio_os_funcs* o;
    gensio_waiter* waiter;
    int error = GE_INPROGRESS;
};

void openDone(gensio*, int error, void* data) {
    auto* wait = static_cast<OpenWait*>(data);
    wait->error = error;
    gensio_os_funcs_wake(wait->o, wait->waiter);
}

struct CloseWait {
    gensio_os_funcs* o;
    gensio_waiter* waiter;
};

void closeDone(gensio*, void* data) {
    auto* wait = static_cast<CloseWait*>(data);
    gensio_os_funcs_wake(wait->o, wait->waiter);
}

}  // namespace

struct NetworkPort::Connection {
    gensio_os_funcs* o = nullptr;
    gensio* io = nullptr;
    // Lives as long as the connection: the library holds it for its callbacks.
    SetupState setup;

    ~Connection() { close(); }

    void close() {
        if (io) {
            gensio_close_s(io);
            gensio_free(io);
        }
        io = nullptr;
        if (setup.waiter) gensio_os_funcs_free_waiter(o, setup.waiter);
        setup.waiter = nullptr;
    }

    bool closedByServer() const { return setup.closedByServer; }

    // Connects within the connect timeout; a GE_ code, GE_NOERR when open.
    int connect(const std::string& address) {
        close();
        setup = SetupState{o, gensio_os_funcs_alloc_waiter(o)};
        if (!setup.waiter) return GE_NOMEM;
        int error = str_to_gensio(address.c_str(), o, dropUntilSync, &setup, &io);
        if (error) {
            io = nullptr;
            // The string is well formed and nothing is contacted yet but the resolver: a host
            // without an address, in whichever way it says so (no such name, no name server).
            return error == GE_NOMEM ? error : GE_NOTFOUND;
        }
        OpenWait wait{o, gensio_os_funcs_alloc_waiter(o)};
        if (!wait.waiter) return GE_NOMEM;
        error = gensio_open(io, openDone, &wait);
        if (!error) {
            gensio_time timeout = timeFor(connectTimeout);
            error = gensio_os_funcs_wait(o, wait.waiter, 1, &timeout);
            if (!error) error = wait.error;
        }
        if (error == GE_TIMEDOUT && wait.error == GE_INPROGRESS) {
            // A connect still under way is closed first: freeing it alone leaves its handlers.
            CloseWait closing{o, wait.waiter};
            if (gensio_close(io, closeDone, &closing) == 0) {
                gensio_time bound = timeFor(std::chrono::seconds(1));
                gensio_os_funcs_wait(o, wait.waiter, 1, &bound);
            }
        }
        if (error) {
            gensio_free(io);
            io = nullptr;
        }
        gensio_os_funcs_free_waiter(o, wait.waiter);
        // The server's confirmations are read as they come while the line is set up.
        if (!error) gensio_set_read_callback_enable(io, true);
        return error;
    }

    // From here on the reads and writes wait in the calling thread.
    bool goSynchronous() {
        gensio_set_read_callback_enable(io, false);
        return gensio_set_sync(io) == 0;
    }

    // Listens for the turn-away; what else comes before the first request is noise.
    bool turnedAway() {
        const link::Instant until = link::LineClock::now() + turnAwayWait;
        std::uint8_t scrap[256];
        for (link::Instant now; (now = link::LineClock::now()) < until;) {
            gensiods count = 0;
            gensio_time timeout = timeFor(until - now);
            const int error = gensio_read_s(io, &count, scrap, sizeof scrap, &timeout);
            if (error == GE_TIMEDOUT) return false;
            if (error) return true;
        }
        return false;
    }

    // Asks the server for one setting and checks that it answered the value asked for, within
    // the setting timeout; the server closing the connection ends the wait.
    using SettingCall = int (*)(sergensio*, unsigned, sergensio_done, void*);
    bool confirmed(sergensio* serial, SettingCall call, unsigned asked) {
        setup.answered = false;
        if (setup.closedByServer || call(serial, asked, settingConfirmed, &setup) != 0) {
            return false;
        }
        const link::Instant until = link::LineClock::now() + settingTimeout;
        for (link::Instant now; !setup.answered && !setup.closedByServer &&
                                (now = link::LineClock::now()) < until;) {
            // A wake left from an earlier confirmation only brings another look.
            gensio_time timeout = timeFor(until - now);
            gensio_os_funcs_wait(o, setup.waiter, 1, &timeout);
        }
        return setup.answered && setup.error == 0 && setup.value == asked;
    }
};

NetworkPort::NetworkPort() = default;

NetworkPort::~NetworkPort() { closePort(); }

link::ComOpenResult NetworkPort::openPort(const model::CommSettings& settings, const std::string&) {
    closePort();
    return {PortOpenResult::missing, settings.comNumber()};
}

PortOpenResult NetworkPort::openDevice(const std::string& devicePath,
                                       const model::CommSettings& settings) {
    closePort();
    const link::NetAddressParse parsed = link::parseNetAddress(devicePath);
    if (!parsed.address) return PortOpenResult::badAddress;
    return openAt(*parsed.address, settings);
}

PortOpenResult NetworkPort::reopen() {
    if (!address_) return PortOpenResult::missing;
    return reopen(settings_);
}

PortOpenResult NetworkPort::reopen(const model::CommSettings& settings) {
    if (!address_) return PortOpenResult::missing;
    const link::NetAddress address = *address_;
    closePort();
    return openAt(address, settings);
}

PortOpenResult NetworkPort::openAt(const link::NetAddress& address,
                                   const model::CommSettings& settings) {
    if (!connection_) {
        gensio_os_funcs* o = processFuncs();
        if (!o) return PortOpenResult::stateFailed;
        connection_ = std::make_unique<Connection>();
        connection_->o = o;
    }
    Connection& c = *connection_;
    const int error = c.connect(address.gensioString());
    if (error) return openFailure(error);

    if (address.protocol == link::NetProtocol::rfc2217) {
        sergensio* serial = gensio_to_sergensio(c.io);
        const bool set =
            serial && c.confirmed(serial, sergensio_baud, static_cast<unsigned>(settings.baudRate)) &&
            c.confirmed(serial, sergensio_datasize, 7) &&
            c.confirmed(serial, sergensio_parity, parityCode(settings.parity)) &&
            c.confirmed(serial, sergensio_stopbits, settings.stopBits == 1 ? 1u : 2u);
        if (!set) {
            const bool turnedAway = c.closedByServer();
            c.close();
            return turnedAway ? PortOpenResult::inUse : PortOpenResult::setupFailed;
        }
    }
    if (!c.goSynchronous()) {
        c.close();
        return PortOpenResult::stateFailed;
    }
    // Over RFC 2217 the confirmations came after any turn-away.
    if (address.protocol == link::NetProtocol::rawTcp && c.turnedAway()) {
        c.close();
        return PortOpenResult::inUse;
    }
    lost_ = false;
    history = {};
    readTimeoutMs_ = link::readTimeoutFor(settings.timeoutMs);
    address_ = address;
    settings_ = settings;
    return PortOpenResult::opened;
}

bool NetworkPort::closePort() {
    lost_ = false;
    if (!isOpen()) return false;
    connection_->close();
    return true;
}

bool NetworkPort::isOpen() const { return connection_ && connection_->io; }

void NetworkPort::discardInput() {
    if (!isOpen() || lost_) return;
    std::uint8_t scrap[256];
    for (;;) {
        gensiods count = 0;
        gensio_time none{0, 0};
        const int error = gensio_read_s(connection_->io, &count, scrap, sizeof scrap, &none);
        if (error == GE_TIMEDOUT || (error == 0 && count == 0)) return;
        if (error) {
            lost_ = true;
            return;
        }
    }
}

bool NetworkPort::sendFrame(const std::uint8_t* bytes, std::size_t length) {
    if (!isOpen() || lost_) return false;
    gensiods sent = 0;
    gensio_time timeout = timeFor(writeTimeout);
    const int error = gensio_write_s(connection_->io, &sent, bytes, length, &timeout);
    if (error && error != GE_TIMEDOUT) lost_ = true;
    return error == 0 && sent == length;
}

std::size_t NetworkPort::receiveReply(std::uint8_t* buffer, std::size_t maxLength) {
    return receiveUntil(buffer, maxLength, now() + replyTimeout());
}

// As on a serial line: it ends at the first CR (keeping what came with it), at maxLength, or
// at the deadline. The server closing the connection is a lost line.
std::size_t NetworkPort::receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                                      link::Instant deadline) {
    if (!isOpen() || lost_) return 0;
    std::size_t received = 0;
    while (received < maxLength) {
        gensiods count = 0;
        gensio_time timeout = timeFor(deadline - now());
        const int error = gensio_read_s(connection_->io, &count, buffer + received,
                                        maxLength - received, &timeout);
        if (error == GE_TIMEDOUT) break;
        if (error) {
            lost_ = true;
            break;
        }
        std::uint8_t* start = buffer + received;
        received += count;
        if (std::find(start, buffer + received, cr) != buffer + received) break;
        if (count == 0 && now() >= deadline) break;
    }
    return received;
}

std::chrono::milliseconds NetworkPort::replyTimeout() const {
    return std::chrono::milliseconds(readTimeoutMs_);
}

link::Instant NetworkPort::now() const { return link::LineClock::now(); }

void NetworkPort::waitUntil(link::Instant when) { std::this_thread::sleep_until(when); }

}  // namespace kav::netline
