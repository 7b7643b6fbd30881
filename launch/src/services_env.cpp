/*
 * Carries out a launch's steps with the program's services: Steam's state, the server querier, the
 * helper, the database and the mod service. ServicesLaunchEnv keeps them in s_, and several may be
 * absent; a step then gives a fallback, often none, instead of failing. The launch and the mod fix
 * wait for Steam through the same wait_for_steam_window, but give it different reporters and
 * translate its end into their own types. For mods, mod_states settles what the server needs, and
 * its result has the form that explain_missing_mods and link_mods take.
 */
#include "launch/src/services_env.hpp"

#include "a2s/src/rules.hpp"
#include "db/src/identity.hpp"
#include "db/src/servers_mods.hpp"
#include "mods/src/launch_links.hpp"
#include "mods/src/scan.hpp"
#include "mods/src/service.hpp"
#include "rt/src/log.hpp"
#include "steam-install/src/start.hpp"
#include "steam-op-client/src/client.hpp"
#include "steam-op-client/src/dlc_query.hpp"

#include <fmt/format.h>
#include <spdlog/logger.h>

namespace tarnik::launch {

namespace asio = boost::asio;

namespace {

// The logger is fetched at the first call and kept, so nothing is looked up during static
// initialisation.
const std::shared_ptr<spdlog::logger>& services_env_log() {
    static const auto log = tarnik::log::get("tarnik::launcher");
    return log;
}

// None when the address doesn't parse; query_info and query_rules then answer none without sending
// anything.
std::optional<a2s::SocketAddr> socket_of(const QueryTarget& t) {
    auto ip = a2s::parse_ip(t.address);
    if (!ip)
        return std::nullopt;
    return a2s::SocketAddr{*ip, t.port};
}

// Reports the wait's progress as the launch's phases.
class PhaseReporter final : public steam_install::SteamWaitReporter {
public:
    explicit PhaseReporter(std::function<void(LaunchPhase, std::uint32_t)> phase)
        : phase_(std::move(phase)) {}
    void waiting_for_steam(std::int32_t waited_s) override {
        // A negative wait is raised to 0 first, since -1 cast to unsigned would show as 4294967295
        // seconds.
        phase_(LaunchPhase::WaitingSteam, static_cast<std::uint32_t>(std::max(waited_s, 0)));
    }
    void waiting_for_sign_in() override { phase_(LaunchPhase::WaitingSignIn, 0); }

private:
    std::function<void(LaunchPhase, std::uint32_t)> phase_;
};

// Reports the wait's progress as the mod fix's Steam details.
class FixReporter final : public steam_install::SteamWaitReporter {
public:
    explicit FixReporter(std::function<void(SteamWaitDetail)> report)
        : report_(std::move(report)) {}
    void waiting_for_steam(std::int32_t waited_s) override {
        // At 119 seconds this still reports StartingSteam, and from 120 on SteamDidNotStart. It
        // only changes what is reported and doesn't end the wait.
        report_(waited_s < steam_start_limit_s ? SteamWaitDetail::StartingSteam
                                               : SteamWaitDetail::SteamDidNotStart);
    }
    void waiting_for_sign_in() override { report_(SteamWaitDetail::SignIn); }
    void waiting_for_answer(std::int32_t) override { report_(SteamWaitDetail::SteamNotAnswering); }

private:
    // How long Steam may take to come up before the fix says it didn't.
    static constexpr std::int32_t steam_start_limit_s = 120;
    std::function<void(SteamWaitDetail)> report_;
};

// Why the rules' mods aren't the server's whole list; none when they are.
std::optional<std::string> mods_short_of(const a2s::DayzModsState& state) {
    using Kind = a2s::DayzModsState::Kind;
    // What a and b hold depends on the kind. For MissingChunks a is the total and b what arrived,
    // so a=5 and b=3 reads "3 of the list's 5 parts arrived"; for CutShort a is the announced
    // count and b the count held.
    switch (state.kind) {
    case Kind::Complete:
        return std::nullopt;
    case Kind::NoData:
        return "the rules carry no mod list";
    case Kind::MissingChunks:
        return fmt::format("{} of the list's {} parts arrived", state.b, state.a);
    case Kind::BadChunks:
        return "the list's parts don't fit together";
    case Kind::BadEscape:
        return "the list is badly escaped";
    case Kind::UnsupportedVersion:
        return fmt::format("the list's version {} isn't one this program reads", state.a);
    case Kind::EndedEarly:
        return "the list ends before its last mod";
    case Kind::Overflowed:
        return "the list runs past its end";
    case Kind::CutShort:
        return fmt::format("the list announces {} mods and holds {}", state.a, state.b);
    }
    return "the list couldn't be read";
}

} // namespace

// Needs both the installation and its status, and gives none without either. The closures capture
// copies, so the result doesn't refer back to `services`.
std::optional<FixSteam> fix_steam_of(const LaunchServices& services) {
    if (!services.steam || !services.steam_status)
        return std::nullopt;
    auto install = *services.steam;
    // Shared so that both closures, and copies of them, hold the same receiver; each wait or watch
    // then works on its own clone.
    auto status =
        std::make_shared<steam_install::SteamStatusReceiver>(services.steam_status->clone());
    auto start = services.start_steam ? services.start_steam
                                      : steam_install::SteamStarter(steam_install::start_steam_for);
    // A sign-out for playing elsewhere, once asked about, doesn't end the
    // next wait again.
    auto reported = std::make_shared<steam_install::ReportedSignOut>();
    FixSteam steam;
    // This lambda is a coroutine, and its captures live in the closure, not in the coroutine's
    // frame. The FixSteam that holds it must therefore outlive the awaitable it returns. The
    // parameters are taken by value, so those are kept in the frame.
    steam.wait = [install, status, start,
                  reported](bool may_start, std::function<void(SteamWaitDetail)> report,
                            rt::CancelToken stop) -> asio::awaitable<FixSteamEnd> {
        steam_install::SteamWaitInputs in;
        in.caller = "the mod fix";
        in.install = install;
        in.status = status->clone();
        in.cancel = std::move(stop);
        in.report = std::make_shared<FixReporter>(std::move(report));
        in.may_start = may_start;
        in.no_limit = true;
        in.reported = *reported;
        in.start = start;
        auto waited = co_await steam_install::wait_for_steam_window(std::move(in));
        if (waited)
            co_return FixSteamEnd::SignedIn;
        using Kind = steam_install::SteamWaitEnd::Kind;
        switch (waited.error().kind) {
        case Kind::AskUser:
            co_return FixSteamEnd::Closed;
        // The sign-out's time is stored in the shared record, which the next wait receives through
        // in.reported.
        case Kind::PlayingElsewhere:
            *reported = steam_install::ReportedSignOut{true, waited.error().since};
            co_return FixSteamEnd::PlayingElsewhere;
        // The fix doesn't tell these three apart: a cancelled wait, a timeout and a failed start
        // all come out as Stopped.
        case Kind::Cancelled:
        case Kind::TimedOut:
        case Kind::StartFailed:
            break;
        }
        co_return FixSteamEnd::Stopped;
    };
    steam.started = [status]() -> asio::awaitable<bool> {
        auto watch = status->clone();
        // The current state is looked at before waiting, so a Steam that already runs is answered
        // at once. The value is marked as seen in the same step, so a later change wakes the wait.
        // False means that no further change can come.
        for (;;) {
            if (watch.borrow_and_mark_seen().running)
                co_return true;
            const bool more = co_await watch.changed();
            if (!more)
                co_return false;
        }
    };
    return steam;
}

std::function<bool()> steam_running_of(const LaunchServices& services) {
    // The empty function means that Steam's state isn't followed. A caller must test for it, since
    // calling an empty std::function throws.
    if (!services.steam_status)
        return {};
    auto status =
        std::make_shared<steam_install::SteamStatusReceiver>(services.steam_status->clone());
    return [status] { return status->borrow().running; };
}

// A timeout and a failed start share one end, because in both cases Steam didn't open. The return
// after the switch only serves a value outside the listed kinds.
LaunchEnd end_of_steam_wait(const steam_install::SteamWaitEnd& e) {
    using Kind = steam_install::SteamWaitEnd::Kind;
    switch (e.kind) {
    case Kind::Cancelled:
        return end::Cancelled{};
    case Kind::TimedOut:
    case Kind::StartFailed:
        return end::SteamDidNotOpen{};
    case Kind::AskUser:
        return end::SteamClosed{};
    case Kind::PlayingElsewhere:
        return end::PlayingElsewhere{};
    }
    return end::SteamDidNotOpen{};
}

ServicesLaunchEnv::ServicesLaunchEnv(LaunchServices services) : s_(std::move(services)) {}

const std::optional<steam_install::SteamInstall>& ServicesLaunchEnv::steam() const {
    return s_.steam;
}

const db::DatabaseService& ServicesLaunchEnv::db() const {
    return s_.db;
}

// None means that the launch may go on, and a LaunchEnd means that it stops here with that end.
asio::awaitable<std::optional<LaunchEnd>>
ServicesLaunchEnv::wait_for_steam(std::function<void(LaunchPhase, std::uint32_t)> phase,
                                  rt::CancelToken cancel) {
    if (!s_.steam_status) {
        // Nothing follows Steam's state: the launch can't tell whether Steam
        // is up, and goes on as the user asked.
        services_env_log()->warn("Steam's state isn't followed: the launch doesn't wait for Steam");
        co_return std::nullopt;
    }
    steam_install::SteamWaitInputs in;
    in.caller = "the launch";
    in.install = s_.steam;
    in.status = s_.steam_status->clone();
    in.cancel = std::move(cancel);
    in.report = std::make_shared<PhaseReporter>(std::move(phase));
    in.start = s_.start_steam ? s_.start_steam
                              : steam_install::SteamStarter(steam_install::start_steam_for);
    auto waited = co_await steam_install::wait_for_steam_window(std::move(in));
    if (waited)
        co_return std::nullopt;
    co_return end_of_steam_wait(waited.error());
}

asio::awaitable<std::optional<InfoAnswer>> ServicesLaunchEnv::query_info(QueryTarget target) {
    auto addr = socket_of(target);
    // A bad address, a missing querier and a failed query all come out as none; only the last is
    // logged.
    if (!addr || !s_.querier)
        co_return std::nullopt;
    auto token = rt::CancelToken();
    auto reply = co_await a2s::query_info(*s_.querier, *addr, std::move(token));
    if (!reply) {
        services_env_log()->info("no answer at Play: {}", reply.error().display());
        co_return std::nullopt;
    }
    InfoAnswer a;
    a.password = reply->password;
    a.version = reply->version;
    a.players = reply->players;
    a.max = reply->max_players;
    a.queue = reply->keywords.lqs;
    co_return a;
}

asio::awaitable<std::optional<RulesAnswer>> ServicesLaunchEnv::query_rules(QueryTarget target) {
    auto addr = socket_of(target);
    if (!addr || !s_.querier)
        co_return std::nullopt;
    auto token = rt::CancelToken();
    auto bytes =
        co_await a2s::query_with_retry(*s_.querier, *addr, a2s::QueryKind::Rules, std::move(token));
    if (!bytes) {
        services_env_log()->info("no RULES at Play: {}", bytes.error().display());
        co_return std::nullopt;
    }
    // An answer that arrives but can't be parsed counts the same as no answer.
    auto rules = a2s::parse_a2s_rules(*bytes);
    if (!rules) {
        services_env_log()->info("no RULES at Play: {}", rules.error().display());
        co_return std::nullopt;
    }
    RulesAnswer a;
    const auto& dayz = rules->dayz;
    // The mask and keys are filled only when the DLC part was read, and the keys only when the
    // flags are there with the bit of value 2 clear. Otherwise the keys stay empty, which
    // mod_states takes as the sign to load stored ones.
    if (dayz.dlc) {
        a.dlc_mask = dayz.dlc->flags;
        if (dayz.flags && (*dayz.flags & 2) == 0)
            a.keys = dayz.keys;
    }
    a.mods.reserve(dayz.mods.size());
    for (const auto& m : dayz.mods)
        a.mods.push_back(RulesMod{m.workshop_id, m.name, m.hash});
    // Mods from a partial list are still handed on; this text beside them says why the list isn't
    // whole.
    a.mods_short = mods_short_of(dayz.mods_state);
    co_return a;
}

asio::awaitable<std::optional<std::vector<DlcAnswer>>>
ServicesLaunchEnv::query_dlc(std::vector<std::uint32_t> apps) {
    // None means that ownership is unknown, which differs from an answer with an empty list.
    if (!s_.helper)
        co_return std::nullopt;
    // The operation takes its client by move, so it gets a copy and s_.helper stays usable for
    // later calls.
    auto client = s_.helper;
    auto answer =
        co_await steam_op_client::launch_helper_operation(std::move(client), std::move(apps));
    if (!answer)
        co_return std::nullopt;
    std::vector<DlcAnswer> out;
    for (const auto& d : *answer)
        out.push_back(DlcAnswer{d.app, d.owned, d.installed});
    co_return out;
}

asio::awaitable<void> ServicesLaunchEnv::reload_installed_mods() {
    if (s_.mods)
        co_await mods::reload_installed_mods(*s_.mods);
}

asio::awaitable<std::optional<std::vector<mods::ModState>>>
ServicesLaunchEnv::mod_states(std::int64_t server_id, RulesMods rules) {
    if (!s_.mods)
        co_return std::nullopt;
    // A server joined once has nothing stored: its rules are all there is.
    std::optional<std::vector<mods::ServerNeed>> needs;
    // Afterwards `needs` is none when nothing was asked or the read failed, and otherwise holds
    // the stored list, which may be empty. The steps below depend on that difference.
    if (server_id > 0) {
        auto stored = co_await db::load_server_mods(s_.db, server_id);
        if (stored)
            needs = mods::server_needs_from_store(*stored);
    }
    // A stored list with entries wins over the rules. The rules fill in when the list is absent or
    // empty, even if they are themselves incomplete, which is then logged as a warning.
    if ((!needs || needs->empty()) && !rules.mods.empty()) {
        if (rules.mods_short)
            services_env_log()->warn("the launch takes the server's mods from its rules, which "
                                     "don't hold its whole list: {} server={} mods={}",
                                     *rules.mods_short, server_id, rules.mods.size());
        else
            services_env_log()->info("the launch takes the server's mods from its rules: none "
                                     "are stored for it server={} mods={}",
                                     server_id, rules.mods.size());
        needs.emplace();
        for (const auto& m : rules.mods)
            needs->push_back(
                mods::ServerNeed{m.workshop_id, m.name,
                                 m.hash ? std::optional<std::uint32_t>(m.hash) : std::nullopt});
    } else if (!needs && server_id <= 0) {
        // With id 0 and no mods in the rules, the server needs nothing, so the list is empty. With
        // id 7, a failed read and no mods in the rules, `needs` stays none, so the failure isn't
        // taken for a server without mods.
        needs.emplace();
    }
    std::vector<std::string> key_names = std::move(rules.keys);
    // Keys go the other way round from mods: the rules' keys come first, and stored ones are
    // loaded only when the rules gave none. A failed read leaves the list empty.
    if (key_names.empty() && server_id > 0) {
        auto keys = co_await db::load_server_keys(s_.db, server_id);
        if (keys)
            key_names = std::move(*keys);
    }
    auto asking = mods::mods_status_of(*s_.mods, std::move(needs), std::move(key_names));
    auto states = co_await std::move(asking);
    co_return states;
}

asio::awaitable<void>
ServicesLaunchEnv::explain_missing_mods(std::optional<std::vector<mods::ModState>> states) {
    if (!s_.mods)
        co_return;
    // Works on copies of the service handle and its libraries, so nothing is moved out of s_ and
    // later steps can still use the service.
    auto svc = s_.mods;
    auto libraries = svc->libraries;
    auto checking = mods::check_needed_mods(*svc, std::move(libraries), std::move(states));
    co_await std::move(checking);
}

asio::awaitable<std::optional<std::vector<mods::ModState>>>
ServicesLaunchEnv::profile_mod_states(std::vector<OfflineWorkshopMod> mods) {
    if (!s_.mods)
        co_return std::nullopt;
    std::vector<mods::ProfileModNeed> needs;
    needs.reserve(mods.size());
    // The needs keep the order of the given mods and take over their names. Neither the database
    // nor a server's rules are consulted here.
    for (auto& m : mods)
        needs.push_back(mods::ProfileModNeed{m.workshop_id, std::move(m.name)});
    auto states = co_await mods::profile_mods_status(*s_.mods, std::move(needs));
    co_return states;
}

asio::awaitable<mods::LinkResult<mods::LaunchLinks>>
ServicesLaunchEnv::link_mods(std::optional<std::vector<mods::ModState>> mods) {
    // The path is empty when there is no Steam installation or it has no DayZ folder.
    const auto dayz =
        s_.steam && s_.steam->dayz_dir ? *s_.steam->dayz_dir : std::filesystem::path();
    // Having no mod service counts as success with nothing linked. The result still names the game
    // folder, so a caller can read it the same way in both cases.
    if (!s_.mods) {
        mods::LaunchLinks none;
        none.game_folder = dayz;
        co_return none;
    }
    auto svc = s_.mods;
    auto linked = co_await mods::link_mods_for_launch(dayz, std::move(svc), std::move(mods));
    co_return linked;
}

asio::awaitable<ModFixOutcome> ServicesLaunchEnv::run_mod_fix(FixStep step) {
    // Unless a fix has been set on this object, the step ends as Stopped instead of calling an
    // empty one.
    if (!fix)
        co_return ModFixOutcome::Stopped;
    auto outcome = co_await fix(std::move(step));
    co_return outcome;
}

asio::awaitable<std::optional<ProfileChoice>>
ServicesLaunchEnv::profile_choice(std::int64_t account_id, std::int64_t server_id,
                                  std::optional<std::int64_t> group_id) {
    auto read = co_await db::load_server_identity_choice(s_.db, account_id, server_id, group_id);
    if (!read) {
        services_env_log()->info("the profile choice couldn't be read: {}", read.error().display());
        co_return std::nullopt;
    }
    // Either value alone makes a choice, and the other then stays none. No choice and a failed
    // read look the same to the caller; only the failed read is logged.
    if (!read->name_override && !read->profile_path)
        co_return std::nullopt;
    co_return ProfileChoice{std::move(read->name_override), std::move(read->profile_path)};
}

// Hands out the helper's own lock when there is a helper, so that holders line up with whoever
// else takes that lock. Without one, no_helper_lock_ stands in, and callers can lock without a
// special case.
rt::Semaphore ServicesLaunchEnv::steam_operations_lock() {
    if (s_.helper)
        return s_.helper->lock;
    return no_helper_lock_;
}

} // namespace tarnik::launch
