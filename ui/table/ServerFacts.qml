pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// What a table row or a card derives once from its saved-server record and
// the interface clock, for all of its parts.
QtObject {
    id: facts

    property serverRow server

    readonly property int clock: ListViewBridge.clock

    // Seconds since the last answer and since the last update, kept in the
    // 32-bit range; a time ahead of the clock counts as now.
    readonly property int answer_age: age(clock - server.last_answer)
    readonly property int update_age: age(clock - server.last_refresh)
    readonly property bool figures_stale: Words.words_row_stale(server)
    readonly property int in_game_minutes: Words.words_game_minute(server)
    // Seconds to the next reboot, -1 without a schedule (the details pane
    // asks the same rule).
    readonly property int reboot_in_seconds: Words.words_reboot_countdown(server)
    readonly property bool in_game_day: in_game_minutes >= 300 && in_game_minutes <= 1139

    readonly property color state_colour: server.state === QueryState.Online ? ThemeColours.success
                                        : server.state === QueryState.NotResponding
                                          ? ThemeColours.danger
                                        : server.state === QueryState.UnreadableReply
                                          ? ThemeColours.warning
                                        : ThemeColours.text_secondary

    readonly property string players_text: server.players < 0 ? "—"
                                                              : server.players + "/" + server.max_players
    readonly property string queue_text: server.queue > 0 ? Words.words_queue_extra(server.queue) : ""
    readonly property string clock_text: in_game_minutes < 0
                                         ? "" : Words.words_clock_time(in_game_minutes)

    function age(x) {
        return Math.max(0, Math.min(2147483647, x));
    }

    // "{}" in `text` filled with `value` as it stands.
    function fill(text, value) {
        return text.replace("{}", () => value);
    }
}
