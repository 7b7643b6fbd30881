/*
 * Puts a main window into one of four fixed demo states by posting made-up values to its bridges.
 * show_inspector_scene() starts from an answering server and quiet defaults, lets the scene's name
 * change a few of them, and then posts the full set, so a scene does not inherit these values from
 * the one before. An unknown name returns before the first post. Times are offsets from
 * scene_clock, which is also posted as the clock, so ages come out the same on every run.
 */
#include "ui/inspector/inspector_scenes.hpp"

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"

namespace tarnik::ui {

namespace {

constexpr int scene_clock = 100000;

// A saved server that answered a minute ago.
ServerRowView answering_server() {
    ServerRowView s;
    s.server_id = 7;
    s.name = "Ranger's Rest | Chernarus 1PP";
    s.address = "203.0.113.24:2302";
    s.map = "Chernarus";
    s.kind_code = 1;
    s.state = static_cast<std::int32_t>(QueryState::Online);
    s.answered = true;
    s.has_values = true;
    s.last_answer = scene_clock - 60;
    s.last_refresh = scene_clock - 60;
    s.reading_time = scene_clock - 60;
    s.players = 42;
    s.max_players = 60;
    s.queue = 3;
    s.ping = 38;
    s.query_ms = 61;
    // 14:05 as minutes since midnight, 845, which inspector_view() words as day.
    s.game_minute_at_reading = 14 * 60 + 5;
    // Two hours and five minutes ahead of the clock.
    s.next_reboot = scene_clock + 2 * 3600 + 300;
    s.reboot_interval = 4 * 3600;
    s.mods = 12;
    s.notes = "Base at the NWAF hangars";
    return s;
}

} // namespace

QStringList inspector_scene_names() {
    return {QStringLiteral("fresh"), QStringLiteral("not-responding"), QStringLiteral("steam-wait"),
            QStringLiteral("crashed")};
}

bool show_inspector_scene(MainWindow& window, const QString& name, bool drawer) {
    ServerRowView server = answering_server();
    TaskView launch;
    launch.kind = TaskKind::Launch;
    SteamState steam = SteamState::SignedIn;
    bool crash = false;
    int mods_to_download = 0;
    int answer_days = 0;
    QString answer_time = QStringLiteral("14:32");
    if (name == QLatin1String("fresh")) {
        // Drops the values of the answering server, so the row has no reading to show. The -1
        // below makes the mods status read "checking".
        server = {};
        server.server_id = 7;
        server.name = "New server";
        server.address = "198.51.100.7:2402";
        server.state = static_cast<std::int32_t>(QueryState::Checking);
        mods_to_download = -1;
    } else if (name == QLatin1String("not-responding")) {
        server.state = static_cast<std::int32_t>(QueryState::NotResponding);
        // Three days are 259200 s, more than the clock itself, so the moment is negative. The
        // panel works with the difference from the clock, which is still three days.
        server.last_answer = scene_clock - 3 * 86400;
        server.last_refresh = scene_clock - 3 * 86400;
        answer_days = 3;
        answer_time = QStringLiteral("21:10");
    } else if (name == QLatin1String("steam-wait")) {
        // Must equal the row's server_id, or inspector_view() would not count the launch as this
        // server's and the wait notice would stay away.
        launch.subject_id = 7;
        launch.phase = TaskPhase::Waiting;
        launch.step = static_cast<std::int32_t>(LaunchPhase::WaitingForSteam);
        launch.seconds = 42;
        steam = SteamState::NotRunning;
    } else if (name == QLatin1String("crashed")) {
        crash = true;
    } else {
        return false;
    }

    auto* app = window.global<App>();
    app->post_steam_state(steam);
    app->post_crash_notice_shown(crash);
    // The crash details are posted in every scene; the flag above decides whether the panel shows
    // them. 754 s is 12 min 34 s.
    app->post_crash_notice_time(QStringLiteral("21:47"));
    app->post_crash_notice_seconds(754);
    app->post_crash_notice_mod(QStringLiteral("@Community-Framework"));
    window.global<ListViewBridge>()->post_clock(scene_clock);

    auto* list = window.global<ListBridge>();
    list->post_loading(false);
    list->post_saved_count(1);
    // The single row agrees with the saved count of 1 and the selected position 0. The selected
    // row is posted separately and must be made from the same server.
    list->server_rows().replace({server});
    list->post_selected_row(ServerRow(server));
    list->post_has_selected_row(true);
    list->post_selected_position(0);
    list->post_launch_status(Task(launch));
    list->post_last_answer_days(answer_days);
    list->post_last_answer_time(answer_time);
    // Tuesday, counting from 0 for Monday. It reaches the panel in "not-responding", where the
    // answer is three days old.
    list->post_last_answer_weekday(1);
    list->post_mods_to_download(mods_to_download);
    // Website and Discord unavailable, Add to Discover offered.
    list->post_selection_flag_1(false);
    list->post_selection_flag_2(false);
    list->post_selection_flag_3(false);
    window.go_to_page(0);
    // Also set when false, so that a drawer left open by an earlier scene is closed.
    list->set_details_open(drawer);
    return true;
}

} // namespace tarnik::ui
