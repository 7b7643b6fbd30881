// The Discover service's two heavy steps. A publish of 5,000 cached listings
// with their probes (a changed search, the player sort, a selected listing
// with a 10 KiB About), built by the service and written into the globals
// by the window side (target: within one 16 ms frame). A probe pass over
// 2,000 query addresses on 100 IPs whose loopback servers answer after
// 20 ms (target: within 1.25 x (2,000 / 32 x 20 ms), the querier's bound),
// with never more than 16 pings in flight.

#include "a2s/tests/support/packet.hpp"
#include "app/src/discover/bench/timing.hpp"
#include "app/src/discover/bridge/discover_window_bridge.hpp"
#include "app/src/discover/state.hpp"
#include "app/src/discover/task_result.hpp"
#include "rt/bench/verdict.hpp"
#include "rt/tests/support/harness.hpp"
#include "rt/tests/support/manual_clock.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarnik;
using namespace tarnik::app;
using tarnik::app::bench::median;
using tarnik::app::bench::timed_ms;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t listings = 5000;
constexpr int rounds = 20;
const std::string publish_what =
    "Discover publish of 5,000 listings with probes, in the service and on the window's thread";
const std::string pass_what = "Discover probe pass over 2,000 query addresses on 100 IPs";
const std::string pings_what = "Discover probe pass, pings at once";

// Builds a state that looks fully loaded without a running service: listings and probes share the
// ids 1 to 5,000, and the publish benchmark calls publish_discover on it directly. The command
// receiver is dropped on return, since nothing here reads commands.
DiscoverServiceState cache_of_5000(std::shared_ptr<PostQueue> queue,
                                   std::shared_ptr<DiscoverWindow> window) {
    DiscoverServiceInit init;
    init.window = DiscoverPosts(std::move(queue), window, nullptr);
    auto [tx, rx] = rt::channel<DiscoverCommand>();
    init.sender = tx;
    init.hooks.clock = std::make_shared<rt::testing::ManualClock>();
    auto s = make_discover_state(std::move(init));
    std::vector<db::DiscoverListing> ls;
    for (std::size_t i = 0; i < listings; ++i) {
        db::DiscoverListing l;
        l.id = static_cast<std::int64_t>(i + 1);
        // The third number steps up every 250 listings and the fourth runs from 1 to 250, so no
        // two of the 5,000 share an address: index 2500 gets 10 and 1.
        l.address = "198.51." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
        l.game_port = 2302;
        l.name = "Bench server " + std::to_string(i) + " | PvE | Loot x2 | Active admins";
        l.map = i % 3 ? "chernarusplus" : "enoch";
        l.country = i % 2 ? "DE" : "GB";
        l.language = i % 4 ? "English" : "Deutsch";
        l.group_name = "Network " + std::to_string(i % 40);
        l.mode = static_cast<std::uint8_t>(i % 4 + 1);
        l.dlc_flags = i % 2 ? 4 : 0;
        l.wipe_at = 1'700'000'000'000 - static_cast<std::int64_t>(i) * 3'600'000;
        l.reboot_utc_min = static_cast<std::uint16_t>(i % 1440);
        l.reboot_every_min = 240;
        l.answered_at = 1'700'000'000'000;
        for (int k = 0; k < 10; ++k)
            l.mods.push_back({1559212036 + k, "Mod " + std::to_string(k)});
        // Index 2500 has the id 2501, the one selected below. Its text comes to 10,204 bytes, just
        // under 10 KiB, and ends in a heading, a quote and an HTML tag.
        if (i == 2500)
            l.about = std::string(10 * 1024 - 64, 'a') + "\n# Rules\n> be kind\n<b>no</b>";
        ls.push_back(std::move(l));
        ListingProbe p;
        // Every eleventh listing from index 0 doesn't answer, 455 in all; BM_DiscoverPublish
        // computes the same number for its check.
        p.answering = i % 11 ? Answering::Yes : Answering::No;
        // Runs from 0 to 60, so full servers with 60 players exist and one must lead the
        // descending player sort.
        p.players = static_cast<std::int64_t>(i % 61);
        p.max_players = 60;
        p.ping = static_cast<std::uint32_t>(20 + i % 180);
        p.checked_at = 1'700'000'000'000;
        p.answered_at = p.checked_at;
        s.probes[static_cast<std::int64_t>(i + 1)] = p;
    }
    set_listings(s, std::move(ls));
    s.lists = {{"L", "", "Favourites", "", {1, 2, 3, 2501}, true, true}};
    s.selected = 2501;
    s.view.sort = "players";
    s.view.descending = true;
    s.ready = true;
    s.fetch_status = ui::DiscoverFetchStatus::Listed;
    return s;
}

// Times the two halves of a publish apart. publish_discover runs the service's half and leaves its
// posts in the queue; run_pending then carries them out against the two bridges. The figure kept
// is the sum of both medians.
void BM_DiscoverPublish(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    ui::DiscoverBridge screen;
    ui::DiscoverPanelsBridge panels;
    auto [tx, rx] = rt::channel<DiscoverCommand>();
    auto window = connect_discover_bridges(&screen, &panels, tx, [] {});
    auto queue = std::make_shared<HeldPostQueue>();
    auto s = cache_of_5000(queue, window);
    // One untimed publish comes first, so the timed rounds measure updates to a filled window and
    // not the first fill.
    publish_discover(s);
    queue->run_pending();
    for (auto _ : state) {
        std::vector<double> service, window_side;
        // Both search texts match the start of every name apart from case, so all 5,000 rows
        // should stay while the search still differs from the round before.
        for (int round = 0; round < rounds; ++round) {
            // A search that changes every round, as each keystroke does.
            s.search = round % 2 ? "bench server" : "bench serve";
            service.push_back(timed_ms([&] { publish_discover(s); }));
            window_side.push_back(timed_ms([&] { queue->run_pending(); }));
        }
        // Every listing shows with its probe, led by the most players, and
        // the selection with them.
        const auto& rows = screen.rows().records();
        const auto online = std::count_if(rows.begin(), rows.end(), [](const auto& r) {
            return r.answer == ui::DiscoverAnswer::Online;
        });
        // Adding 10 before dividing by 11 rounds up: 5,010 / 11 is 455 silent listings, which
        // leaves 4,545 online.
        const auto answering = static_cast<std::ptrdiff_t>(listings - (listings + 10) / 11);
        // A publish that showed less could also be faster, so the result is checked before any
        // figure is kept.
        if (rows.size() != listings || !screen.has_selection() || online != answering ||
            rows.front().players != 60) {
            tarnik::bench::not_done(publish_what, "the window didn't show every listing with its "
                                                  "probe, sorted, and the selection");
            state.SkipWithError("the publish didn't show every listing and the selection");
            return;
        }
        const double a = median(service), b = median(window_side);
        state.counters["service_ms"] = a;
        state.counters["window_ms"] = b;
        tarnik::bench::keep({.what = publish_what,
                             .value = a + b,
                             .target = tarnik::bench::at_most(16),
                             .decimals = 1,
                             .detail = fmt::format("{:.1f} ms in the service + {:.1f} ms on the "
                                                   "window's thread, median of {} publishes",
                                                   a, b, rounds)});
    }
}
BENCHMARK(BM_DiscoverPublish)->Iterations(1)->Unit(benchmark::kMillisecond);

// Loopback game servers on many addresses in one thread: each answers an
// A2S info request after its delay.
class Servers {
public:
    // Opens ips times ports_each sockets and fills targets before the thread starts, so the thread
    // can read fds_ and reply_ without a lock; neither changes afterwards.
    Servers(std::size_t ips, std::size_t ports_each, std::chrono::milliseconds delay)
        : delay_(delay), reply_(a2s::testing::info_reply()) {
        for (std::size_t i = 0; i < ips; ++i)
            for (std::size_t p = 0; p < ports_each; ++p) {
                const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                // Each group of ports gets its own loopback address, counting up from the base by
                // i + 1. Linux accepts binds across the whole 127 range without the addresses
                // being set up first. More than 255 groups would spill out of the last byte.
                a.sin_addr.s_addr = htonl(0x7F000100u + static_cast<std::uint32_t>(i + 1));
                a.sin_port = 0;
                if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
                    throw std::runtime_error("a bench server couldn't bind");
                socklen_t len = sizeof a;
                ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
                fds_.push_back(fd);
                char text[INET_ADDRSTRLEN];
                ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
                targets.push_back(
                    {text, static_cast<std::int64_t>(targets.size() + 1), ntohs(a.sin_port)});
            }
        stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }
    // The order matters: the write wakes the thread from epoll_wait, the join waits until it has
    // left run, and only then can the sockets it uses be closed.
    ~Servers() {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(stop_, &one, sizeof one);
        thread_.join();
        for (int fd : fds_)
            ::close(fd);
        ::close(stop_);
    }

    std::vector<ProbeTarget> targets;

private:
    // A reply waiting out its delay: the socket the request came in on, so that the answer leaves
    // from the queried port, and the sender's address.
    struct Reply {
        int fd;
        sockaddr_storage to;
        socklen_t len;
    };
    void run() {
        // epoll, not poll: a poll over 2,000 sockets for every datagram
        // would cost the stand-in more than the pass it measures.
        const int ep = ::epoll_create1(EPOLL_CLOEXEC);
        // The index stored with each event finds its socket in fds_; the one past the end stands
        // for stop_.
        for (std::size_t i = 0; i <= fds_.size(); ++i) {
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.u64 = i;
            ::epoll_ctl(ep, EPOLL_CTL_ADD, i < fds_.size() ? fds_[i] : stop_, &e);
        }
        // Sorted by due time, so the earliest reply is at the front; a multimap because several
        // may fall due at the same instant.
        std::multimap<std::chrono::steady_clock::time_point, Reply> due;
        std::uint8_t buf[1500];
        epoll_event ready[256];
        for (;;) {
            // The loop below sends everything due by now, so what stays is later than now and the
            // wait rounds up to 1 ms or more.
            auto now = std::chrono::steady_clock::now();
            while (!due.empty() && due.begin()->first <= now) {
                const auto& r = due.begin()->second;
                ::sendto(r.fd, reply_.data(), reply_.size(), 0,
                         reinterpret_cast<const sockaddr*>(&r.to), r.len);
                due.erase(due.begin());
            }
            // Rounded up: a wake before the first reply is due would only
            // spin.
            const int wait = due.empty()
                                 ? 100
                                 : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(
                                                        due.begin()->first - now)
                                                        .count());
            const int n = ::epoll_wait(ep, ready, 256, wait);
            // An interrupted wait returns -1 too, but then the event loop below runs zero times
            // and the next round starts.
            if (n < 0 && errno != EINTR)
                break;
            bool stop = false;
            for (int k = 0; k < n; ++k) {
                const auto i = static_cast<std::size_t>(ready[k].data.u64);
                if (i == fds_.size()) {
                    stop = true;
                    continue;
                }
                // Takes every datagram waiting on the socket; it is non-blocking, so an empty one
                // returns -1 and ends the loop instead of stalling the thread.
                for (;;) {
                    // recvfrom overwrites len with the real address size, so it must start at the
                    // full buffer size for every call.
                    Reply r{fds_[i], {}, sizeof(sockaddr_storage)};
                    const auto got = ::recvfrom(r.fd, buf, sizeof buf, 0,
                                                reinterpret_cast<sockaddr*>(&r.to), &r.len);
                    if (got < 0)
                        break;
                    // An A2S info request carries its type, 0x54, after a four-byte header. Other
                    // datagrams get no reply.
                    if (got >= 5 && buf[4] == 0x54)
                        due.emplace(std::chrono::steady_clock::now() + delay_, r);
                }
            }
            if (stop)
                break;
        }
        ::close(ep);
    }

    std::chrono::milliseconds delay_;
    a2s::Bytes reply_;
    std::vector<int> fds_;
    int stop_ = -1;
    std::thread thread_;
};

void BM_DiscoverProbePass(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    constexpr std::size_t ips = 100, ports_each = 20, bound = 32;
    Servers servers(ips, ports_each, 20ms);
    std::atomic<int> in_flight{0}, most{0};
    for (auto _ : state) {
        auto [tx, rx] = rt::channel<DiscoverCommand>();
        // The task starts with an empty target list, so no probing falls before t0; the send after
        // it begins the pass.
        auto [wtx, wrx] =
            rt::watch<ProbeTargets>(std::make_shared<const std::vector<ProbeTarget>>());
        ProbeSetup setup{a2s::new_querier(a2s::QuerierConfig{2s, bound, 1}), std::move(wrx),
                         std::move(tx)};
        setup.clock = std::make_shared<rt::testing::ManualClock>();
        // Takes the place of a real ping: it holds its caller for 20 ms and counts how many run at
        // once. It captures the counters by reference, so the task must be over before they go.
        setup.ping = [&](const boost::asio::ip::address&,
                         std::chrono::milliseconds) -> std::optional<std::uint32_t> {
            const int now = ++in_flight;
            // Raises most to now without losing a larger value from another thread: a failed
            // exchange reloads seen, so with now at 9 and most already 10 the loop ends.
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(20ms);
            --in_flight;
            return 20;
        };
        auto task =
            boost::asio::co_spawn(rt::testing::test_runtime().make_strand(),
                                  discover_probe_task(std::move(setup)), boost::asio::use_future);
        const auto t0 = std::chrono::steady_clock::now();
        wtx.send(std::make_shared<const std::vector<ProbeTarget>>(servers.targets));
        // Every listing gets its ping's record and its query's.
        // A listing's entries carry its record as it stands: the last one is
        // the pass's word on it.
        std::size_t entries = 0;
        std::map<std::int64_t, ListingProbe> heard;
        const auto until = t0 + 60s;
        // Ends at 4,000 entries, two for each of the 2,000 targets, or after a minute. The 1 ms
        // sleep between empty polls keeps the error in the measured time small.
        while (entries < 2 * servers.targets.size() && std::chrono::steady_clock::now() < until) {
            if (auto c = rx.try_receive()) {
                auto& r = *std::get<discover_cmd::TaskResult>(c->messages()).result;
                for (const auto& [id, p] : std::get<discover_result::ProbeResults>(r.value).batch) {
                    ++entries;
                    heard[id] = p;
                }
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        // Comes after ms is taken, so shutting down isn't counted, and before the early returns,
        // so no task is left using the locals captured by reference.
        wtx.close();
        task.wait();
        if (entries < 2 * servers.targets.size()) {
            tarnik::bench::not_done(pass_what, "the pass didn't finish in a minute");
            state.SkipWithError("the pass didn't finish");
            return;
        }
        // Every stand-in answers: a pass that timed servers out, or pinged
        // none, did less than the figure says.
        std::size_t answered = 0, pinged = 0;
        for (const auto& [id, p] : heard) {
            answered += p.answering == Answering::Yes && p.answered_at.has_value();
            pinged += p.ping.has_value();
        }
        if (answered != servers.targets.size() || pinged != servers.targets.size()) {
            tarnik::bench::not_done(pass_what,
                                    fmt::format("the pass heard {} of {} servers and pinged {}",
                                                answered, servers.targets.size(), pinged));
            state.SkipWithError("not every server answered the pass");
            return;
        }
        // With 2,000 targets, 32 at a time and 20 ms each: 2,000 / 32 is 62.5, times 20 is 1,250
        // ms, and a quarter more gives 1,562.5 ms.
        const double target = 1.25 * (static_cast<double>(servers.targets.size()) / bound) * 20;
        state.counters["pass_ms"] = ms;
        state.counters["pings_at_once"] = most.load();
        tarnik::bench::keep({.what = pass_what,
                             .value = ms,
                             .target = tarnik::bench::at_most(target),
                             .decimals = 0,
                             .detail = fmt::format("all {} answered and pinged", answered)});
        tarnik::bench::keep({.what = pings_what,
                             .value = static_cast<double>(most.load()),
                             .target = tarnik::bench::at_most(16),
                             .unit = "",
                             .decimals = 0});
    }
}
BENCHMARK(BM_DiscoverProbePass)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The Qt objects in the benchmarks may rely on an application object, so it is built first and
// outlives them.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return tarnik::bench::run_benchmarks(argc, argv);
}
