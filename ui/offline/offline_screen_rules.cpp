/*
 * Turns plain facts about the Offline screen into what it shows: the launch bar, the action for a
 * key, the row a dragged mod lands on, the place of a choice menu and the screen's texts. The free
 * functions do the work and keep no state, so a result depends on the arguments and, for texts, on
 * the language. They take phases and kinds as int and cast them, and a number without a case of
 * its own falls to the default branch. The OfflineScreenRules methods at the end are the QML entry
 * points: they call depend_on_language() and then forward to the free function.
 */
#include "ui/offline/offline_screen_rules.hpp"

#include "ui/words/launching.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <Qt>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnik::ui {

namespace {

// Has to stay equal to the "OfflineScreen" literal repeated in the macros below. The macros need a
// literal because Qt's extraction tool reads the source text, while the lookup at run time uses
// this constant.
constexpr const char* offline_screen_rules_ctx = "OfflineScreen";

// The default branch serves the idle state as well as numbers that have no case, negative ones
// included. Steam's state changes the label only there; a named phase shows the same words whether
// Steam runs or not.
QString phase_label(int phase, bool steam_running) {
    switch (static_cast<LaunchPhase>(phase)) {
    case LaunchPhase::CheckingMods:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Checking mods…"));
    case LaunchPhase::DownloadingMods:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Downloading mods…"));
    case LaunchPhase::StartingDayZ:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Starting DayZ…"));
    case LaunchPhase::DayZRunning:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "DayZ is running"));
    case LaunchPhase::ClearingCaches:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Clearing caches…"));
    case LaunchPhase::WaitingForAnswer:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Waiting for your answer…"));
    case LaunchPhase::WaitingForSteam:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Waiting for Steam…"));
    case LaunchPhase::WaitingForSignIn:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Waiting for you to sign in…"));
    default:
        return steam_running
                   ? tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Launch Local"))
                   : tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Start Steam and launch"));
    }
}

// An inclusive range test, so it relies on CheckingMods, DownloadingMods and StartingDayZ
// following each other in the enum. A phase inserted between them would count as checking too.
bool checking_phase(int phase) {
    return phase >= static_cast<int>(LaunchPhase::CheckingMods) &&
           phase <= static_cast<int>(LaunchPhase::StartingDayZ);
}

// Decides both the Cancel button in offline_launch_bar and the Escape key in offline_key_action,
// which keeps the two in step: Escape cancels exactly when the button is offered.
bool waiting_for_steam(int phase) {
    return phase == static_cast<int>(LaunchPhase::WaitingForSteam) ||
           phase == static_cast<int>(LaunchPhase::WaitingForSignIn);
}

} // namespace

// Fills the bar from one snapshot of facts. For example, phase 0 with Steam running, nothing
// unsaved and saved_at "14:05" gives an idle bar with the play icon, the key hint, "Launch Local"
// and the status "Saved 14:05.".
OfflineLaunchBar offline_launch_bar(const OfflineLaunchFacts& f) {
    OfflineLaunchBar bar;
    // Negative phases count as idle too, the same test that lets Ctrl+Enter launch in
    // offline_key_action.
    bar.idle = f.phase <= 0;
    bar.label = phase_label(f.phase, f.steam_running);
    bar.icon = bar.idle ? QStringLiteral("play") : QStringLiteral("refresh");
    bar.key_hint = bar.idle;
    bar.cancel = waiting_for_steam(f.phase);
    bar.checking = checking_phase(f.phase);
    // The first match wins, so the order is the priority: checking mods, then Steam not running,
    // then unsaved changes, then the time of the last save. When none applies, the status stays
    // empty.
    if (bar.checking)
        bar.status = tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen",
                                                    "The same check and fix as a server launch. "
                                                    "The mod-fix bar shows below if anything "
                                                    "needs downloading."));
    else if (!f.steam_running)
        bar.status = tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen",
                                                    "Steam isn't running. Tarnik starts it, "
                                                    "waits for it to sign in, then launches."));
    else if (f.unsaved)
        bar.status =
            tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen",
                                           "Unsaved changes. Launch Local saves them first."));
    else if (!f.saved_at.isEmpty())
        bar.status = tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Saved {}."), {f.saved_at});
    bar.status_warning = f.unsaved && f.phase == 0;
    return bar;
}

// Modifiers are tested as a bit mask, so Ctrl+Shift+S saves just like Ctrl+S. Saving needs only an
// open profile and works during a launch; launching also needs the phase to be idle. Ctrl+Enter in
// phase 2 therefore comes back as Unhandled.
OfflineKey offline_key_action(int key, int modifiers, bool has_profile, int phase) {
    const bool control = (modifiers & Qt::ControlModifier) != 0;
    if (control && key == Qt::Key_S && has_profile)
        return OfflineKey::Save;
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are
    // accepted.
    if (control && (key == Qt::Key_Return || key == Qt::Key_Enter) && has_profile && phase <= 0)
        return OfflineKey::Launch;
    if (key == Qt::Key_Escape && waiting_for_steam(phase))
        return OfflineKey::CancelLaunch;
    return OfflineKey::Unhandled;
}

// Works in double throughout, so a large index plus a long drag can't overflow an int. Index 2
// dragged by -54 px gives 2 + round(-1.5) = 0. The result may be negative or past the end of the
// list: index 0 dragged by -36 px gives -1.
int offline_drag_target(int index, double dy) {
    // std::round takes halves away from zero: 18 px is one row, -54 px two.
    const double target = static_cast<double>(index) + std::round(dy / 36.0);
    // This has to come before the clamp: NaN compares false with both bounds, would pass through
    // unchanged, and converting it to int is undefined.
    if (std::isnan(target))
        return 0;
    // Both int limits are exact as doubles, so the clamped value, infinities included, fits the
    // cast.
    return static_cast<int>(std::clamp(target, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// Settles the height first, because the lowest allowed y depends on it. On an 800 x 600 screen, 5
// rows asked for at (700, 500) need 8 + 140 = 148 px; x becomes 800 - 280 - 4 = 516 and y becomes
// 600 - 148 - 4 = 448. With 30 rows the content is 848 px against 592 px of room, so the height is
// 592, the rows scroll and y is 4.
OfflineMenuPlace offline_menu_place(double x, double y, double width, double height, int rows) {
    OfflineMenuPlace place;
    // A negative row count is taken as none, which leaves just the padding above and below.
    const double content =
        2 * offline_menu_padding + offline_menu_row * static_cast<double>(std::max(rows, 0));
    // Held at zero so that a screen shorter than its two margins doesn't give the menu a negative
    // height.
    const double room = std::max(height - 2 * offline_menu_margin, 0.0);
    place.height = std::min(content, room);
    place.scrolls = content > room;
    // The upper limit is applied first and the margin last, so the left edge wins when both can't
    // be kept. On a screen 200 px wide the limit is -84 and x still ends at 4. std::clamp would
    // not do here, as its lower bound must not exceed the upper.
    place.x = std::max(std::min(x, width - offline_menu_width - offline_menu_margin),
                       offline_menu_margin);
    place.y =
        std::max(std::min(y, height - place.height - offline_menu_margin), offline_menu_margin);
    return place;
}

// The position in the returned list is the value a choice sends, so adding or reordering rows
// changes what a click means. A kind without a case gets an empty list.
QStringList offline_menu_rows(OfflineMenu kind, const QStringList& modpacks,
                              const QStringList& player_names, const QString& default_name,
                              const QString& account_folder) {
    switch (kind) {
    case OfflineMenu::Modpack:
        return modpacks;
    case OfflineMenu::PlayerName:
        // The default goes in front and moves each name down by one: player_names[0] is row 1.
        // offline_player_name_text reads the index back with the same shift.
        return QStringList{tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Default ({})"),
                                   {default_name})} +
               player_names;
    case OfflineMenu::ProfileFolder:
        return {tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "This account's ({})"),
                        {account_folder}),
                tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Choose a folder…"))};
    default:
        return {};
    }
}

// Zero and negative counts share the "No profiles" wording, so tr_count only gets counts of 1 or
// more.
QString offline_count_text(int count) {
    if (count <= 0)
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "No profiles"));
    return tr_count(offline_screen_rules_ctx, "%n profile", QT_TRANSLATE_N_NOOP("OfflineScreen", "%n profiles"), count);
}

// The count goes in as a plain number; unlike the profile count, zero has no wording of its own.
QString offline_mods_heading(int count) {
    return tr_text(offline_screen_rules_ctx,
                   QT_TRANSLATE_NOOP("OfflineScreen", "Mods · {} · drag to set the load order"),
                   {num(count)});
}

// Joins two independently translated parts with a dot. A row without mods and with last_launched
// at -1 reads "No mods · never".
QString offline_row_detail(const ProfileListRow& row) {
    const QString mods =
        row.mod_count != 0
            ? tr_count(offline_screen_rules_ctx, "%n mod", QT_TRANSLATE_N_NOOP("OfflineScreen", "%n mods"),
                       row.mod_count)
            : tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "No mods"));
    // Negative means never launched. Zero is a real value and goes to words_ago.
    const QString launched = row.last_launched < 0
                                 ? tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "never"))
                                 : words_ago(row.last_launched);
    return mods + QStringLiteral(" · ") + launched;
}

// The default text describes a profile that stands on its own, and also answers for kinds without
// a case.
QString offline_kind_note(int kind) {
    switch (static_cast<ProfileKind>(kind)) {
    case ProfileKind::Variant:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen",
                                              "Change it to Standalone to stop following the "
                                              "modpack; its mods are copied in."));
    case ProfileKind::Modpack:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen",
                                              "A modpack's variants follow it: a mod added here "
                                              "appears in each of them."));
    default:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen",
                                              "A profile of its own. A modpack's variants follow "
                                              "it; a variant adds mods to a modpack's."));
    }
}

// Tells only Modpack apart: any other kind reads "Variant", so the caller has to ask only for
// profiles that are one of the two. The words have their own "KindTag" context, which lets them be
// translated apart from the rest of the screen.
QString offline_kind_tag(int kind) {
    return kind == static_cast<int>(ProfileKind::Modpack)
               ? tr_text("KindTag", QT_TRANSLATE_NOOP("KindTag", "Modpack"))
               : tr_text("KindTag", QT_TRANSLATE_NOOP("KindTag", "Variant"));
}

// Any source other than the two named is reported as coming from the modpack.
QString offline_mod_source(int source) {
    switch (static_cast<OfflineModSource>(source)) {
    case OfflineModSource::Workshop:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Workshop"));
    case OfflineModSource::LocalFolder:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Local folder"));
    default:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "From the modpack"));
    }
}

QString offline_mod_size(const QString& size) {
    return size.isEmpty() ? QStringLiteral("—") : size;
}

// A state without a case reads "not checked", so an unexpected number never claims that a mod is
// installed.
QString offline_mod_state(int state) {
    switch (static_cast<OfflineModState>(state)) {
    case OfflineModState::Installed:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "installed"));
    case OfflineModState::OutOfDate:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "out of date"));
    case OfflineModState::Missing:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "missing"));
    default:
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "not checked"));
    }
}

// The counterpart of the PlayerName rows in offline_menu_rows. With two names, 0 is the default, 1
// and 2 are names[0] and names[1], and 3 or -1 gives an empty text instead of reading outside the
// list.
QString offline_player_name_text(int index, const QStringList& names, const QString& default_name) {
    if (index == 0)
        return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Default ({})"), {default_name});
    return index > 0 && index <= names.size() ? names[index - 1] : QString();
}

// The one folder argument has two meanings: the profile's own folder when own is true, otherwise
// the account's. The caller picks the matching path.
QString offline_profile_folder_text(bool own, const QString& folder) {
    return own ? folder
               : tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "This account's ({})"), {folder});
}

QString offline_discard_title(const QString& profile_name) {
    return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Discard the changes to {}?"),
                   {profile_name});
}

QString offline_checking_line(const QString& profile_name) {
    return tr_text(offline_screen_rules_ctx, QT_TRANSLATE_NOOP("OfflineScreen", "Launching {}: checking mods"),
                   {profile_name});
}

// An end that isn't reported returns early with empty texts and amber false, so shown has to be
// read before the other members.
OfflineOutcome offline_outcome(int end, const QString& detail) {
    OfflineOutcome o;
    // The first test drops zero and negative ends; Unreported is excluded by name.
    o.shown = end > 0 && end != static_cast<int>(LaunchEnd::Unreported);
    if (!o.shown)
        return o;
    // Two ends count as amber: mods ready without a launch, and a DayZ end that wasn't seen.
    o.amber = end == static_cast<int>(LaunchEnd::ModsReadyNotLaunched) ||
              end == static_cast<int>(LaunchEnd::DayZEndNotSeen);
    o.title = launching_failure_title(end);
    o.detail = launching_failure_detail(end, detail);
    return o;
}

// ---- The QML side ----

OfflineLaunchBar OfflineScreenRules::launch_bar(LaunchPhase phase, bool steam_running, bool unsaved,
                                                const QString& saved_at) const {
    // The methods below that return text call this before building it, and a new one should do the
    // same. The inline methods in the header that translate nothing, such as drag_target and
    // mod_size, go without it.
    depend_on_language();
    // The braces fill OfflineLaunchFacts by position. The two bools are neighbours, so swapping
    // them, or reordering the struct's members, would still compile.
    return offline_launch_bar({static_cast<int>(phase), steam_running, unsaved, saved_at});
}

QStringList OfflineScreenRules::menu_rows(OfflineMenu kind, const QStringList& modpacks,
                                          const QStringList& player_names,
                                          const QString& default_name,
                                          const QString& account_folder) const {
    depend_on_language();
    return offline_menu_rows(kind, modpacks, player_names, default_name, account_folder);
}

QString OfflineScreenRules::count_text(int count) const {
    depend_on_language();
    return offline_count_text(count);
}

QString OfflineScreenRules::mods_heading(int count) const {
    depend_on_language();
    return offline_mods_heading(count);
}

QString OfflineScreenRules::row_detail(const ProfileListRow& row) const {
    depend_on_language();
    return offline_row_detail(row);
}

QString OfflineScreenRules::kind_note(ProfileKind kind) const {
    depend_on_language();
    // The QML side passes typed enums and the free function takes an int, hence the cast here and
    // in the similar methods below.
    return offline_kind_note(static_cast<int>(kind));
}

QString OfflineScreenRules::kind_tag(ProfileKind kind) const {
    depend_on_language();
    return offline_kind_tag(static_cast<int>(kind));
}

QString OfflineScreenRules::mod_source(OfflineModSource source) const {
    depend_on_language();
    return offline_mod_source(static_cast<int>(source));
}

QString OfflineScreenRules::mod_state(OfflineModState state) const {
    depend_on_language();
    return offline_mod_state(static_cast<int>(state));
}

QString OfflineScreenRules::player_name_text(int index, const QStringList& names,
                                             const QString& default_name) const {
    depend_on_language();
    return offline_player_name_text(index, names, default_name);
}

QString OfflineScreenRules::profile_folder_text(bool own, const QString& folder) const {
    depend_on_language();
    return offline_profile_folder_text(own, folder);
}

QString OfflineScreenRules::discard_title(const QString& profile_name) const {
    depend_on_language();
    return offline_discard_title(profile_name);
}

QString OfflineScreenRules::checking_line(const QString& profile_name) const {
    depend_on_language();
    return offline_checking_line(profile_name);
}

OfflineOutcome OfflineScreenRules::outcome(LaunchEnd end, const QString& detail) const {
    depend_on_language();
    return offline_outcome(static_cast<int>(end), detail);
}

} // namespace tarnik::ui
