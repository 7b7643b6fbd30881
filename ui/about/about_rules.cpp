/*
 * Turns the updater's state into the single status card the About page shows. AboutRules::status()
 * copies the bridge's properties into a plain AboutInput and passes it to about_status(), which
 * picks icon, tones, texts and buttons by state and then adds the check line. The free functions
 * hold the decisions and depend on their arguments and the installed language, so they can be
 * called with hand-made input; status() adds the signals that make the answer change. Ages are
 * measured against the clock in the input, and a stamp below 0 means there is none.
 */
#include "ui/about/about_rules.hpp"

#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/updates_bridge.hpp"
#include "ui/help/help_rules.hpp"
#include "ui/words/track_words.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <limits>

namespace tarnik::ui {

namespace {

// The same name stands as a literal in each QT_TRANSLATE_NOOP below, because lupdate reads the
// source text and can't follow a constant. A rename has to change both, or lookups go to a context
// with no entries.
constexpr const char* about_ctx = "AboutScreen";

// Subtracts in long long and narrows only after clamping, since words_ago is handed an int. A
// difference of 3,000,000,000 becomes 2,147,483,647; a bare cast would wrap it to a negative
// number. A stamp ahead of the clock gives a negative difference, which is passed on as it is.
QString about_age(long long clock, long long stamp) {
    // The explicit long long is needed: std::clamp takes one type for all three arguments, and the
    // limits are ints.
    const long long d = std::clamp<long long>(clock - stamp, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max());
    return words_ago(static_cast<int>(d));
}

} // namespace

// Starts from a card with everything off and neutral, so each branch sets only what it turns on. A
// button or tone that a branch doesn't mention stays hidden or neutral, and a new state has to
// name each part it wants.
AboutStatus about_status(const AboutInput& in) {
    AboutStatus s;
    // The input carries the state as an int, so it may hold a value with no enumerator; the
    // default label below catches that.
    const auto state = static_cast<UpdateState>(in.state);
    const QString track = track_words_name(in.track);
    switch (state) {
    case UpdateState::Idle:
        // The order of the Idle tests matters: a newer version on the track comes before a version
        // taken back, and the tick is reached only when both are empty. With both set, the card
        // offers the newer one and doesn't mention the other.
        if (!in.newer_on_track.isEmpty()) {
            // The track's feed shows a newer version that no check has
            // fetched yet (automatic checks off): say so, not "newest".
            s.icon = QStringLiteral("up2");
            s.icon_tone = AboutTone::Accent;
            s.headline =
                tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "Tarnik {} is out on {}"),
                        {in.newer_on_track, track});
            s.detail = tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen",
                                                            "Check now downloads it; nothing "
                                                            "changes until you restart Tarnik."));
            s.check_now = true;
            break;
        }
        if (!in.taken_back.isEmpty()) {
            // The newest version was installed and taken back: what
            // happened, in a player's words, rather than "the newest".
            s.icon = QStringLiteral("warn");
            s.icon_tone = AboutTone::Danger;
            s.headline =
                tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "Tarnik {} was taken back"),
                        {in.taken_back});
            // The stored reason is made into a full sentence because it opens the detail text;
            // with no reason a stock sentence takes its place.
            const QString why =
                in.taken_back_why.isEmpty()
                    ? tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "It didn't start well."))
                    : about_failure_sentence(in.taken_back_why);
            // The arguments follow the placeholders of the English text. Running A with B taken
            // back and no reason reads "It didn't start well. Tarnik A runs as before, and takes
            // the next version after B when it is out."
            s.detail = tr_text(about_ctx,
                               QT_TRANSLATE_NOOP("AboutScreen",
                                                 "{} Tarnik {} runs as before, and takes the "
                                                 "next version after {} when it is out. The log "
                                                 "has the details."),
                               {why, in.running, in.taken_back});
            s.check_now = true;
            s.open_log = true;
            break;
        }
        s.icon = QStringLiteral("tick");
        s.icon_tone = AboutTone::Good;
        s.headline =
            tr_text(about_ctx,
                    QT_TRANSLATE_NOOP("AboutScreen", "You have the newest version on {}"), {track});
        // A stamp of 0 counts as a real check; only a negative one drops the "Checked" sentence.
        s.detail = in.last_check >= 0
                       ? tr_text(about_ctx,
                                 QT_TRANSLATE_NOOP("AboutScreen",
                                                   "Checked {}. Tarnik checks every 5 minutes "
                                                   "and downloads an update by itself."),
                                 {about_age(in.clock, in.last_check)})
                       : tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen",
                                                              "Tarnik checks every 5 minutes and "
                                                              "downloads an update by itself."));
        s.check_now = true;
        break;
    case UpdateState::Checking:
        s.icon = QStringLiteral("refresh");
        s.icon_tone = AboutTone::Muted;
        s.headline =
            tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "Checking for an update…"));
        s.detail = tr_text(about_ctx,
                           QT_TRANSLATE_NOOP("AboutScreen", "Asking {} for the newest {} version."),
                           {in.host, track});
        // check_now stays false here, so the card shows a check under way instead of offering to
        // start another.
        s.checking = true;
        break;
    case UpdateState::Downloading:
        s.icon = QStringLiteral("export");
        s.icon_tone = AboutTone::Accent;
        s.frame_tone = AboutTone::Accent;
        s.headline =
            tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "Tarnik {} is downloading"),
                    {in.new_version});
        s.detail = tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "Keep playing; nothing "
                                                                       "changes until you restart "
                                                                       "Tarnik."));
        s.progress = true;
        // Notes are offered only when the bridge has text for them; the same holds in the Ready
        // state.
        s.notes = in.has_notes;
        s.cancel = true;
        break;
    // The one state with a restart button, matching about_return_restarts(), which accepts the key
    // in this state alone. Change the two together.
    case UpdateState::Ready:
        s.icon = QStringLiteral("up2");
        s.icon_tone = AboutTone::Accent;
        s.frame_tone = AboutTone::Accent;
        s.headline = tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "Tarnik {} is ready"),
                             {in.new_version});
        s.detail = tr_text(
            about_ctx,
            QT_TRANSLATE_NOOP("AboutScreen",
                              "Restarting takes about 5 seconds. If you don't, it's installed the "
                              "next time Tarnik starts. If DayZ is running, Tarnik waits until "
                              "you close it."));
        s.notes = in.has_notes;
        s.later = true;
        s.restart = true;
        break;
    // The Install and Download headlines both need a version to name. With an empty new_version
    // either step falls back to "The update check failed".
    case UpdateState::Failed:
        s.icon = QStringLiteral("warn");
        s.icon_tone = AboutTone::Danger;
        s.frame_tone = AboutTone::Danger;
        // The headline names what stopped: a failed check names no update
        // (whatever an earlier check found), a downloaded update that
        // couldn't be installed didn't fail to download.
        if (in.failed_step == static_cast<int>(UpdateFailure::Install) && !in.new_version.isEmpty())
            s.headline =
                tr_text(about_ctx,
                        QT_TRANSLATE_NOOP("AboutScreen", "The update to {} couldn't be installed"),
                        {in.new_version});
        else if (in.failed_step == static_cast<int>(UpdateFailure::Download) &&
                 !in.new_version.isEmpty())
            s.headline = tr_text(
                about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "The update to {} didn't download"),
                {in.new_version});
        else
            s.headline =
                tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "The update check failed"));
        // The failure is turned into a sentence first, so that "Tarnik tries again" can follow it:
        // "timed out" gives "Timed out. Tarnik tries again at the next check".
        s.detail = tr_text(about_ctx,
                           QT_TRANSLATE_NOOP("AboutScreen", "{} Tarnik tries again at the next "
                                                            "check, in 5 minutes. The log has the "
                                                            "details."),
                           {about_failure_sentence(in.failure)});
        s.open_log = true;
        s.try_again = true;
        break;
    // The braces give the local string its own scope. Without them the labels further down would
    // jump past its initialisation, which C++ rejects.
    case UpdateState::OlderTrack: {
        const QString to = track_words_name(in.older_track);
        s.icon = QStringLiteral("swap");
        s.icon_tone = AboutTone::Accent;
        s.frame_tone = AboutTone::Accent;
        s.headline = tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "Moving to {}"), {to});
        // Five placeholders take three values: the track's name fills the first and last, the
        // running version the third and fourth. The order has to stay in step with the sentence.
        s.detail = tr_text(about_ctx,
                           QT_TRANSLATE_NOOP("AboutScreen",
                                             "{}'s newest is {}, older than the {} you have. "
                                             "Tarnik stays on {} and takes {}'s next version "
                                             "above it. Nothing is uninstalled."),
                           {to, in.older_version, in.running, in.running, to});
        s.undo = true;
        break;
    }
    // Three cases share the warn icon and the detail text. A value with no case of its own gets
    // the "Can't reach" headline with the accent tone, a neutral frame and no check button.
    case UpdateState::NoFeed:
    case UpdateState::Unreachable:
    default:
        s.icon = QStringLiteral("warn");
        if (state == UpdateState::NoFeed) {
            s.icon_tone = AboutTone::Accent;
            s.headline = tr_text(
                about_ctx,
                QT_TRANSLATE_NOOP("AboutScreen", "No Tarnik 4 updates are published on {} yet"),
                {track});
        } else {
            // The danger tone is kept for a site that can't be reached; a track with nothing
            // published yet keeps the accent tone and a neutral frame.
            s.icon_tone = state == UpdateState::Unreachable ? AboutTone::Danger : AboutTone::Accent;
            s.headline =
                tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "Can't reach {}"), {in.host});
        }
        if (state == UpdateState::Unreachable)
            s.frame_tone = AboutTone::Danger;
        // The host is named in both versions of the text, but the age only when an answer has been
        // recorded, so the -1 default never reaches about_age() from here.
        s.detail =
            in.last_answer >= 0
                ? tr_text(about_ctx,
                          QT_TRANSLATE_NOOP("AboutScreen",
                                            "Last answered {}. Tarnik keeps trying every 5 "
                                            "minutes; nothing else needs {} to work."),
                          {about_age(in.clock, in.last_answer), in.host})
                : tr_text(about_ctx,
                          QT_TRANSLATE_NOOP("AboutScreen", "Tarnik keeps trying every 5 minutes; "
                                                           "nothing else needs {} to work."),
                          {in.host});
        s.check_now = state == UpdateState::NoFeed || state == UpdateState::Unreachable;
        break;
    }
    // Runs after the switch, so it applies to every state. Unreachable shows the last answer in
    // place of the last check, and nothing when there was none, even if last_check is set. In the
    // other states a negative last_check leaves the line empty.
    if (state == UpdateState::Unreachable)
        s.check_line =
            in.last_answer >= 0
                ? tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "Last answer from {} {}"),
                          {in.host, about_age(in.clock, in.last_answer)})
                : QString();
    else if (in.last_check >= 0)
        s.check_line = tr_text(about_ctx, QT_TRANSLATE_NOOP("AboutScreen", "Checked {}"),
                               {about_age(in.clock, in.last_check)});
    return s;
}

QString about_failure_sentence(const QString& failure) {
    QString t = failure.trimmed();
    // Must come before the indexing below: t[0] and back() need at least one character. Blank
    // input therefore gives an empty string, not a lone full stop.
    if (t.isEmpty())
        return t;
    t[0] = t[0].toUpper();
    // Looks only at the last character after trimming: " connection refused " becomes "Connection
    // refused.", while a text ending in "…" or "?" gets nothing added.
    const QChar last = t.back();
    if (last != u'.' && last != u'!' && last != u'?' && last != u'…')
        t += u'.';
    return t;
}

// Uses the TrackWords context, not the About page's, so its translations are looked up there.
QString track_words_description(int track) {
    if (track == static_cast<int>(UpdateTrack::Beta))
        return tr_text("TrackWords",
                       QT_TRANSLATE_NOOP("TrackWords",
                                         "Earlier updates, for players who don't mind the odd "
                                         "problem."));
    if (track == static_cast<int>(UpdateTrack::Test))
        return tr_text(
            "TrackWords",
            QT_TRANSLATE_NOOP("TrackWords", "Every build, for testers. Expect problems."));
    return tr_text("TrackWords", QT_TRANSLATE_NOOP("TrackWords", "Everyone. The tested release."));
}

// Qt reports the main Return key and the keypad's Enter as different keys, so both are accepted.
bool about_return_restarts(int key, UpdateState state) {
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && state == UpdateState::Ready;
}

// Shares the help page's width rule; changing help_column_width() changes this page too.
double AboutRules::column_width(double page_width) const {
    return help_column_width(page_width);
}

// The language dependency is registered before the early return, so the card made without a bridge
// depends on it as well. That card is built from AboutInput's defaults.
AboutStatus AboutRules::status() const {
    depend_on_language();
    auto* u = global_of<UpdatesBridge>();
    if (!u)
        return about_status({});
    // Each bridge property read below has its signal followed here. A property added to AboutInput
    // needs its own follow(), or its change alone wouldn't refresh the card.
    follow(u, &UpdatesBridge::update_state_changed);
    follow(u, &UpdatesBridge::track_changed);
    follow(u, &UpdatesBridge::running_version_changed);
    follow(u, &UpdatesBridge::new_version_changed);
    follow(u, &UpdatesBridge::new_notes_changed);
    follow(u, &UpdatesBridge::failure_changed);
    follow(u, &UpdatesBridge::failed_step_changed);
    follow(u, &UpdatesBridge::newer_on_track_changed);
    follow(u, &UpdatesBridge::older_track_changed);
    follow(u, &UpdatesBridge::older_track_version_changed);
    follow(u, &UpdatesBridge::taken_back_version_changed);
    follow(u, &UpdatesBridge::taken_back_why_changed);
    follow(u, &UpdatesBridge::last_check_changed);
    follow(u, &UpdatesBridge::last_answer_changed);
    follow(u, &UpdatesBridge::site_host_changed);
    AboutInput in;
    in.state = static_cast<int>(u->update_state());
    in.track = static_cast<int>(u->track());
    in.running = u->running_version();
    in.new_version = u->new_version();
    in.has_notes = !u->new_notes().isEmpty();
    in.failure = u->failure();
    in.failed_step = static_cast<int>(u->failed_step());
    in.newer_on_track = u->newer_on_track();
    in.older_track = static_cast<int>(u->older_track());
    in.older_version = u->older_track_version();
    in.taken_back = u->taken_back_version();
    in.taken_back_why = u->taken_back_why();
    in.last_check = u->last_check();
    in.last_answer = u->last_answer();
    in.host = u->site_host();
    // The clock is followed as well, because the ages in the texts go out of date with time even
    // when nothing in the updater changes.
    if (auto* clock = global_of<ListViewBridge>()) {
        follow(clock, &ListViewBridge::clock_changed);
        in.clock = clock->clock();
    }
    return about_status(in);
}

} // namespace tarnik::ui
