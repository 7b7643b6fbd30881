#pragma once
// The words a table row and a server card say of their saved server beyond
// the Words catalogue's: the Status cell's second line, the narrow row's
// in-game clock, the reboot cell and the card's state line. A translator
// finds them under the part that shows them, "TableRow" or "Card", so a
// text both show (the ping's "ms", "no ping", "refreshing…") is looked up
// in each one's own context.

#include "ui/words/records.hpp"

#include <QString>

namespace tarnik::ui {

// Which part shows the words, and so whose translations they take.
enum class ServerWordsOf { TableRow, Card };

// The ping's quality ("no ping" without one) and its milliseconds ("42 ms";
// nothing without one).
QString server_ping_word(int ms, ServerWordsOf of);
QString server_ping_ms(int ms, ServerWordsOf of);
// The Next-reboot cell: the countdown, or "No schedule set" below 0.
QString table_row_reboot_text(int seconds);
// The second line of a table row's Status cell: since when a server that
// answered before is silent, what was wrong with its reply, its query
// under way, or how old its figures are while they are stale. `clock` and
// `refresh_interval` are ListViewBridge's.
QString table_row_status_note(const ServerRowFields& row, int clock, int refresh_interval);
// What a table too narrow for the Map, In-game and Played columns says of
// them in the subline: "Chernarus · 14:05 day · yesterday, 1.5 h".
QString table_row_extras(const QString& map, int game_minute, int days_since_played,
                         int hours_played);
// The state line of a card: the same facts, as a card has room for them.
QString card_state_words(const ServerRowFields& row, int clock);

} // namespace tarnik::ui
