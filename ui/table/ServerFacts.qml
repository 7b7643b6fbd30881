import QtQuick
import Tarnik

// What a table row or a card derives once from its saved-server record and
// the interface clock, for all of its parts. The record is a ServerRowView:
// a row of the window's model (its roles) or a plain object with the same
// field names; a missing field reads as "unknown".
QtObject {
    id: facts

    property var server: ({})
    readonly property var r: server ?? ({})

    // The record's fields, typed, with the record's own "unknown" values.
    readonly property string name: r.name ?? ""
    readonly property string map: r.map ?? ""
    readonly property string label: r.label ?? ""
    readonly property string version: r.version ?? ""
    readonly property string dlc_names: r.dlc_names ?? ""
    readonly property string country: r.country ?? ""
    readonly property int flag_index: r.flag_index ?? -1
    readonly property int kind_code: r.kind_code ?? 0
    readonly property bool marked: r.marked ?? false
    readonly property bool wiped_recently: r.wiped_recently ?? false
    readonly property int state: r.state ?? 0
    readonly property int reply_problem: r.reply_problem ?? 0
    readonly property bool refreshing: r.refreshing ?? false
    readonly property bool answered: r.answered ?? false
    readonly property bool has_values: r.has_values ?? false
    readonly property int last_answer: r.last_answer ?? -1073741824
    readonly property int last_refresh: r.last_refresh ?? -1073741824
    readonly property int players: r.players ?? -1
    readonly property int max_players: r.max_players ?? -1
    readonly property int queue: r.queue ?? 0
    readonly property int ping: r.ping ?? -1
    readonly property int query_ms: r.query_ms ?? -1
    readonly property int days_since_played: r.days_since_played ?? -1
    readonly property int hours_played: r.hours_played ?? 0
    readonly property int game_minute_at_reading: r.game_minute_at_reading ?? -1
    readonly property int reading_time: r.reading_time ?? 0
    readonly property real time_acceleration: r.time_acceleration ?? 1
    readonly property real night_acceleration: r.night_acceleration ?? 1
    readonly property int next_reboot: r.next_reboot ?? -1
    readonly property int reboot_interval: r.reboot_interval ?? 0

    // The fields the word catalogue reads, with the defaults above filled in
    // for a record that lacks some of them.
    readonly property var words_record: ({
        state: state,
        answered: answered,
        last_answer: last_answer,
        has_values: has_values,
        last_refresh: last_refresh,
        game_minute_at_reading: game_minute_at_reading,
        reading_time: reading_time,
        time_acceleration: time_acceleration,
        night_acceleration: night_acceleration,
        next_reboot: next_reboot,
        reboot_interval: reboot_interval
    })

    readonly property int clock: ListViewBridge.clock

    // Seconds since the last answer and since the last update, kept in the
    // 32-bit range.
    readonly property int answer_age: clamp_int(clock - last_answer)
    readonly property int update_age: clamp_int(clock - last_refresh)
    readonly property bool figures_stale: Words.words_row_stale(words_record)
    readonly property int in_game_minutes: Words.words_game_minute(words_record)
    // Seconds to the next reboot, -1 without a schedule. A reboot time that
    // isn't known is no schedule, not a countdown from an invented time.
    readonly property int reboot_in_seconds: next_reboot < 0
                                             ? -1 : Words.words_reboot_countdown(words_record)
    readonly property bool in_game_day: in_game_minutes >= 300 && in_game_minutes <= 1139

    readonly property color state_colour: state === 1 ? ThemeColours.success
                                        : state === 2 ? ThemeColours.danger
                                        : state === 3 ? ThemeColours.warning
                                        : ThemeColours.text_secondary

    readonly property string players_text: players < 0 ? "—" : players + "/" + max_players
    readonly property string queue_text: queue > 0 ? Words.words_queue_extra(queue) : ""
    readonly property string clock_text: in_game_minutes < 0
                                         ? "" : Words.words_clock_time(in_game_minutes)

    function clamp_int(x) {
        return Math.max(-2147483648, Math.min(2147483647, x));
    }

    // "{}" in `text` filled with `value` as it stands.
    function fill(text, value) {
        return text.replace("{}", () => value);
    }
}
