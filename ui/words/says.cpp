#include "ui/words/says.hpp"

#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

namespace tarnik::ui {

namespace {
constexpr const char* ctx = "Says";

QString two_versions(const FindingFields& f) {
    return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "The server runs {}; your DayZ is {}"),
                   {f.subject, f.detail});
}
} // namespace

QString says_launch_readiness(const FindingFields& f) {
    switch (f.kind) {
    case 1: {
        const QString dlc =
            f.subject.isEmpty() ? tr_text(ctx, QT_TRANSLATE_NOOP("Says", "A DLC")) : f.subject;
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "{} isn't owned"), {dlc});
    }
    case 2:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "A DayZ update is running in Steam"));
    case 3:
        if (f.subject.isEmpty())
            return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "A DayZ update is waiting in Steam"));
        return two_versions(f);
    case 4:
    case 5:
        return two_versions(f);
    case 6: {
        QString text = tr_count(ctx, "%n mod to download",
                                QT_TRANSLATE_N_NOOP("Says", "%n mods to download"), f.number);
        if (!f.detail.isEmpty())
            text += QStringLiteral(" · ") + f.detail;
        return text;
    }
    case 7:
        return tr_count(ctx, "%n mod isn't ready",
                        QT_TRANSLATE_N_NOOP("Says", "%n mods aren't ready"), f.number);
    case 8:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "Couldn't read the server's mod list"));
    case 9:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "{} is owned but not installed"),
                       {f.subject});
    case 10: {
        const QString dlc =
            f.subject.isEmpty() ? tr_text(ctx, QT_TRANSLATE_NOOP("Says", "server's")) : f.subject;
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "Couldn't check the {} DLC"), {dlc});
    }
    case 11:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "The server didn't answer"));
    case 12:
        if (f.queue > 0)
            return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "Full: {} of {}, {} in the queue"),
                           {num(f.number), num(f.limit), num(f.queue)});
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "Full: {} of {}"),
                       {num(f.number), num(f.limit)});
    case 13:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "DayZ is already running"));
    case 14:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "This server needs a password"));
    case 15:
        // The caches are cleared after a start that failed as well.
        if (f.number == 1)
            return tr_text(ctx, QT_TRANSLATE_NOOP(
                                    "Says", "Clearing DayZ's caches after the last failed start"));
        return tr_text(ctx,
                       QT_TRANSLATE_NOOP("Says", "Clearing DayZ's caches after the last crash"));
    default:
        return QString();
    }
}

QString says_join_readiness(const FindingFields& f) {
    switch (f.kind) {
    case 1:
        if (f.subject.isEmpty())
            return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "The server needs a DLC Tarnik can't "
                                                          "identify. DayZ refuses the join without "
                                                          "it."));
        return tr_text(
            ctx,
            QT_TRANSLATE_NOOP("Says",
                              "The server needs the {} DLC. DayZ refuses the join without it."),
            {f.subject});
    case 2:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "DayZ can't start until Steam finishes it. "
                                                      "Launch when it's done."));
    case 3:
        if (f.subject.isEmpty())
            return tr_text(
                ctx,
                QT_TRANSLATE_NOOP("Says", "DayZ starts the old version until Steam installs it."));
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "DayZ refuses a join between versions. An "
                                                      "update is waiting in Steam."));
    case 4:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "DayZ refuses a join between versions."));
    case 5:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "The server hasn't updated to your DayZ yet. "
                                                      "DayZ refuses a join between versions."));
    case 6:
        return tr_text(ctx,
                       QT_TRANSLATE_NOOP("Says", "The server needs these before it lets you in."));
    case 7:
        return tr_text(ctx,
                       QT_TRANSLATE_NOOP("Says", "The server will refuse the join without them."));
    case 8:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "Launch anyway starts DayZ with no mods."));
    case 9:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "Steam can install it before you join."));
    case 10:
        return tr_text(ctx,
                       QT_TRANSLATE_NOOP("Says", "Steam didn't answer within 5 seconds. If you "
                                                 "own it, the join will work."));
    // The query waits 2 seconds for a reply and asks twice before it
    // gives up.
    case 11:
        if (f.number <= 0)
            return tr_text(ctx,
                           QT_TRANSLATE_NOOP("Says", "No reply to two tries of 2 seconds. Its mod "
                                                     "list couldn't be checked, so the mods from "
                                                     "its last answer are used."));
        return tr_text(ctx,
                       QT_TRANSLATE_NOOP("Says", "No reply to two tries of 2 seconds. Its mod list "
                                                 "couldn't be checked, so the mods from its last "
                                                 "answer, {}, are used."),
                       {words_ago(f.number)});
    case 12:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "DayZ joins when a place is free."));
    case 13:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "A second DayZ can't join."));
    case 15:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "DayZ closed unexpectedly last time, so its "
                                                      "caches are cleared before it starts. The "
                                                      "first start will be slower."));
    default:
        return QString();
    }
}

QString says_store_action(const FindingFields& f) {
    switch (f.kind) {
    case 1:
        return f.number > 0 ? tr_text(ctx, QT_TRANSLATE_NOOP("Says", "Store page")) : QString();
    case 3:
    case 4:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "Update in Steam"));
    case 9:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "Install in Steam"));
    default:
        return QString();
    }
}

QString says_mod_state(int state) {
    switch (state) {
    case 0:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "out of date"));
    case 1:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "missing"));
    case 2:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "doesn't match the server's"));
    default:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Says", "not ready"));
    }
}

QString Says::says_mod_state(int state) const {
    depend_on_language();
    return tarnik::ui::says_mod_state(state);
}

QString Says::says_launch_readiness(const QVariant& finding) const {
    depend_on_language();
    return tarnik::ui::says_launch_readiness(finding_from(finding));
}

QString Says::says_join_readiness(const QVariant& finding) const {
    depend_on_language();
    return tarnik::ui::says_join_readiness(finding_from(finding));
}

QString Says::says_store_action(const QVariant& finding) const {
    depend_on_language();
    return tarnik::ui::says_store_action(finding_from(finding));
}

} // namespace tarnik::ui
