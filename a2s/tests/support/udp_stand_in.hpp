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
#include <thread>
#include <vector>

namespace tarnik::a2s::testing {

struct Datagram {
    Bytes bytes;
    std::chrono::milliseconds delay{0};
};

// Called on the stand-in's thread for every request received.
using Script = std::function<std::vector<Datagram>(ByteView request)>;

class UdpStandIn {
public:
    // Binds 127.0.0.1 (or ::1) on `port`, 0 for any free port.
    explicit UdpStandIn(Script script, bool ipv6 = false, std::uint16_t port = 0);
    ~UdpStandIn();
    UdpStandIn(const UdpStandIn&) = delete;
    UdpStandIn& operator=(const UdpStandIn&) = delete;

    SocketAddr addr() const { return addr_; }
    std::uint16_t port() const { return addr_.port; }
    // Requests received so far.
    std::size_t requests() const { return requests_.load(); }

private:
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

// A free UDP port on 127.0.0.1 that nothing listens on.
std::uint16_t closed_udp_port();

} // namespace tarnik::a2s::testing
