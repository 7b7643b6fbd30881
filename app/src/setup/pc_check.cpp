/*
 * Gathers what the first-run check needs to know about the PC and turns it into the lines and
 * findings the setup service receives. pc_check_task does the reading and waiting and fills a
 * PcFacts; check_rows then derives the answer from those facts alone, without any I/O. A read that
 * fails leaves its fact unset or zero, and the check goes on to send its one answer.
 */
#include "app/src/setup/pc_check.hpp"

#include "db/src/identity.hpp"
#include "db/src/offline.hpp"
#include "db/src/servers.hpp"
#include "db/src/takeover.hpp"
#include "launch/src/dayz_install.hpp"
#include "rt/src/runtime.hpp"

#include <limits>

namespace tarnik::app {

namespace {

// Caps instead of wrapping: 3000000000 becomes 2147483647.
std::int32_t saturated(std::uint64_t n) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(n > largest ? largest : n);
}

} // namespace

// The rows keep CheckRow's default state, Checking. The result can be one line shorter, as
// check_rows leaves out EarlierSetup when nothing was taken over.
std::vector<CheckRow> checking_rows() {
    std::vector<CheckRow> rows(4);
    rows[0].kind = ui::CheckKind::Steam;
    rows[1].kind = ui::CheckKind::Dayz;
    rows[2].kind = ui::CheckKind::WorkshopMods;
    rows[3].kind = ui::CheckKind::EarlierSetup;
    return rows;
}

setup_cmd::PcCheckDone check_rows(const PcFacts& f) {
    setup_cmd::PcCheckDone done;

    CheckRow steam;
    steam.kind = ui::CheckKind::Steam;
    steam.state = f.steam_installed ? ui::CheckState::Found : ui::CheckState::Missing;
    // Installed and running are separate facts: without a status, or with Steam not running, the
    // line can be Found and still say NotRunning.
    if (f.steam && f.steam->running) {
        steam.steam_state =
            f.steam->signed_in ? ui::SteamCheck::SignedIn : ui::SteamCheck::NobodySignedIn;
        // The name is looked up by Steam ID; without a match it stays empty.
        if (f.steam->signed_in)
            for (const auto& user : f.steam->accounts)
                if (user.steam_id == f.steam->steam_id)
                    steam.value = user.persona_name;
    }
    done.rows.push_back(std::move(steam));

    CheckRow dayz;
    dayz.kind = ui::CheckKind::Dayz;
    dayz.state = f.dayz_folder ? ui::CheckState::Found : ui::CheckState::Missing;
    if (f.dayz_folder)
        dayz.folder = f.dayz_folder->string();
    if (f.dayz_version)
        dayz.value = *f.dayz_version;
    done.rows.push_back(std::move(dayz));

    // Found even with a count of 0, so having no mods is no finding.
    CheckRow mods;
    mods.kind = ui::CheckKind::WorkshopMods;
    mods.count = saturated(f.workshop_mods);
    mods.state = ui::CheckState::Found;
    done.rows.push_back(std::move(mods));

    if (f.taken_over) {
        CheckRow previous;
        previous.kind = ui::CheckKind::EarlierSetup;
        previous.count = saturated(f.taken_over->servers);
        previous.name_count = saturated(f.taken_over->names);
        previous.profile_count = saturated(f.taken_over->profiles);
        previous.state = ui::CheckState::Found;
        done.rows.push_back(std::move(previous));
    }

    // Only a missing Steam or DayZ asks for attention; Steam without a sign-in doesn't. With Steam
    // installed but no DayZ folder, needs_attention is true and steam_missing false.
    done.needs_attention = !f.steam_installed || !f.dayz_folder;
    done.steam_missing = !f.steam_installed;
    return done;
}

boost::asio::awaitable<void> pc_check_task(PcCheckInput in, rt::Sender<SetupCommand> own) {
    PcFacts facts;
    facts.steam_installed = in.install.has_value();
    facts.steam = std::move(in.steam);
    facts.workshop_mods = in.workshop_mods;
    if (in.install)
        facts.dayz_folder = in.install->dayz_dir;

    // The file is read on the blocking pool, so this coroutine's thread isn't held up. The closure
    // owns a copy of the folder and doesn't refer to the facts.
    if (facts.dayz_folder) {
        auto read = [folder = *facts.dayz_folder] {
            return launch::read_exe_product_version(folder);
        };
        if (auto version = co_await rt::spawn_blocking(std::move(read)))
            facts.dayz_version = std::move(*version);
    }

    if (in.database) {
        const auto& db = *in.database;
        auto taken = co_await db::has_takeover_record(db);
        // The counts are the sizes of the store's lists as they are now. Each is read on its own,
        // so one failure leaves a 0 and the others stand.
        if (taken && *taken) {
            PcFacts::TakenOver counts;
            if (auto r = co_await db::load_saved_servers(db))
                counts.servers = r->size();
            if (auto r = co_await db::load_player_names(db))
                counts.names = r->size();
            if (auto r = co_await db::load_offline_profiles(db))
                counts.profiles = r->size();
            facts.taken_over = counts;
        }
    }

    (void)own.send(check_rows(facts));
}

} // namespace tarnik::app
