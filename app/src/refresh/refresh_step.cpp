/*
 * Takes one saved server through its part of a pass. It asks the known query address for INFO,
 * searches for the query port when that address is unknown or gives no reply, reads the mod list
 * when it is due, and hands back an outcome together with the updated endpoint. refresh_server
 * drives this and calls follow_query_port, which puts the time limit and the cancel token around
 * the search in follow_within_limits. The endpoint carries what was learned from one pass to the
 * next, so the caller has to keep the returned one. query_record then turns an outcome into the
 * store's form.
 */
#include "app/src/refresh/refresh.hpp"

#include "a2s/src/querier.hpp"
#include "a2s/src/rules.hpp"
#include "a2s/src/task_group.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>

namespace tarnik::app {

// The refresher speaks A2S throughout.
using namespace tarnik::a2s;

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& resolve_log() {
    static const auto cached = tarnik::log::get("tarnik_a2s::resolve");
    return cached;
}

constexpr std::uint32_t dayz_app = 221100;
constexpr std::uint32_t dayz_experimental_app = 1024020;
// An hour in milliseconds, the unit of the Unix times that refresh_server compares it with.
constexpr std::int64_t mods_stale_after_ms = 3600000;

using FollowResult = Result<Followed, ResolveError>;

// Drops the fraction, so 1.9 ms gives 1. A negative span gives 0, and one above 4294967295 ms
// gives that maximum, since a bare cast would wrap round.
std::uint32_t whole_ms(rt::Clock::TimePoint::duration d) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    if (ms < 0)
        return 0;
    return ms > std::numeric_limits<std::uint32_t>::max()
               ? std::numeric_limits<std::uint32_t>::max()
               : static_cast<std::uint32_t>(ms);
}

// With no default case, a compiler can warn about a new Kind that isn't handled here. The return
// after the switch covers a value outside the enum.
RefreshStatus status_of(const WireError& e) {
    using K = WireError::Kind;
    switch (e.kind) {
    case K::Truncated:
        return RefreshStatus::Truncated;
    case K::BadHeader:
    case K::BadType:
    case K::BrokenSplit:
        return RefreshStatus::Malformed;
    case K::TooManyChallenges:
        return RefreshStatus::ChallengeLoop;
    case K::Compressed:
    case K::TooManyPackets:
        return RefreshStatus::Unsupported;
    }
    return RefreshStatus::Malformed;
}

// The follow without its time limit and token.
asio::awaitable<FollowResult> follow_within_limits(const ServerEndpoint& ep,
                                                   const QueryServices& services,
                                                   rt::CancelToken token) {
    // `ep` and `services` are references and must outlive this coroutine: follow_query_port holds
    // its own copy of the endpoint and awaits the whole race, and refresh_server keeps the
    // services in its frame.
    auto ex = co_await asio::this_coro::executor;
    auto addr = co_await lookup_server_host(ep.host, ep.game_port);
    if (!addr)
        co_return err(ResolveError::lookup_failed(addr.error()));
    const auto ip = addr->ip;

    // A failed or slow list doesn't end the search: the error is kept for the final result, `rows`
    // stays empty and the guessed ports still get their turn.
    std::optional<SteamListError> list_failure;
    std::vector<ServerAtAddress> rows;
    {
        asio::steady_timer limit(ex, services.steam_list_timeout);
        auto fetched = fetch_servers_at_address(services, ip);
        auto limited = limit.async_wait(asio::use_awaitable);
        // Whichever ends first cancels the other, and the index tells which it was: 0 is the list,
        // 1 the timer.
        auto race = std::move(fetched) || std::move(limited);
        auto listed = co_await std::move(race);
        if (listed.index() == 1)
            list_failure = SteamListError::make(SteamListError::Kind::Timeout);
        else if (auto& r = std::get<0>(listed); !r)
            list_failure = r.error();
        else
            rows = std::move(*r);
    }

    // The listed ports already probed, so that neither a repeated row nor the guesses below ask
    // them again.
    std::set<std::uint16_t> tried;
    for (const auto& row : rows) {
        if (row.app_id != dayz_app && row.app_id != dayz_experimental_app)
            continue;
        // The game port is compared before the insert, so a row of another server doesn't put its
        // port into `tried`, and that port can still be probed as a guess.
        if (row.game_port != ep.game_port || !tried.insert(row.addr.port).second)
            continue;
        // Probed one after another, so the first accepted row in the list's order wins.
        auto probe =
            co_await probe_candidate(services.querier, token, ip, {ep.game_port, row.addr.port});
        if (probe.kind == ProbeOutcome::Kind::Cancelled)
            co_return err(ResolveError::make(ResolveError::Kind::Cancelled));
        if (probe.kind == ProbeOutcome::Kind::Accepted)
            co_return Followed{probe.answer->addr, std::move(probe.answer->info),
                               ResolveVia::Listing};
    }

    std::vector<std::uint16_t> guesses;
    for (auto port : guess_query_ports(ep.game_port))
        if (!tried.contains(port))
            guesses.push_back(port);
    // Probed all at once; an answer counts only once every port before it
    // in the list has been rejected.
    TaskGroup<ProbeOutcome> probes(ex, token);
    // The index given to spawn comes back as done->index. It ties a result to its place in
    // `guesses`, as the probes may end in any order.
    for (std::size_t i = 0; i < guesses.size(); ++i)
        probes.spawn(
            i, probe_candidate(services.querier, probes.token(), ip, {ep.game_port, guesses[i]}));
    std::vector<std::optional<ProbeOutcome>> decided(guesses.size());
    std::size_t first_open = 0;
    while (auto done = co_await probes.next()) {
        // A probe without a verdict would leave a gap that `first_open` can't pass, so the whole
        // search ends as cancelled.
        if (!done->value || done->value->kind == ProbeOutcome::Kind::Cancelled)
            co_return err(ResolveError::make(ResolveError::Kind::Cancelled));
        decided[done->index] = std::move(done->value);
        // With three guesses, if the third is accepted first, nothing is returned yet. Once the
        // first is rejected `first_open` becomes 1, and once the second is rejected it becomes 2
        // and the third is returned.
        while (first_open < decided.size() && decided[first_open]) {
            auto& d = *decided[first_open];
            if (d.kind == ProbeOutcome::Kind::Accepted)
                co_return Followed{d.answer->addr, std::move(d.answer->info), ResolveVia::Probe};
            ++first_open;
        }
    }
    // Reached when no listed or guessed port was accepted. `steam` is set when the list couldn't
    // be read, so the caller can tell that the search had to do without it.
    auto none = ResolveError::make(ResolveError::Kind::NoQueryPort);
    none.steam = list_failure;
    co_return err(std::move(none));
}

// No value means the list wasn't complete, which differs from the empty list of a server without
// mods: query_record writes the second and leaves out the first.
std::optional<std::vector<OutcomeMod>> whole_mod_list(const DayzRules& dayz) {
    if (dayz.mods_state.kind != DayzModsState::Kind::Complete)
        return std::nullopt;
    std::vector<OutcomeMod> mods;
    for (const auto& m : dayz.mods) {
        // OutcomeMod holds a signed id, and one above 9223372036854775807 would not fit. Such a
        // mod is left out and the others stay.
        if (m.workshop_id > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            continue;
        mods.push_back({static_cast<std::int64_t>(m.workshop_id), m.name, m.hash});
    }
    return mods;
}

// `required_dlc_flags` stays empty here, as it comes from the rules reply and refresh_server fills
// it in later. Accelerations and a time that the keywords don't hold stay absent rather than 0.
LastAnswer answer_from(const InfoReply& info) {
    LastAnswer a;
    const auto& k = info.keywords;
    if (k.etm)
        a.time_acceleration = static_cast<double>(*k.etm);
    if (k.entm)
        a.night_time_acceleration = static_cast<double>(*k.entm);
    a.name = info.name;
    a.map = info.map;
    a.version = info.version;
    a.keywords = k.text;
    if (k.time)
        a.server_time = fmt::format("{:02}:{:02}", k.time->first, k.time->second);
    a.players = info.players;
    a.max_players = info.max_players;
    return a;
}

} // namespace

std::string_view resolve_via_name(ResolveVia via) {
    return via == ResolveVia::Listing ? "Listing" : "Probe";
}

ServerEndpoint endpoint_from_server(const db::SavedServer& server) {
    ServerEndpoint ep;
    ep.host = server.address;
    ep.game_port = server.game_port;
    // The stored port can be used at once only with a numeric address. For a host name
    // `query_addr` stays empty, so the step starts with follow_query_port, which looks the name
    // up, and the returned endpoint then holds the address found.
    if (server.query_port)
        if (auto ip = parse_ip(server.address))
            ep.query_addr = SocketAddr{*ip, *server.query_port};
    return ep;
}

asio::awaitable<FollowResult>
follow_query_port(ServerEndpoint endpoint, const QueryServices& services, rt::CancelToken token) {
    // Checked first, so that a step cancelled earlier starts no lookup.
    if (token.is_cancelled())
        co_return err(ResolveError::make(ResolveError::Kind::Cancelled));
    asio::steady_timer deadline(co_await asio::this_coro::executor, services.resolve_timeout);
    auto followed = follow_within_limits(endpoint, services, token);
    auto cancelled = token.cancelled();
    auto timed_out = deadline.async_wait(asio::use_awaitable);
    // The first to end cancels the other two. The index follows the order written here (0 the
    // search, 1 the token, 2 the deadline), so the checks below must change along with it.
    auto race = std::move(followed) || std::move(cancelled) || std::move(timed_out);
    auto outcome = co_await std::move(race);
    if (outcome.index() == 1)
        co_return err(ResolveError::make(ResolveError::Kind::Cancelled));
    if (outcome.index() == 2)
        co_return err(ResolveError::make(ResolveError::Kind::TimedOut));
    co_return std::move(std::get<0>(outcome));
}

asio::awaitable<StepResult> refresh_server(RefreshJob job, QueryServices services, bool manual,
                                           rt::CancelToken token,
                                           std::shared_ptr<rt::Clock> clock) {
    const auto t0 = clock->now();
    // Starts without an outcome, so a bare `co_return step` reports a cancelled step and still
    // gives the endpoint back.
    StepResult step{std::move(job.endpoint), job.server.id, std::nullopt, std::nullopt};
    auto& ep = step.endpoint;
    QueryOutcome out;
    out.server_id = job.server.id;
    std::optional<InfoReply> info;
    bool settled = false; // bad data: no follow, no answer

    if (ep.query_addr) {
        auto reply = co_await query_info(services.querier, *ep.query_addr, token);
        if (reply) {
            // An answer ends the pause between searches, so if the server falls silent later, that
            // step may search at once.
            ep.last_resolve.reset();
            out.query_ms = whole_ms(clock->now() - t0);
            info = std::move(*reply);
        } else if (reply.error().kind == QueryError::Kind::BadData) {
            // Something did answer at this address, so no other port is searched for; the status
            // tells what was wrong with the reply.
            out.status = status_of(reply.error().wire);
            settled = true;
        } else if (reply.error().kind == QueryError::Kind::Cancelled) {
            co_return step;
        }
    }

    if (!info && !settled) {
        // After a failed search the next one waits until `follow_pause` has passed. With a pause
        // of five minutes and a search begun at 12:00, a step at 12:04 reports NotResponding
        // without searching, even in a manual pass.
        const bool followed_lately =
            ep.last_resolve && clock->now() - *ep.last_resolve < services.follow_pause;
        if (followed_lately) {
            out.status = RefreshStatus::NotResponding;
        } else {
            // Set before the search, so the pause counts from its start. Success and cancellation
            // clear it again below; a failure leaves it standing.
            ep.last_resolve = clock->now();
            auto found = co_await follow_query_port(ep, services, token);
            if (found) {
                // An endpoint that had no address yet, such as a host name's, counts as changed
                // too, so the port found is handed to the pass to be saved.
                if (!ep.query_addr || ep.query_addr->port != found->addr.port) {
                    resolve_log()->info(
                        "query port changed host={} game_port={} from={} to={} via={}", ep.host,
                        ep.game_port,
                        ep.query_addr ? std::to_string(ep.query_addr->port) : std::string("none"),
                        found->addr.port, resolve_via_name(found->via));
                    step.new_query_port = found->addr.port;
                }
                ep.query_addr = found->addr;
                ep.last_resolve.reset();
                if (!step.new_query_port)
                    out.query_ms = whole_ms(clock->now() - t0);
                info = std::move(found->info);
            } else if (found.error().kind == ResolveError::Kind::Cancelled) {
                // A cancelled search says nothing about the server, so it mustn't hold back the
                // next one.
                ep.last_resolve.reset();
                co_return step;
            } else {
                resolve_log()->debug("not responding host={} game_port={} error={}", ep.host,
                                     ep.game_port, found.error().display());
                out.status = RefreshStatus::NotResponding;
            }
        }
    }
    // Taken after any search. The same moment dates the record and measures the age of the mod
    // list.
    out.queried_at = clock->unix_ms();

    if (info) {
        out.status = RefreshStatus::Answered;
        out.answer = answer_from(*info);
        const auto& fetched = job.server.last_known.mods_fetched_at;
        // A list read at 10:00:00 is left alone at 10:59:59 and asked for again at 11:00:00. A
        // manual pass, or a server whose list has no time stored, doesn't wait for that.
        const bool rules_due =
            manual || !fetched || out.queried_at - *fetched >= mods_stale_after_ms;
        if (rules_due) {
            // `query_addr` has a value here, because `info` came either from asking it or from a
            // search that set it.
            auto reply = co_await query_with_retry(services.querier, *ep.query_addr,
                                                   QueryKind::Rules, token);
            // A failed query or an unreadable reply is just logged: the outcome stays Answered and
            // its `mods` stays absent, so the record carries no mod list.
            std::optional<std::string> failure;
            std::optional<RulesReply> rules;
            if (!reply)
                failure = reply.error().display();
            else if (auto parsed = parse_a2s_rules(*reply); !parsed)
                failure = QueryError::bad_data(parsed.error()).display();
            else
                rules = std::move(*parsed);
            if (failure) {
                resolve_log()->debug("the mod list wasn't read: {} server={}", *failure,
                                     job.server.id);
            } else {
                const auto& dayz = rules->dayz;
                if (dayz.flags && !(*dayz.flags & 0x02))
                    out.keys = dayz.keys;
                out.mods = whole_mod_list(dayz);
                if (dayz.dlc)
                    out.answer->required_dlc_flags = dayz.dlc->flags;
            }
        }
    }
    step.outcome = std::move(out);
    co_return step;
}

// The status and the query time aren't put into the record; they travel in the outcome itself.
// Without an answer the record still tells which server was asked and when.
db::QueryResult query_record(const QueryOutcome& o) {
    db::QueryResult r;
    r.server_id = o.server_id;
    r.queried_at = o.queried_at;
    if (o.answer) {
        const auto& a = *o.answer;
        db::QueryAnswer q;
        q.name = a.name;
        q.map = a.map;
        // The counts are unsigned and the store's are signed, so anything larger becomes
        // 9223372036854775807 instead of a negative number.
        const auto clamp = [](std::uint64_t v) {
            return static_cast<std::int64_t>(
                std::min<std::uint64_t>(v, std::numeric_limits<std::int64_t>::max()));
        };
        q.players = clamp(a.players);
        q.max_players = clamp(a.max_players);
        q.version = a.version;
        q.keywords = a.keywords;
        q.server_time = a.server_time;
        q.time_acceleration = a.time_acceleration;
        q.night_time_acceleration = a.night_time_acceleration;
        if (a.required_dlc_flags)
            q.required_dlc_flags = *a.required_dlc_flags;
        r.answer = std::move(q);
    }
    // The keys are written together with a mod list. An empty list still makes a QueryMods, while
    // an absent one leaves `r.mods` unset.
    if (o.mods) {
        db::QueryMods m;
        for (const auto& mod : *o.mods)
            m.mods.push_back({mod.workshop_id, mod.name, static_cast<std::int64_t>(mod.hash)});
        m.keys = o.keys;
        r.mods = std::move(m);
    }
    return r;
}

} // namespace tarnik::app
