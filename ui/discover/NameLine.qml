pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A listing's name with the marks beside it, as a Discover row and a card
// show it: the country, a lock when the server needs a password and "Saved"
// when it is one of the user's saved servers. The owner gives it the
// listing (`row`) and the width it may take (`avail_width`); the name gives
// up its room to the marks and ends in an ellipsis instead, so the marks
// always show, and a shorter name keeps its own width with the marks right
// after it. One item draws it all (ListingNameLine): every row and card that
// scrolls in makes one.
ListingNameLine {
    text_color: ThemeColours.text
    muted_color: ThemeColours.text_muted
    secondary_color: ThemeColours.text_secondary
    frame_color: ThemeColours.hover
    saved_text: qsTr("Saved")
}
