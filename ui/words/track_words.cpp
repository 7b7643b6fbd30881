/*
 * Names an update track in the interface's language; the QML member passes its enum on as an int
 * to the free function, which does the choosing.
 */
#include "ui/words/track_words.hpp"

#include "ui/bridge/enums/about_enums.hpp"
#include "ui/words/records.hpp"
#include "ui/words/translate.hpp"

namespace tarnik::ui {

QString track_words_name(int track) {
    if (track == static_cast<int>(UpdateTrack::Beta))
        return tr_text("TrackWords", QT_TRANSLATE_NOOP("TrackWords", "Beta"));
    if (track == static_cast<int>(UpdateTrack::Test))
        return tr_text("TrackWords", QT_TRANSLATE_NOOP("TrackWords", "Test"));
    // Any number but Beta's and Test's reads as Live.
    return tr_text("TrackWords", QT_TRANSLATE_NOOP("TrackWords", "Live"));
}

QString TrackWords::track_words_name(UpdateTrack track) const {
    depend_on_language();
    return tarnik::ui::track_words_name(static_cast<int>(track));
}

} // namespace tarnik::ui
