#include "launch/src/pipeline_steps.hpp"

#include "db/src/mods.hpp"
#include "db/src/service.hpp"
#include "launch/src/fixbugs.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/install.hpp"
#include "steam-install/src/paths.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/logger.h>

#include <utility>

namespace tarnik::launch {

namespace asio = boost::asio;

namespace {

std::vector<std::string> name_list(const std::vector<mods::ModState>& mods) {
    std::vector<std::string> names;
    for (const auto& m : mods)
        names.push_back(mod_display_name(m));
    return names;
}

SteamPathRules path_rules(const steam_install::SteamInstall& steam) {
    SteamPathRules rules;
    rules.flatpak = steam.kind == steam_install::SteamInstallKind::Flatpak;
    rules.within_steam_roots = [steam](const std::filesystem::path& p) {
        return steam_install::path_within_steam_roots(steam, p);
    };
    rules.map_for_steam = [steam](const std::filesystem::path& p) {
        return steam_install::map_path_for_steam(steam, p, steam_install::home_dir());
    };
    return rules;
}

asio::awaitable<std::vector<WorkshopSize>> workshop_sizes(const db::DatabaseService& db) {
    std::vector<WorkshopSize> out;
    auto items = co_await db::load_workshop_items(db);
    if (!items)
        co_return out;
    for (const auto& i : *items)
        out.push_back(WorkshopSize{static_cast<std::uint64_t>(i.workshop_id), i.found,
                                   i.file_size.value_or(-1)});
    co_return out;
}

} // namespace

void post_status(const LaunchStatus& status, const LaunchChannels& channels) {
    (void)channels.status.send(status);
}

std::string names_of(const std::vector<mods::ModState>& mods) {
    std::vector<std::string> names;
    names.reserve(mods.size());
    for (const auto& m : mods)
        names.push_back(mod_display_name(m));
    return fmt::format("{}", fmt::join(names, ", "));
}

asio::awaitable<SummaryAnswer>
ask_user_summary(LaunchStatus& status, const LaunchChannels& channels,
                 std::vector<PreLaunchFinding> findings, std::int64_t server_id,
                 std::optional<db::LaunchTrouble> trouble, PasswordNeed need) {
    const auto before = status.phase;
    send_launch_phase(status, channels, LaunchPhase::WaitingAnswer);
    auto [reply_tx, reply_rx] = rt::oneshot<SummaryAnswer>();
    SummaryRequest request;
    request.findings = std::move(findings);
    request.server_id = server_id;
    request.reply = std::make_shared<rt::OneshotSender<SummaryAnswer>>(std::move(reply_tx));
    request.trouble = trouble.has_value();
    request.trouble_did_not_start = trouble == db::LaunchTrouble::DidNotStart;
    request.password = need;
    // A closed channel drops the request and its reply slot with it: the
    // question then counts as unanswered.
    (void)channels.summary.send(std::move(request));
    auto answer = co_await reply_rx.receive();
    send_launch_phase(status, channels, before);
    if (!answer)
        co_return SummaryAnswer{};
    co_return std::move(*answer);
}

asio::awaitable<ModsPlan> plan_of(LaunchEnv& env, const ModGroups& groups,
                                  ModFixBehaviour behaviour, bool auto_launch) {
    ModsPlan out;
    const auto fix_plan = plan_mod_fix(groups, behaviour, auto_launch);
    if (const auto* p = std::get_if<plan::FixAutomatically>(&fix_plan)) {
        out.fix_list = p->to_download;
        out.fix_auto_launch = p->auto_launch;
    } else if (const auto* p = std::get_if<plan::AskFirst>(&fix_plan)) {
        auto sizes = co_await workshop_sizes(env.db());
        out.finding = mods_finding::Ask{finding_mods(p->to_download, sizes)};
        out.fix_list = p->to_download;
        out.fix_auto_launch = true;
    } else if (const auto* p = std::get_if<plan::NotReady>(&fix_plan)) {
        auto sizes = co_await workshop_sizes(env.db());
        out.finding = mods_finding::NotReady{finding_mods(p->mods, sizes)};
    } else if (std::holds_alternative<plan::CheckNotAvailable>(fix_plan)) {
        out.finding = mods_finding::ListUnknown{};
    }
    co_return out;
}

bool fix_skipped(std::optional<SummaryChoice> choice,
                 const std::optional<ModsFinding>& mods_finding) {
    const bool plan_skips =
        mods_finding && !std::holds_alternative<mods_finding::Ask>(*mods_finding);
    return choice == SummaryChoice::WithoutFixing || plan_skips;
}

std::set<std::uint64_t> mods_not_ready(const std::optional<std::vector<mods::ModState>>& states) {
    std::set<std::uint64_t> ids;
    if (states)
        for (const auto& m : *states)
            if (m.kind != mods::ModStateKind::Ready && m.kind != mods::ModStateKind::NotChecked)
                ids.insert(m.workshop_id);
    return ids;
}

asio::awaitable<std::optional<LaunchEnd>>
fix_and_recheck(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                ModsStep& step, std::optional<std::vector<mods::ModState>>& states) {
    if (!step.fix_list || step.skip_fix)
        co_return std::nullopt;
    const bool had_mods = !step.fix_list->empty();
    if (had_mods) {
        FixStep fix;
        fix.mods = *step.fix_list;
        fix.server_id = step.identity;
        fix.label = step.label;
        fix.auto_launch = step.fix_auto_launch;
        fix.observe = [&status, &channels](LaunchPhase phase, std::uint32_t done,
                                           std::uint32_t total, std::uint32_t percent) {
            status.counters[counter_mods_done] = done;
            status.counters[counter_mods] = total;
            status.counters[counter_percent] = percent;
            send_launch_phase(status, channels, phase);
        };
        const auto outcome = co_await env.run_mod_fix(std::move(fix));
        if (outcome == ModFixOutcome::Ready || outcome == ModFixOutcome::Stopped)
            co_return LaunchEnd{end::Cancelled{}};
        send_launch_phase(status, channels, LaunchPhase::Checking);
    }
    auto again = co_await step.reread();
    auto still = not_ready_mods(group_mods_by_state(again));
    if (still.empty()) {
        if (!step.fix_auto_launch && !had_mods)
            co_return LaunchEnd{end::ModsReady{}};
    } else {
        auto sizes = co_await workshop_sizes(env.db());
        std::vector<PreLaunchFinding> one{
            finding::Mods{mods_finding::NotReady{finding_mods(still, sizes)}}};
        auto second = co_await ask_user_summary(status, channels, std::move(one), step.identity,
                                                step.trouble, PasswordNeed::Known);
        if (second.choice == SummaryChoice::NoAnswer)
            co_return LaunchEnd{end::NotReady{name_list(still)}};
        step.skip_fix = true;
    }
    states = std::move(again);
    co_return std::nullopt;
}

asio::awaitable<std::optional<std::optional<LaunchEnd>>>
run_until_stopped(asio::awaitable<std::optional<LaunchEnd>> launch, rt::CancelToken stop) {
    using namespace asio::experimental::awaitable_operators;
    auto stopped = stop.cancelled();
    auto ended = co_await (std::move(launch) || std::move(stopped));
    if (ended.index() == 1)
        co_return std::nullopt;
    co_return std::get<0>(std::move(ended));
}

asio::awaitable<std::optional<LaunchEnd>>
watch_and_record(LaunchStatus& status, LaunchEnv& env, const LaunchChannels& channels,
                 HandOff hand_off, SessionFacts facts,
                 std::function<asio::awaitable<void>()> on_running) {
    for (;;) {
        auto now = hand_off.status.borrow_and_mark_seen();
        if (now.started_at && status.phase != LaunchPhase::Running) {
            send_launch_phase(status, channels, LaunchPhase::Running);
            co_await on_running();
        }
        if (now.phase == WatchPhase::SessionEnded)
            break;
        const bool more = co_await hand_off.status.changed();
        if (!more)
            break;
    }
    auto final = co_await hand_off.watcher.receive();
    if (!final)
        final = hand_off.status.borrow();
    std::optional<WatchStatus> ended;
    if (final->phase == WatchPhase::SessionEnded)
        ended = std::move(*final);
    const auto verdict = co_await record_session_end(env.db(), std::move(facts), std::move(ended));
    switch (verdict) {
    case SessionVerdict::Crashed:
        co_return LaunchEnd{end::Crashed{}};
    case SessionVerdict::DidNotStart:
        co_return LaunchEnd{end::DidNotStart{}};
    case SessionVerdict::Played:
    case SessionVerdict::Unknown:
        break;
    }
    co_return std::nullopt;
}

ModFixBehaviour behaviour_from_stored(std::uint8_t stored) {
    switch (stored) {
    case 0:
        return ModFixBehaviour::Ask;
    case 1:
        return ModFixBehaviour::FixAutomatically;
    default:
        return ModFixBehaviour::DontFix;
    }
}

void send_launch_phase(LaunchStatus& status, const LaunchChannels& channels, LaunchPhase phase) {
    status.phase = phase;
    post_status(status, channels);
}

asio::awaitable<std::optional<LaunchEnd>>
wait_for_steam_window(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                      const rt::CancelToken& cancel_flag) {
    auto report = [&status, &channels](LaunchPhase phase, std::uint32_t waited_s) {
        status.wait_seconds = phase == LaunchPhase::WaitingSteam ? waited_s : 0;
        if (status.phase != phase || phase == LaunchPhase::WaitingSteam)
            send_launch_phase(status, channels, phase);
    };
    auto cancel = cancel_flag;
    auto ended = co_await env.wait_for_steam(std::move(report), std::move(cancel));
    status.wait_seconds = 0;
    if (!ended)
        send_launch_phase(status, channels, LaunchPhase::Checking);
    co_return ended;
}

asio::awaitable<std::variant<PreparedProfile, LaunchEnd>>
place_profile_folder(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                     spdlog::logger& log, const ProfilePlacement& place) {
    const auto& player = place.account.player;
    ProfileTexts texts{place.chosen, player ? player->profile_path : std::nullopt};
    std::optional<std::uint64_t> steam_id;
    if (player)
        steam_id = player->steam_id;
    auto prepared = prepare_profile_folder(path_rules(place.steam), place.paths, texts, steam_id);
    if (!prepared)
        co_return LaunchEnd{end::Profile{prepared.error()}};
    const PreparedProfile profile = *prepared;

    if (place.trouble) {
        send_launch_phase(status, channels, LaunchPhase::ClearingCaches);
        log.info("clearing DayZ's caches after the last session's trouble trouble={}",
                 db::to_text(*place.trouble));
        auto job = [folder = profile.folder, dayz = place.dayz, root = profile.profiles_root] {
            return launch_clear_caches(folder, dayz, root);
        };
        auto cleared = co_await rt::spawn_blocking(std::move(job));
        log.info("Fix Bugs is done cleared={}", cleared.value_or(0));
        co_await remember_launch_trouble(env.db(), std::nullopt);
    }

    send_launch_phase(status, channels, LaunchPhase::Starting);
    auto job = [profile] {
        return copy_previous_profile(profile.folder, profile.profiles_root, profile.previous_root);
    };
    auto copied = co_await rt::spawn_blocking(std::move(job));
    if (!copied)
        co_return LaunchEnd{end::Profile{"the profile copy failed unexpectedly"}};
    if (!*copied)
        co_return LaunchEnd{end::Profile{
            fmt::format("{}: {}", profile.folder.string(), copied->error().message())}};
    if (**copied)
        log.info("copied the profile from Tarnik 3 folder={}", profile.folder.string());
    co_return profile;
}

std::optional<LaunchEnd> refused_request_end(const LaunchRequest& request) {
    auto refused = refuse_launch_request(request);
    if (!refused)
        return std::nullopt;
    if (refused->kind == LaunchRefusal::Kind::Profile)
        return LaunchEnd{end::Profile{refused->text}};
    return LaunchEnd{end::Start{refused->text}};
}

boost::asio::awaitable<std::optional<std::string>>
first_folder_hidden_from_steam(std::vector<std::filesystem::path> folders,
                               const steam_install::SteamInstall& steam) {
    auto job = [folders = std::move(folders), steam] {
        return first_hidden_folder(folders, [&steam](const std::filesystem::path& p) {
            return steam_install::path_within_steam_roots(steam, p);
        });
    };
    auto hidden = co_await rt::spawn_blocking(std::move(job));
    if (hidden && *hidden)
        co_return std::move(**hidden);
    co_return std::nullopt;
}

} // namespace tarnik::launch
