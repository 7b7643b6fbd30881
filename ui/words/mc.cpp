/*
 * Builds the sentences about the installed-mods check from an McState. The free functions are
 * layered: mc_mod_check_summary picks a sentence by phase and counts, and fills it with the
 * results of mc_checked_when, mc_installed_count and mc_join_names. The Mc methods get their
 * McState from tracked_state, which makes the calling binding follow the language and the posted
 * properties before it copies them. Mc::mc_join_names is the exception, as it works on its
 * arguments alone.
 */
#include "ui/words/mc.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
constexpr const char* mc_ctx = "Mc";
}

// Joins up to three names. A count below 2 returns a as it is, which covers an empty a when
// nothing was found. Count 3 with more 0 gives "A, B and C"; count 5 with more 2 gives "A, B, C
// and 2 more". The value of more is taken as given and not worked out from count, so the caller
// must keep the two in step.
QString mc_join_names(int count, const QString& a, const QString& b, const QString& c, int more) {
    if (count < 2)
        return a;
    if (count == 2)
        return tr_text(mc_ctx, QT_TRANSLATE_NOOP("Mc", "{} and {}"), {a, b});
    if (more <= 0)
        return tr_text(mc_ctx, QT_TRANSLATE_NOOP("Mc", "{}, {} and {}"), {a, b, c});
    return tr_text(mc_ctx, QT_TRANSLATE_NOOP("Mc", "{}, {}, {} and {} more"), {a, b, c, num(more)});
}

QString mc_unlisted_names(const McState& s) {
    return mc_join_names(s.unlisted_found, s.unlisted_name_1, s.unlisted_name_2, s.unlisted_name_3,
                         s.unlisted_more);
}

QString mc_installed_count(const McState& s) {
    // Only the plural text is marked for lupdate; the singular is handed to tr_count as a bare
    // literal.
    return tr_count(mc_ctx, "%n mod installed", QT_TRANSLATE_N_NOOP("Mc", "%n mods installed"),
                    s.installed_count);
}

// Day 0 and day 1 use just the time; any other value also needs check_date_text. A fresh McState
// has day 0 and an empty time, so the answer means something only after a check has been posted.
QString mc_checked_when(const McState& s) {
    if (s.check_day == 0)
        return tr_text(mc_ctx, QT_TRANSLATE_NOOP("Mc", "today {}"), {s.check_time_text});
    if (s.check_day == 1)
        return tr_text(mc_ctx, QT_TRANSLATE_NOOP("Mc", "yesterday {}"), {s.check_time_text});
    return tr_text(mc_ctx, QT_TRANSLATE_NOOP("Mc", "{} {}"),
                   {s.check_date_text, s.check_time_text});
}

QString mc_found_unlisted_mods(const McState& s) {
    return tr_count(mc_ctx, "Found %n installed mod Tarnik wasn't showing: {}",
                    QT_TRANSLATE_N_NOOP("Mc", "Found %n installed mods Tarnik wasn't showing: {}"),
                    s.unlisted_found, {mc_unlisted_names(s)});
}

// The summary for the current phase. Phases without a case, such as NotStarted, give an empty
// string, and only Done goes on to the results below.
QString mc_mod_check_summary(const McState& s) {
    switch (static_cast<CheckPhase>(s.check_phase)) {
    case CheckPhase::SteamMissing:
        return tr_text(mc_ctx, QT_TRANSLATE_NOOP("Mc", "Tarnik couldn't find Steam on this PC, so "
                                                       "there are no mods to check."));
    case CheckPhase::Checking:
        return tr_count(mc_ctx, "Checking… reading %n Steam library",
                        QT_TRANSLATE_N_NOOP("Mc", "Checking… reading %n Steam libraries"),
                        s.libraries_reading);
    case CheckPhase::Done:
        break;
    default:
        return QString();
    }
    // Unreadable libraries are tested first, so when mods were also found unlisted, the sentence
    // speaks of the libraries alone. The count has no %n in this text; it only chooses between
    // "library" and "libraries". One unreadable library D: gives "Checked today 14:05: 12 mods
    // installed. Couldn't read your Steam library on D:, so its mods were left as they were."
    if (s.unreadable_library_count >= 1)
        return tr_count(
            mc_ctx,
            "Checked {}: {}. Couldn't read your Steam library on {}, so its mods were left as "
            "they were.",
            QT_TRANSLATE_N_NOOP("Mc", "Checked {}: {}. Couldn't read your Steam libraries on {}, "
                                      "so their mods were left as they were."),
            s.unreadable_library_count,
            {mc_checked_when(s), mc_installed_count(s),
             mc_join_names(s.unreadable_library_count, s.unreadable_library_1,
                           s.unreadable_library_2, s.unreadable_library_3,
                           s.unreadable_library_more)});
    // Here %n is the number found and the {} marks take the rest: "Found 2 Tarnik wasn't showing:
    // A and B."
    if (s.unlisted_found >= 1)
        return tr_count(mc_ctx, "Checked {}: {}. Found %n Tarnik wasn't showing: {}.",
                        QT_TRANSLATE_N_NOOP("Mc", "Checked {}: {}. Found %n Tarnik wasn't showing: "
                                                  "{}."),
                        s.unlisted_found,
                        {mc_checked_when(s), mc_installed_count(s), mc_unlisted_names(s)});
    return tr_text(mc_ctx, QT_TRANSLATE_NOOP("Mc", "Checked {}: {}, all showing."),
                   {mc_checked_when(s), mc_installed_count(s)});
}

McState Mc::tracked_state() const {
    depend_on_language();
    // The QML-callable methods are const, while the change signals are followed on a non-const
    // object.
    auto* self = const_cast<Mc*>(this);
    // Each property is followed by its change signal and read through its
    // getter, so the calling binding is evaluated again when a post changes it.
    follow(self, &Mc::check_phase_changed);
    follow(self, &Mc::libraries_reading_changed);
    follow(self, &Mc::check_day_changed);
    follow(self, &Mc::check_date_text_changed);
    follow(self, &Mc::check_time_text_changed);
    follow(self, &Mc::installed_count_changed);
    follow(self, &Mc::unlisted_found_changed);
    follow(self, &Mc::unlisted_name_1_changed);
    follow(self, &Mc::unlisted_name_2_changed);
    follow(self, &Mc::unlisted_name_3_changed);
    follow(self, &Mc::unlisted_more_changed);
    follow(self, &Mc::unreadable_library_count_changed);
    follow(self, &Mc::unreadable_library_1_changed);
    follow(self, &Mc::unreadable_library_2_changed);
    follow(self, &Mc::unreadable_library_3_changed);
    follow(self, &Mc::unreadable_library_more_changed);
    // A field added to McState needs both its follow above and its copy here: without the follow a
    // binding keeps its old sentence, and without the copy the sentence sees the default.
    McState st;
    st.check_phase = static_cast<int>(check_phase());
    st.libraries_reading = libraries_reading();
    st.check_day = check_day();
    st.check_date_text = check_date_text();
    st.check_time_text = check_time_text();
    st.installed_count = installed_count();
    st.unlisted_found = unlisted_found();
    st.unlisted_name_1 = unlisted_name_1();
    st.unlisted_name_2 = unlisted_name_2();
    st.unlisted_name_3 = unlisted_name_3();
    st.unlisted_more = unlisted_more();
    st.unreadable_library_count = unreadable_library_count();
    st.unreadable_library_1 = unreadable_library_1();
    st.unreadable_library_2 = unreadable_library_2();
    st.unreadable_library_3 = unreadable_library_3();
    st.unreadable_library_more = unreadable_library_more();
    return st;
}

// tracked_state already calls depend_on_language, so the methods that go through it don't repeat
// the call.
QString Mc::mc_mod_check_summary() const {
    return tarnik::ui::mc_mod_check_summary(tracked_state());
}

QString Mc::mc_found_unlisted_mods() const {
    return tarnik::ui::mc_found_unlisted_mods(tracked_state());
}

QString Mc::mc_checked_when() const {
    return tarnik::ui::mc_checked_when(tracked_state());
}

QString Mc::mc_installed_count() const {
    return tarnik::ui::mc_installed_count(tracked_state());
}

QString Mc::mc_unlisted_names() const {
    return tarnik::ui::mc_unlisted_names(tracked_state());
}

QString Mc::mc_join_names(int count, const QString& a, const QString& b, const QString& c,
                          int more) const {
    // The values come from the caller, so only the language is followed here. QML itself tracks
    // the properties a binding reads to make the arguments.
    depend_on_language();
    return tarnik::ui::mc_join_names(count, a, b, c, more);
}

} // namespace tarnik::ui
