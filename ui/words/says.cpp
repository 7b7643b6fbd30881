/*
 * Words the findings of the launch check. For one finding, says_launch_readiness gives the
 * headline, says_join_readiness the explanation that goes with it, and says_store_action the label
 * of a step in Steam, where there is one. The three switch on the same FindingKind, so a new kind
 * has to be considered in each; a kind a switch does not list yields an empty string. The methods
 * of the QML singleton call depend_on_language(), flatten the Finding with fields_of and hand it
 * to these free functions.
 */
#include "ui/words/says.hpp"

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

namespace tarnik::ui {

namespace {
constexpr const char* says_ctx = "Says";

// For the version findings subject holds the server's version and detail the player's; the order
// of the arguments follows the order of the two places in the sentence.
QString two_versions(const FindingFields& f) {
    return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "The server runs {}; your DayZ is {}"),
                   {f.subject, f.detail});
}
} // namespace

// What number means depends on the kind: a count of mods for the mod findings, the players for
// Full, a CachesTrouble value for ClearCaches. Read it only under the matching case.
QString says_launch_readiness(const FindingFields& f) {
    switch (static_cast<FindingKind>(f.kind)) {
    case FindingKind::DlcNotOwned: {
        const QString dlc =
            f.subject.isEmpty() ? tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "A DLC")) : f.subject;
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "{} isn't owned"), {dlc});
    }
    case FindingKind::UpdateRunning:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "A DayZ update is running in Steam"));
    case FindingKind::UpdatePending:
        // An empty subject means there is no server version to compare with, so the text speaks of
        // the update alone. With one, the headline is the same as for the two version mismatches
        // below.
        if (f.subject.isEmpty())
            return tr_text(says_ctx,
                           QT_TRANSLATE_NOOP("Says", "A DayZ update is waiting in Steam"));
        return two_versions(f);
    case FindingKind::DayzOlder:
    case FindingKind::ServerOlder:
        return two_versions(f);
    case FindingKind::ModsToDownload: {
        QString text = tr_count(says_ctx, "%n mod to download",
                                QT_TRANSLATE_N_NOOP("Says", "%n mods to download"), f.number);
        // The detail is optional and is appended as it stands, outside the translated text: 3 mods
        // with the detail "2 GB" give "3 mods to download · 2 GB".
        if (!f.detail.isEmpty())
            text += QStringLiteral(" · ") + f.detail;
        return text;
    }
    case FindingKind::ModsNotReady:
        return tr_count(says_ctx, "%n mod isn't ready",
                        QT_TRANSLATE_N_NOOP("Says", "%n mods aren't ready"), f.number);
    case FindingKind::ModListUnknown:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "Couldn't read the server's mod list"));
    case FindingKind::DlcNotInstalled:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "{} is owned but not installed"),
                       {f.subject});
    // The fallback here is "server's", not "A DLC", because it has to fit in the middle of the
    // sentence: "Couldn't check the server's DLC".
    case FindingKind::DlcUnchecked: {
        const QString dlc = f.subject.isEmpty()
                                ? tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "server's"))
                                : f.subject;
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "Couldn't check the {} DLC"), {dlc});
    }
    case FindingKind::NoAnswer:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "The server didn't answer"));
    case FindingKind::Full:
        // The queue is mentioned only when someone is in it: 60, 60 and 5 give "Full: 60 of 60, 5
        // in the queue", while a queue of 0 gives "Full: 60 of 60".
        if (f.queue > 0)
            return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "Full: {} of {}, {} in the queue"),
                           {num(f.number), num(f.limit), num(f.queue)});
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "Full: {} of {}"),
                       {num(f.number), num(f.limit)});
    case FindingKind::DayzRunning:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "DayZ is already running"));
    case FindingKind::Password:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "This server needs a password"));
    // The number is compared with DidNotStart; any other value is worded as a crash.
    case FindingKind::ClearCaches:
        // The caches are cleared after a start that failed as well.
        if (f.number == static_cast<int>(CachesTrouble::DidNotStart))
            return tr_text(
                says_ctx,
                QT_TRANSLATE_NOOP("Says", "Clearing DayZ's caches after the last failed start"));
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "Clearing DayZ's caches after the last crash"));
    default:
        return QString();
    }
}

// Gives the sentence that explains the headline from says_launch_readiness for the same finding.
// Some sentences lean on that headline, with words such as "it" or "these", and do not make sense
// alone. Password is not listed, so its headline stands without an explanation.
QString says_join_readiness(const FindingFields& f) {
    switch (static_cast<FindingKind>(f.kind)) {
    case FindingKind::DlcNotOwned:
        // An unnamed DLC gets a whole sentence of its own, since the other one needs a name in the
        // middle.
        if (f.subject.isEmpty())
            return tr_text(says_ctx,
                           QT_TRANSLATE_NOOP("Says", "The server needs a DLC Tarnik can't "
                                                     "identify. DayZ refuses the join without "
                                                     "it."));
        return tr_text(
            says_ctx,
            QT_TRANSLATE_NOOP("Says",
                              "The server needs the {} DLC. DayZ refuses the join without it."),
            {f.subject});
    case FindingKind::UpdateRunning:
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "DayZ can't start until Steam finishes it. "
                                                 "Launch when it's done."));
    case FindingKind::UpdatePending:
        // The same test on subject as in the headline, so both lines agree: without a server
        // version the old version merely starts, with one the join itself is refused.
        if (f.subject.isEmpty())
            return tr_text(
                says_ctx,
                QT_TRANSLATE_NOOP("Says", "DayZ starts the old version until Steam installs it."));
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "DayZ refuses a join between versions. An "
                                                 "update is waiting in Steam."));
    // DayzOlder and ServerOlder share a headline but part here, because the text for the second
    // says that the server is the side that is behind.
    case FindingKind::DayzOlder:
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "DayZ refuses a join between versions."));
    case FindingKind::ServerOlder:
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "The server hasn't updated to your DayZ yet. "
                                                 "DayZ refuses a join between versions."));
    case FindingKind::ModsToDownload:
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "The server needs these before it lets you in."));
    case FindingKind::ModsNotReady:
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "The server will refuse the join without them."));
    case FindingKind::ModListUnknown:
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "Launch anyway starts DayZ with no mods."));
    case FindingKind::DlcNotInstalled:
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "Steam can install it before you join."));
    case FindingKind::DlcUnchecked:
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "Steam didn't answer within 5 seconds. If you "
                                                 "own it, the join will work."));
    // The query waits 2 seconds for a reply and asks twice before it
    // gives up.
    case FindingKind::NoAnswer:
        // Here number stands for the last answer, and 0 or less means there is no time to show, so
        // the sentence leaves it out instead of passing the value to words_ago.
        if (f.number <= 0)
            return tr_text(says_ctx,
                           QT_TRANSLATE_NOOP("Says", "No reply to two tries of 2 seconds. Its mod "
                                                     "list couldn't be checked, so the mods from "
                                                     "its last answer are used."));
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "No reply to two tries of 2 seconds. Its mod list "
                                                 "couldn't be checked, so the mods from its last "
                                                 "answer, {}, are used."),
                       {words_ago(f.number)});
    case FindingKind::Full:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "DayZ joins when a place is free."));
    case FindingKind::DayzRunning:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "A second DayZ can't join."));
    // Unlike the headline, this text does not look at number and reads the same for each
    // CachesTrouble value.
    case FindingKind::ClearCaches:
        return tr_text(says_ctx,
                       QT_TRANSLATE_NOOP("Says", "DayZ closed unexpectedly last time, so its "
                                                 "caches are cleared before it starts. The "
                                                 "first start will be slower."));
    default:
        return QString();
    }
}

// Returns a label for the findings the player can act on in Steam, and an empty string for the
// rest, so a caller has to test for empty before showing it.
QString says_store_action(const FindingFields& f) {
    switch (static_cast<FindingKind>(f.kind)) {
    case FindingKind::DlcNotOwned:
        // For this kind number is no count to display: a value above 0 is what makes the store
        // page available, and with 0 or less there is no label.
        return f.number > 0 ? tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "Store page"))
                            : QString();
    // ServerOlder is left out on purpose of meaning: the player's DayZ is already the newer one,
    // so updating it would not help.
    case FindingKind::UpdatePending:
    case FindingKind::DayzOlder:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "Update in Steam"));
    case FindingKind::DlcNotInstalled:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "Install in Steam"));
    default:
        return QString();
    }
}

// Gives lower-case fragments, not full sentences. Unlike the finding texts, a state that is not
// listed still gets words, "not ready", so the result has text for any number.
QString says_mod_state(int state) {
    switch (static_cast<ModItemState>(state)) {
    case ModItemState::OutOfDate:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "out of date"));
    case ModItemState::Missing:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "missing"));
    case ModItemState::Mismatch:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "doesn't match the server's"));
    default:
        return tr_text(says_ctx, QT_TRANSLATE_NOOP("Says", "not ready"));
    }
}

// The enum travels as an int and is cast back in the free function, which keeps that function
// callable with a plain number.
QString Says::says_mod_state(ModItemState state) const {
    depend_on_language();
    return tarnik::ui::says_mod_state(static_cast<int>(state));
}

// fields_of copies the finding into a temporary that lives until the call returns; the resulting
// QString holds its own text and does not depend on it.
QString Says::says_launch_readiness(const Finding& finding) const {
    depend_on_language();
    return tarnik::ui::says_launch_readiness(fields_of(finding));
}

QString Says::says_join_readiness(const Finding& finding) const {
    depend_on_language();
    return tarnik::ui::says_join_readiness(fields_of(finding));
}

QString Says::says_store_action(const Finding& finding) const {
    depend_on_language();
    return tarnik::ui::says_store_action(fields_of(finding));
}

} // namespace tarnik::ui
