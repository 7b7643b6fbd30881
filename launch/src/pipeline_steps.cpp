/*
 * Carries out the single steps of a launch, from reaching Steam to recording how the session
 * ended. The steps share one LaunchStatus by reference: they change it and post copies, so its
 * phase and counters must be set before each post. A step that can end the launch returns a
 * LaunchEnd in a variant or optional, which the caller passes on. The mod steps depend on each
 * other: the plan sets the question, the answer sets whether the fix is skipped, and that sets
 * which mods are left out of the links. run_launch_task encloses the whole launch, stops it at the
 * program's end and otherwise posts a fresh final status.
 */
#include "launch/src/pipeline_steps.hpp"

#include "db/src/mods.hpp"
#include "db/src/service.hpp"
#include "db/src/settings.hpp"
#include "launch/src/findings_log.hpp"
#include "launch/src/fixbugs.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/install.hpp"
#include "steam-install/src/paths.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/logger.h>

#include <chrono>
#include <utility>

namespace tarnik::launch {

namespace asio = boost::asio;

namespace {

// Looked up at the first call and kept for the rest of the run.
const std::shared_ptr<spdlog::logger>& steps_mods_log() {
    static const auto log = tarnik::log::get("tarnik_launch::mods");
    return log;
}

std::vector<std::string> name_list(const std::vector<mods::ModState>& mods) {
    std::vector<std::string> names;
    for (const auto& m : mods)
        names.push_back(mod_display_name(m));
    return names;
}

// Both functions hold their own copy of the installation, so the rules stay usable after the
// `steam` passed in is gone.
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

// A failed read gives an empty list rather than an error, so the mod findings can still be built.
// An item without a known size gets -1, which no real file size can be.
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

// Keeps the refusal's text but picks the end by its kind: a refused profile ends as a profile
// problem, any other refusal as a failed start.
std::optional<LaunchEnd> refused_request_end(const LaunchRequest& request) {
    auto refused = refuse_launch_request(request);
    if (!refused)
        return std::nullopt;
    if (refused->kind == LaunchRefusal::Kind::Profile)
        return LaunchEnd{end::Profile{refused->text}};
    return LaunchEnd{end::Start{refused->text}};
}

// The first of `folders` that Flatpak Steam can't reach, checked on the
// blocking pool; none when it reaches them all.
asio::awaitable<std::optional<std::string>>
first_folder_hidden_from_steam(std::vector<std::filesystem::path> folders,
                               const steam_install::SteamInstall& steam) {
    // The job runs on another thread, so it owns its folders and its copy of the installation. The
    // inner function refers to that copy, which lives as long as the job.
    auto job = [folders = std::move(folders), steam] {
        return first_hidden_folder(folders, [&steam](const std::filesystem::path& p) {
            return steam_install::path_within_steam_roots(steam, p);
        });
    };
    // Two layers: whether the job gave a result, and whether that result names a folder. Only a
    // named folder is reported; both other cases give none.
    auto hidden = co_await rt::spawn_blocking(std::move(job));
    if (hidden && *hidden)
        co_return std::move(**hidden);
    co_return std::nullopt;
}

// The launch's end when the mod list can't go on DayZ's command line.
LaunchEnd mod_list_end(const mods::ModLinkError& e, bool say_length) {
    // With say_length, a need of 9000 and 8000 left, the text reads "the mod list is 9000
    // characters long, over DayZ's limit of 8000". Other errors keep their own words.
    if (say_length && e.kind == mods::ModLinkError::Kind::ArgumentTooLong)
        return LaunchEnd{end::Links{fmt::format(
            "the mod list is {} characters long, over DayZ's limit of {}", e.needed, e.left)}};
    return LaunchEnd{end::Links{e.display()}};
}

// The fix and the re-check; sets `skip_fix` when the user chose to go on
// without the mods still not ready.
asio::awaitable<std::optional<LaunchEnd>>
fix_then_recheck(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                 ModsStep& step, std::optional<std::vector<mods::ModState>>& states) {
    const auto& fix_list = step.plan.fix_list;
    // Returning here leaves `states` as first read. With skip_fix set the caller then works out
    // the mods to leave out from that reading.
    if (!fix_list || step.skip_fix)
        co_return std::nullopt;
    // A list that is there but empty is different from no list: no fix is run, yet the mods are
    // still read again and the end without auto-launch below can apply.
    const bool had_mods = !fix_list->empty();
    if (had_mods) {
        FixStep fix;
        fix.mods = *fix_list;
        fix.server_id = step.identity;
        fix.label = step.label;
        fix.auto_launch = step.plan.fix_auto_launch;
        // Refers to the launch's status and channels, so it may be called only while run_mod_fix
        // is awaited. A call with 2, 5 and 40 makes the progress line "Downloading 2 of 5 mods ·
        // 40%".
        fix.observe = [&status, &channels](LaunchPhase phase, std::uint32_t done,
                                           std::uint32_t total, std::uint32_t percent) {
            status.counters[counter_mods_done] = done;
            status.counters[counter_mods] = total;
            status.counters[counter_percent] = percent;
            send_launch_phase(status, channels, phase);
        };
        const auto outcome = co_await env.run_mod_fix(std::move(fix));
        // Ready also ends the launch, since the user chose not to start DayZ. GoOn and GoOnWithout
        // are treated alike from here: the re-check finds out by itself which mods still aren't
        // ready.
        if (outcome == ModFixOutcome::Ready || outcome == ModFixOutcome::Stopped)
            co_return LaunchEnd{end::Cancelled{}};
        // The fix leaves the phase at Downloading or WaitingAnswer, so it is set back before the
        // mods are read again.
        send_launch_phase(status, channels, LaunchPhase::Checking);
    }
    auto reading = read_launch_mods(env, step.read);
    auto again = co_await std::move(reading);
    auto still = not_ready_mods(group_mods_by_state(again));
    if (still.empty()) {
        // Reached when nothing had to be fixed and auto-launch is off: the launch ends by saying
        // the mods are ready. After a fix that really ran, the fix's outcome has already settled
        // whether to go on.
        if (!step.plan.fix_auto_launch && !had_mods)
            co_return LaunchEnd{end::ModsReady{}};
    } else {
        auto sizes = co_await workshop_sizes(env.db());
        std::vector<PreLaunchFinding> one{
            finding::Mods{mods_finding::NotReady{finding_mods(still, sizes)}}};
        // This second question is about the mods alone. The password was dealt with in the first
        // summary, so Known keeps it from being asked for again.
        auto second = co_await ask_user_summary(status, channels, std::move(one), step.identity,
                                                step.trouble, PasswordNeed::Known);
        if (second.choice == SummaryChoice::NoAnswer)
            co_return LaunchEnd{end::NotReady{name_list(still)}};
        // Any answer but NoAnswer goes on without these mods, GoOn included. The caller reads this
        // flag to leave them out.
        step.skip_fix = true;
    }
    // Replaced only when the launch goes on, so the links are made from the mods as they are after
    // the fix.
    states = std::move(again);
    co_return std::nullopt;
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
    // The question can come up in different phases, so the one before it is kept and restored
    // after the answer, and also when there is none.
    const auto before = status.phase;
    send_launch_phase(status, channels, LaunchPhase::WaitingAnswer);
    auto [reply_tx, reply_rx] = rt::oneshot<SummaryAnswer>();
    SummaryRequest request;
    request.findings = std::move(findings);
    request.server_id = server_id;
    request.reply = std::make_shared<rt::OneshotSender<SummaryAnswer>>(std::move(reply_tx));
    request.trouble = trouble.has_value();
    // An empty trouble compares unequal to any value, so this is true only for a stored
    // DidNotStart.
    request.trouble_did_not_start = trouble == db::LaunchTrouble::DidNotStart;
    request.password = need;
    // A closed channel drops the request and its reply slot with it: the
    // question then counts as unanswered.
    (void)channels.summary.send(std::move(request));
    // Waits without a time limit of its own. It ends when an answer is sent or the sending side of
    // the slot is gone.
    auto answer = co_await reply_rx.receive();
    send_launch_phase(status, channels, before);
    // A default answer carries NoAnswer, which callers take as a cancel.
    if (!answer)
        co_return SummaryAnswer{};
    co_return std::move(*answer);
}

// Sorts the plan into two parts: fix_list is what a fix may download, finding is what the user is
// told. Automatic fixing sets only the list, asking first sets both, and mods that won't be fixed
// or can't be checked set only the finding. If no case matches, both stay empty and the launch
// goes straight on.
asio::awaitable<ModsPlan> plan_of(LaunchEnv& env,
                                  const std::optional<std::vector<mods::ModState>>& states,
                                  ModFixBehaviour behaviour, bool auto_launch) {
    ModsPlan out;
    const auto groups = group_mods_by_state(states);
    const auto fix_plan = plan_mod_fix(groups, behaviour, auto_launch);
    if (const auto* p = std::get_if<plan::FixAutomatically>(&fix_plan)) {
        out.fix_list = p->to_download;
        out.fix_auto_launch = p->auto_launch;
    } else if (const auto* p = std::get_if<plan::AskFirst>(&fix_plan)) {
        auto sizes = co_await workshop_sizes(env.db());
        out.finding = mods_finding::Ask{finding_mods(p->to_download, sizes)};
        out.fix_list = p->to_download;
        // True whatever the auto-launch setting says: the user is asked before this fix, so going
        // on already includes starting DayZ.
        out.fix_auto_launch = true;
    } else if (const auto* p = std::get_if<plan::NotReady>(&fix_plan)) {
        auto sizes = co_await workshop_sizes(env.db());
        out.finding = mods_finding::NotReady{finding_mods(p->mods, sizes)};
    } else if (std::holds_alternative<plan::CheckNotAvailable>(fix_plan)) {
        out.finding = mods_finding::ListUnknown{};
    }
    co_return out;
}

// Only an Ask finding offers a fix, so any other finding skips it whatever the answer. GoOn with
// Ask gives false, WithoutFixing with Ask gives true, GoOn with NotReady gives true, and no
// question with no finding gives false.
bool fix_skipped(std::optional<SummaryChoice> choice,
                 const std::optional<ModsFinding>& mods_finding) {
    const bool plan_skips =
        mods_finding && !std::holds_alternative<mods_finding::Ask>(*mods_finding);
    return choice == SummaryChoice::WithoutFixing || plan_skips;
}

// NotChecked mods aren't counted, as they are linked anyway. Unknown states give an empty set, so
// nothing is left out on a guess.
std::set<std::uint64_t> mods_not_ready(const std::optional<std::vector<mods::ModState>>& states) {
    std::set<std::uint64_t> ids;
    if (states)
        for (const auto& m : *states)
            if (m.kind != mods::ModStateKind::Ready && m.kind != mods::ModStateKind::NotChecked)
                ids.insert(m.workshop_id);
    return ids;
}

asio::awaitable<std::variant<std::set<std::uint64_t>, LaunchEnd>>
fix_and_recheck(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env, ModsStep step,
                std::optional<std::vector<mods::ModState>>& states) {
    // `step` goes in by reference: the fix may set skip_fix in it, and the test below must see
    // that change.
    auto fixing = fix_then_recheck(status, channels, env, step, states);
    auto fixed = co_await std::move(fixing);
    if (fixed)
        co_return std::move(*fixed);
    // `states` is the first reading if the fix was skipped beforehand, or the re-check's if the
    // user went on without some mods. Either way its mods that aren't ready are left out.
    if (step.skip_fix)
        co_return mods_not_ready(states);
    co_return std::set<std::uint64_t>{};
}

// The result has two layers. The outer none means the program's end came first; an inner none
// means the launch finished with DayZ played to a normal end.
asio::awaitable<std::optional<std::optional<LaunchEnd>>>
run_until_stopped(asio::awaitable<std::optional<LaunchEnd>> launch, rt::CancelToken stop) {
    using namespace asio::experimental::awaitable_operators;
    auto stopped = stop.cancelled();
    // Whichever finishes first wins and the other is cancelled. Index 1 is the stop token's side.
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
        // Reads the present state before waiting, so a status set before this loop began isn't
        // missed. Marking it seen makes changed() wait for a newer one.
        auto now = hand_off.status.borrow_and_mark_seen();
        // The phase doubles as the mark that on_running has been called: it becomes Running first,
        // so later updates don't call it again. This stands before the SessionEnded test so that a
        // session that started and ended between two reads still counts as having run.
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
    // The watcher's own result is preferred; if it gave none, the last posted status stands in.
    auto final = co_await hand_off.watcher.receive();
    if (!final)
        final = hand_off.status.borrow();
    // Stays empty unless the end was really seen, so a watch that let go early isn't recorded as a
    // finished session.
    std::optional<WatchStatus> ended;
    if (final->phase == WatchPhase::SessionEnded)
        ended = std::move(*final);
    const auto verdict = co_await record_session_end(env.db(), std::move(facts), std::move(ended));
    switch (verdict) {
    case SessionVerdict::Crashed:
        co_return LaunchEnd{end::Crashed{}};
    case SessionVerdict::DidNotStart:
        co_return LaunchEnd{end::DidNotStart{}};
    case SessionVerdict::Unknown:
        // Not "played": the session's end was never seen.
        co_return LaunchEnd{end::EndUnseen{}};
    case SessionVerdict::Played:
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
    // Takes 2 and any value not known here, so an unexpected stored number such as 7 counts as
    // DontFix.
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
    // While waiting for Steam each call is posted, because the seconds change: reports of 3 and 4
    // seconds give two posts. Any other phase is posted only when it differs from the current one,
    // with the seconds at 0.
    auto report = [&status, &channels](LaunchPhase phase, std::uint32_t waited_s) {
        status.wait_seconds = phase == LaunchPhase::WaitingSteam ? waited_s : 0;
        if (status.phase != phase || phase == LaunchPhase::WaitingSteam)
            send_launch_phase(status, channels, phase);
    };
    auto cancel = cancel_flag;
    auto ended = co_await env.wait_for_steam(std::move(report), std::move(cancel));
    // Reset before the post below, so the Checking status doesn't carry old seconds.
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

    // The caches are cleared once the folder is settled, but before the earlier profile is copied
    // in and before DayZ starts.
    if (place.trouble) {
        send_launch_phase(status, channels, LaunchPhase::ClearingCaches);
        log.info("clearing DayZ's caches after the last session's trouble trouble={}",
                 db::debug_form(*place.trouble));
        // File work goes to the blocking pool, so the coroutine's thread stays free. The paths are
        // copied into the job.
        auto job = [folder = profile.folder, dayz = place.dayz, root = profile.profiles_root] {
            return launch_clear_caches(folder, dayz, root);
        };
        auto cleared = co_await rt::spawn_blocking(std::move(job));
        log.info("Fix Bugs is done cleared={}", cleared.value_or(0));
        // Forgets the trouble, so the next launch doesn't clear the caches again unless a new
        // session ends badly. This happens whatever number was cleared.
        co_await remember_launch_trouble(env.db(), std::nullopt);
    }

    send_launch_phase(status, channels, LaunchPhase::Starting);
    auto job = [profile] {
        return copy_previous_profile(profile.folder, profile.profiles_root, profile.previous_root);
    };
    auto copied = co_await rt::spawn_blocking(std::move(job));
    // Three layers are taken apart here: whether the job gave a result, whether the copying failed
    // with a file error, and whether anything was copied at all. The first two end the launch
    // before DayZ could start on an incomplete profile; the last only decides the log line.
    if (!copied)
        co_return LaunchEnd{end::Profile{"the profile copy failed unexpectedly"}};
    if (!*copied)
        co_return LaunchEnd{end::Profile{
            fmt::format("{}: {}", profile.folder.string(), copied->error().message())}};
    if (**copied)
        log.info("copied the profile from Tarnik 3 folder={}", profile.folder.string());
    co_return profile;
}

asio::awaitable<std::variant<LaunchGround, LaunchEnd>>
reach_steam_and_dayz(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                     bool experimental, const rt::CancelToken& cancel) {
    send_launch_phase(status, channels, LaunchPhase::Checking);
    // A missing Steam or DayZ is found before the wait for Steam's window, so the user isn't kept
    // waiting for a launch that can't go on.
    if (!env.steam())
        co_return LaunchEnd{end::NoSteam{}};
    // Copies the installation, so later steps use the same facts throughout and don't depend on
    // the environment's object.
    LaunchGround ground{*env.steam(), {}, 0, false};
    if (!ground.steam.dayz_dir)
        co_return LaunchEnd{end::NoDayz{}};
    ground.dayz = *ground.steam.dayz_dir;
    ground.app_id = experimental ? dayz_experimental_app_id : dayz_app_id;
    ground.flatpak = ground.steam.kind == steam_install::SteamInstallKind::Flatpak;

    // Steam's window: the only step the launch's Cancel reaches.
    auto waiting = wait_for_steam_window(status, channels, env, cancel);
    auto ended = co_await std::move(waiting);
    if (ended)
        co_return std::move(*ended);
    co_return std::move(ground);
}

// Used both for the first reading and for the re-check, so the log tells about unchecked and
// missing mods each time. The states are passed on unchanged, including none.
asio::awaitable<std::optional<std::vector<mods::ModState>>> read_launch_mods(LaunchEnv& env,
                                                                             ModsReading read) {
    auto reading = read();
    auto states = co_await std::move(reading);
    const auto groups = group_mods_by_state(states);
    if (!groups.not_checked.empty())
        steps_mods_log()->info("mods not checked yet, linked anyway: {}",
                               names_of(groups.not_checked));
    auto explaining = env.explain_missing_mods(states);
    co_await std::move(explaining);
    co_return states;
}

asio::awaitable<std::variant<SummaryTaken, LaunchEnd>>
take_summary(LaunchStatus& status, const LaunchChannels& channels, SummaryStep step) {
    SummaryTaken taken;
    // A default answer means NoAnswer, so GoOn is set for the case where there is nothing to ask.
    taken.answer.choice = SummaryChoice::GoOn;
    if (!step.findings.empty() || step.need != PasswordNeed::Known) {
        // Taken before the findings are moved into the question; afterwards the list is no longer
        // usable.
        const auto unowned = unowned_dlc_names(step.findings);
        step.note(findings_debug_form(step.findings));
        auto asking = ask_user_summary(status, channels, std::move(step.findings), step.identity,
                                       step.trouble, step.need);
        taken.answer = co_await std::move(asking);
        if (taken.answer.choice == SummaryChoice::NoAnswer)
            co_return LaunchEnd{end::Cancelled{}};
        // The user has seen the summary by now, but no answer to it can make up for a DLC that
        // isn't owned, so the launch ends here.
        if (!unowned.empty())
            co_return LaunchEnd{end::DlcNotOwned{unowned}};
        taken.skip_fix = fix_skipped(taken.answer.choice, step.mods_finding);
    } else {
        taken.skip_fix = fix_skipped(std::nullopt, step.mods_finding);
    }
    // A UpdateRunning finding leaves the summary without a Launch action; a
    // list service that answers anyway gets the clear end rather than a
    // DayZ that Steam won't start.
    if (step.install_state == DayzInstallState::UpdateRunning)
        co_return LaunchEnd{end::Start{"a DayZ update is running in Steam"}};
    co_return std::move(taken);
}

namespace {

std::variant<LaunchRequest, LaunchEnd> launch_request(const LaunchGround& ground,
                                                      const PreparedProfile& profile,
                                                      const LaunchAccount& account,
                                                      RequestWords words) {
    LaunchRequest request;
    // The name chosen for this server or profile comes before the account's player name. With
    // neither, the request keeps its default.
    if (words.player_name)
        request.player_name = std::move(*words.player_name);
    else if (account.player)
        request.player_name = account.player->name;
    request.account_extra_arguments = account.extra_arguments;
    request.server_extra_arguments = std::move(words.extra_arguments);
    request.target = std::move(words.target);
    request.profile_folder = profile.folder.string();
    request.app_id = ground.app_id;
    request.flatpak_steam = ground.flatpak;
    request.options = account.options;
    // Checked once all fields are set, so the refusal judges the request exactly as it would be
    // used.
    if (auto refused = refused_request_end(request))
        return std::move(*refused);
    return request;
}

} // namespace

// Keeps the order. States of mods 1, 2 and 3 with 2 left out give 1 and 3. None stays none, which
// link_mods takes as the server's whole list, while an empty list means no mods.
std::optional<std::vector<mods::ModState>>
mods_to_link(const std::optional<std::vector<mods::ModState>>& states,
             const std::set<std::uint64_t>& left_out) {
    if (!states)
        return std::nullopt;
    std::vector<mods::ModState> kept;
    for (const auto& m : *states)
        if (!left_out.contains(m.workshop_id))
            kept.push_back(m);
    return kept;
}

namespace {

// Links the mods and makes the -mod= argument (none without mods).
asio::awaitable<std::variant<std::optional<std::string>, LaunchEnd>>
mod_argument_for(LaunchEnv& env, const LaunchGround& ground, const LaunchRequest& request,
                 ModArgumentStep step) {
    // Worked out before to_link is moved away. None counts as having mods, because it stands for a
    // list that isn't known here.
    const bool any = !step.to_link || !step.to_link->empty() || !step.local.empty();
    auto linking = env.link_mods(std::move(step.to_link));
    auto linked = co_await std::move(linking);
    if (!linked)
        co_return LaunchEnd{end::Links{linked.error().display()}};
    auto all = std::move(*linked);
    // Local folders follow the linked mods and carry Workshop id 0. Adding them before the checks
    // below puts them through the same tests.
    for (const auto& l : step.local)
        all.links.push_back(mods::LinkedMod{l.filename().string(), l, 0});
    // Every folder DayZ is to load, local ones too, must be one that
    // Flatpak Steam can reach: DayZ would start without it otherwise.
    if (ground.flatpak && !all.links.empty()) {
        std::vector<std::filesystem::path> folders;
        for (const auto& l : all.links)
            folders.push_back(l.link);
        auto checking = first_folder_hidden_from_steam(std::move(folders), ground.steam);
        auto hidden = co_await std::move(checking);
        if (hidden)
            co_return LaunchEnd{end::Links{std::move(*hidden)}};
    }
    // The test is on the path as DayZ will be given it, not on the link's own path.
    for (const auto& l : all.links)
        if (auto refused = refuse_mod_folder(mods::game_path(all.game_folder, l.link)))
            co_return LaunchEnd{end::Links{refused->text}};
    // An empty inner optional means success without a -mod= argument, unlike the LaunchEnd
    // returned above.
    if (!any || all.links.empty())
        co_return std::optional<std::string>{};
    // The room left for the mods depends on the rest of the command line, so the request must be
    // complete by now.
    auto within = mods::mod_argument_within(all, mod_argument_room(request));
    if (!within)
        co_return mod_list_end(within.error(), step.say_length);
    co_return std::optional<std::string>(std::move(*within));
}

} // namespace

asio::awaitable<std::variant<LaunchCommand, LaunchEnd>>
dayz_command(LaunchEnv& env, const LaunchGround& ground, const PreparedProfile& profile,
             const LaunchAccount& account, RequestWords words, ModArgumentStep mods) {
    // The request is made and judged before any mod is linked, so a refused name, argument or
    // profile ends the launch without touching the links.
    auto made = launch_request(ground, profile, account, std::move(words));
    if (auto* ended = std::get_if<LaunchEnd>(&made))
        co_return std::move(*ended);
    const auto request = std::get<LaunchRequest>(std::move(made));
    auto arguing = mod_argument_for(env, ground, request, std::move(mods));
    auto argued = co_await std::move(arguing);
    if (auto* ended = std::get_if<LaunchEnd>(&argued))
        co_return std::move(*ended);
    const auto mod_argument = std::get<std::optional<std::string>>(std::move(argued));
    co_return build_launch_command(request, mod_argument);
}

asio::awaitable<std::optional<LaunchEnd>>
start_and_follow(LaunchStatus& status, LaunchEnv& env, const LaunchChannels& channels,
                 LaunchCommand command, SessionFacts facts,
                 std::function<asio::awaitable<void>()> on_running) {
    // The time of the hand-over, before the wait for the lock and before DayZ is seen running.
    facts.started_at = now_unix_ms();
    auto lock = env.steam_operations_lock();
    // Copied, because the hand-over takes the folder while facts are still needed whole for the
    // session's record.
    auto folder = facts.profile_folder;
    auto handing = hand_over_to_dayz(std::move(command), std::move(folder), env.timings,
                                     std::move(lock), env.proc, env.stop);
    auto handed = co_await std::move(handing);
    // A failed hand-over returns before watch_and_record, so no session is recorded for it.
    if (!handed)
        co_return LaunchEnd{end::Start{handed.error().display()}};
    auto watching = watch_and_record(status, env, channels, std::move(*handed), std::move(facts),
                                     std::move(on_running));
    auto ended = co_await std::move(watching);
    co_return ended;
}

asio::awaitable<std::optional<db::LaunchTrouble>>
stored_launch_trouble(const db::DatabaseService& db) {
    auto settings = co_await db::load_settings(db);
    // Unreadable settings count as no trouble: the caches are left alone and the launch goes on.
    if (!settings)
        co_return std::nullopt;
    co_return parse_trouble(settings->trouble);
}

asio::awaitable<std::optional<LaunchEnd>>
run_launch_task(asio::awaitable<std::optional<LaunchEnd>> launch, rt::CancelToken stop,
                const LaunchChannels& channels, LaunchTaskNotes notes) {
    // A steady clock, so a change of the system time during a long session doesn't distort the
    // duration.
    const auto began = std::chrono::steady_clock::now();
    auto run = run_until_stopped(std::move(launch), std::move(stop));
    auto finished = co_await std::move(run);
    // The program is ending, so only the note is made and no final status is posted.
    if (!finished) {
        notes.stopped();
        co_return std::nullopt;
    }
    auto ended = std::move(*finished);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - began)
                        .count();
    notes.ended(ms, ended ? end_debug_form(*ended) : std::string("played"));
    // A new status rather than the running one, so old mod counters and wait seconds don't reach
    // the end report. After a normal end the text stays empty and the end kind 0.
    LaunchStatus last;
    last.server_id = notes.identity;
    last.phase = LaunchPhase::Idle;
    if (ended) {
        last.detail = end_text(*ended);
        last.counters[counter_end_kind] = end_kind(*ended);
    }
    post_status(last, channels);
    co_return ended;
}

} // namespace tarnik::launch
