#pragma once
// A game server stand-in on loopback: a real UDP socket served by its own
// thread, answering each request with the datagrams a script gives, each
// after its own delay.

#include "a2s/src/addr.hpp"
#include "a2s/src/wire.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tarnik::a2s::testing {

struct Datagram {
    Bytes bytes;
    std::chrono::milliseconds delay{0};
};

// Called on the stand-in's thread for every request received.
using Script = std::function<std::vector<Datagram>(ByteView request)>;

// This test process's own loopback address, 127.64.0.1 and up, made from
// its process id: no other process's stand-in answers there. A
// refresh that finds a server's query port silent probes the ports around
// its game port and Steam's usual ones (2303, 2302, ..., 27016, 27015), and
// on 127.0.0.1, which every program shares, whatever another program
// serves there would answer for the server, lend it its name and take its
// query port. A test's servers and their stand-ins live here.
boost::asio::ip::address_v4 own_loopback();
std::string own_loopback_host();

class UdpStandIn {
public:
    // Binds 127.0.0.1 (or ::1) on `port`, 0 for any free port.
    explicit UdpStandIn(Script script, bool ipv6 = false, std::uint16_t port = 0);
    // Binds `at` (own_loopback(), say) on `port`, 0 for any free port.
    UdpStandIn(Script script, boost::asio::ip::address_v4 at, std::uint16_t port = 0);
    ~UdpStandIn();
    UdpStandIn(const UdpStandIn&) = delete;
    UdpStandIn& operator=(const UdpStandIn&) = delete;

    SocketAddr addr() const { return addr_; }
    std::uint16_t port() const { return addr_.port; }
    // Requests received so far.
    std::size_t requests() const { return requests_.load(); }

private:
    UdpStandIn(Script script, boost::asio::ip::address at, std::uint16_t port);
    void run();

    Script script_;
    SocketAddr addr_;
    int fd_ = -1;
    int stop_fd_ = -1;
    std::atomic<std::size_t> requests_{0};
    std::thread thread_;
};

// How a DayZ server answers: INFO and RULES, each optionally behind a
// challenge, replies longer than `split_payload` split into fragments.
struct ServerScript {
    Bytes info{};
    Bytes rules{};
    bool challenge_info = false;
    bool challenge_rules = true;
    std::size_t split_payload = 0;
    std::chrono::milliseconds delay{0};
    std::array<std::uint8_t, 4> challenge{0x11, 0x22, 0x33, 0x44};
};

Script scripted_server(ServerScript s);

// A free UDP port on `at` that nothing listens on, and that stays so for
// the rest of the process: a socket of ours holds it, connected elsewhere,
// so that no later socket (another test's stand-in, another program's)
// can take the port, and a datagram sent to it is refused as by any closed
// port.
std::uint16_t
closed_udp_port(boost::asio::ip::address_v4 at = boost::asio::ip::address_v4::loopback());

} // namespace tarnik::a2s::testing
