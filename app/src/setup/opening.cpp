/*
 * Decides at start-up whether the funding notice is due and whether the first-run flow opens. The
 * settings are read first, and both decisions depend on them. The notice goes back to the service
 * as a command, while the flow's values go to the window in a single post, fully resolved.
 */
#include "app/src/setup/opening.hpp"

#include "db/src/identity.hpp"
#include "db/src/settings.hpp"
#include "db/src/takeover.hpp"
#include "rt/src/log.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::app {

namespace asio = boost::asio;

asio::awaitable<void> opening_check_task(OpeningInput in) {
    const auto log = tarnik::log::get("tarnik::setup");
    auto settings = co_await db::load_settings(in.db);
    if (!settings) {
        log->warn("the first-run setup couldn't read the settings: {}", settings.error().display());
        co_return;
    }
    const auto& app = settings->app_setting;
    // An unset flag also differs from true, so it counts as not shown yet; the same holds for
    // first_setup_done.
    if (!in.snapshot_mode && app.funding_notice_shown != true)
        (void)in.own.send(setup_cmd::ShowFundingNotice{app.first_setup_done != true});
    // A snapshot run shows the first run only through its own states: one
    // opened by the service as well could land over any picture, after the
    // runner's reset has closed it.
    if (app.first_setup_done == true || in.snapshot_mode)
        co_return;

    // A failed read counts as nothing taken over.
    auto taken = co_await db::has_takeover_record(in.db);
    const bool taken_over = taken && *taken;
    std::vector<std::string> names;
    if (auto r = co_await db::load_player_names(in.db))
        names = std::move(r).value();
    std::string prefilled;
    if (in.account && in.account->default_name)
        prefilled = *in.account->default_name;
    // Counts the names that differ from the prefilled one: A, B and C with A prefilled give 2.
    std::uint64_t others = 0;
    for (const auto& n : names)
        others += n != prefilled;

    const auto& look = settings->appearance_setting;
    const std::string tag = detect_locale_tag(in.env);
    FirstRunOpening opening;
    opening.format_choices = region_choices(tag);
    opening.chosen_format = region_choice_of(look);
    opening.format_sample = region_sample(formats_in_force(look, tag),
                                          in.wall_clock ? in.wall_clock() : db::now_unix_ms());
    // Has to be read before the name is moved out below.
    opening.name_taken_over = !prefilled.empty() && taken_over;
    opening.name_waits = !in.account;
    opening.player_name = std::move(prefilled);
    // Capped before the cast, so a huge count can't turn negative.
    opening.other_name_count = static_cast<std::int32_t>(
        std::min<std::uint64_t>(others, std::numeric_limits<std::int32_t>::max()));

    log->info("first-run setup opens");
    in.window.post([opening = std::move(opening)](SetupWindow& w) mutable {
        w.first_run_opens(std::move(opening));
    });
}

} // namespace tarnik::app
