pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Where a server is: its flag in a thin frame when the flag table has one
// (`flag_index` not negative), otherwise its two-letter code in an outlined
// pill. Parents centre it by its height, 15 px with a flag and 14 without.
// One item draws either (CountryMark): a table row has a tag, made for
// every row that scrolls in.
CountryMark {
    frame_color: ThemeColours.hover
    code_color: ThemeColours.text_secondary
}
