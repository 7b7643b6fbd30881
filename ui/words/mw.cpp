/*
 * Supplies the words, icons and colours for a mod's row, its actions, the sort choices and the
 * notices of the mods page. The free functions take plain ints and ModRowFields, and either index
 * a fixed table or switch on an enum; larger lines such as mw_mod_dates_line are put together from
 * smaller ones. The MW methods convert QML's enums and rows to those types and call
 * depend_on_language wherever the result is translated. MW::mw_state_color also follows the window
 * theme, since its result depends on the accent or on light and dark.
 */
#include "ui/words/mw.hpp"

#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
// Must equal the "MW" literal in the macros below, because lupdate files the texts under that
// literal and the lookups use this constant.
constexpr const char* mw_ctx = "MW";

// Keeps any int inside the eight-entry state tables: 0 to 6 stand for themselves, while 7, -1 and
// 9 all give 7, the "up to date" row. The order of those tables must follow the values of
// ModStatus.
int state_row(int state) {
    return (state >= 0 && state <= 6) ? state : 7;
}
// The same limit for actions. Both 6 and 7 lead to the trash icon and, in mw_action_label, to
// "Uninstall".
int action_row(int action) {
    return (action >= 0 && action <= 6) ? action : 7;
}
} // namespace

// The form for running text; mw_mod_state_title has the same states capitalised, as separate texts
// for translators. Both tables must keep the same order.
QString mw_mod_state(int state) {
    // The table holds untranslated source texts. Being static it is filled once, so the lookup has
    // to happen on each call for a language change to show.
    static const char* const words[] = {
        QT_TRANSLATE_NOOP("MW", "downloading"), QT_TRANSLATE_NOOP("MW", "queued"),
        QT_TRANSLATE_NOOP("MW", "missing"),     QT_TRANSLATE_NOOP("MW", "out of date"),
        QT_TRANSLATE_NOOP("MW", "mismatch"),    QT_TRANSLATE_NOOP("MW", "not checked"),
        QT_TRANSLATE_NOOP("MW", "unused"),      QT_TRANSLATE_NOOP("MW", "up to date")};
    return tr_text(mw_ctx, words[state_row(state)]);
}

QString mw_mod_state_title(int state) {
    static const char* const words[] = {
        QT_TRANSLATE_NOOP("MW", "Downloading"), QT_TRANSLATE_NOOP("MW", "Queued"),
        QT_TRANSLATE_NOOP("MW", "Missing"),     QT_TRANSLATE_NOOP("MW", "Out of date"),
        QT_TRANSLATE_NOOP("MW", "Mismatch"),    QT_TRANSLATE_NOOP("MW", "Not checked"),
        QT_TRANSLATE_NOOP("MW", "Unused"),      QT_TRANSLATE_NOOP("MW", "Up to date")};
    return tr_text(mw_ctx, words[state_row(state)]);
}

// These are icon names, not words, so they are neither marked nor looked up for translation.
QString mw_state_icon_name(int state) {
    static const char* const icons[] = {"upd", "clock", "upd", "up", "warn", "qm", "ring", "dot"};
    return QString::fromLatin1(icons[state_row(state)]);
}

// Each pair holds the colour for the light theme first and for the dark theme second. Row 3 gives
// #8F5A00 in light and #F2C55C in dark.
QColor mw_state_color(int state, bool light, const QColor& accent) {
    static const char* const pairs[][2] = {{nullptr, nullptr},     {"#494B57", "#B4B8BF"},
                                           {nullptr, nullptr},     {"#8F5A00", "#F2C55C"},
                                           {"#BC2F3E", "#FF7B72"}, {"#494B57", "#B4B8BF"},
                                           {"#5A5D6B", "#9DA0A8"}, {"#1F7536", "#5FAD65"}};
    const int row = state_row(state);
    // This has to come before the table is read: the rows of these two states hold null pointers,
    // which would give an invalid colour.
    if (row == static_cast<int>(ModStatus::Downloading) ||
        row == static_cast<int>(ModStatus::Missing))
        return accent;
    return QColor(QString::fromLatin1(pairs[row][light ? 0 : 1]));
}

// The state matters to Download only: a missing mod is offered "Download", and a mod in any other
// state "Update". The action is limited by action_row first, so a value outside the enum gets the
// default label.
QString mw_action_label(int action, int state) {
    switch (static_cast<ModAction>(action_row(action))) {
    case ModAction::Download:
        return state == static_cast<int>(ModStatus::Missing)
                   ? tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Download"))
                   : tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Update"));
    case ModAction::Refresh:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Refresh"));
    case ModAction::Validate:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Validate"));
    case ModAction::ServersUsingIt:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Servers using it"));
    case ModAction::OpenInWorkshop:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Open in Workshop"));
    case ModAction::OpenFolder:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Open folder"));
    default:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Uninstall"));
    }
}

QString mw_action_icon(int action) {
    static const char* const icons[] = {"upd", "refresh", "validate", "servers",
                                        "ext", "folder",  "trash",    "trash"};
    return QString::fromLatin1(icons[action_row(action)]);
}

// Unlike the label, this switches on the action as given. Download and unknown values therefore
// have no hint and return an empty string.
QString mw_action_hint(int action) {
    switch (static_cast<ModAction>(action)) {
    case ModAction::Refresh:
        return tr_text(mw_ctx,
                       QT_TRANSLATE_NOOP("MW", "Reads this mod again and asks the Workshop for its "
                                               "version"));
    case ModAction::Validate:
        return tr_text(mw_ctx,
                       QT_TRANSLATE_NOOP("MW", "Steam checks this mod's files and replaces any "
                                               "that are damaged"));
    case ModAction::ServersUsingIt:
        return tr_text(mw_ctx,
                       QT_TRANSLATE_NOOP("MW", "Shows the saved servers and offline profiles "
                                               "that need it"));
    case ModAction::OpenInWorkshop:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Opens its Workshop page in Steam"));
    case ModAction::OpenFolder:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Opens its folder"));
    case ModAction::Uninstall:
        return tr_text(mw_ctx,
                       QT_TRANSLATE_NOOP("MW", "Unsubscribes in Steam and deletes its files"));
    default:
        return QString();
    }
}

// Says why an action has nothing to act on in this row, and returns an empty string when there is
// no such reason. For example, Uninstall on a row that isn't installed answers "not installed",
// while Refresh is always empty.
QString mw_row_action_result(int action, const ModRowFields& row) {
    switch (static_cast<ModAction>(action)) {
    case ModAction::Download:
        switch (static_cast<ModStatus>(row.state)) {
        case ModStatus::Downloading:
        // A queued mod answers as if it were downloading, since its download has already been
        // asked for.
        case ModStatus::Queued:
            return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "downloading"));
        case ModStatus::Missing:
        case ModStatus::OutOfDate:
        case ModStatus::Mismatch:
            return QString();
        default:
            // Leaves only the inner switch, and so reaches the "already up to date" answer just
            // below it.
            break;
        }
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "already up to date"));
    // These three work on files on the disk, so the row's installed flag decides and its state
    // isn't looked at.
    case ModAction::Validate:
    case ModAction::OpenFolder:
    case ModAction::Uninstall:
        return row.installed ? QString()
                             : tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "not installed"));
    default:
        return QString();
    }
}

QString mw_column_name(int column) {
    switch (static_cast<ModsSort>(column)) {
    case ModsSort::Status:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Status"));
    case ModsSort::Size:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Size"));
    case ModsSort::Installed:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Date installed"));
    case ModsSort::Servers:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Servers"));
    case ModsSort::LastUsed:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Last used"));
    // Covers ModsSort::Name as well as any value without a case.
    default:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Name"));
    }
}

QString mw_sort_direction_name(int column, bool reversed) {
    // The starting pair stays in place for Status and for unknown columns, which have no natural
    // order to name.
    const char* up = QT_TRANSLATE_NOOP("MW", "as listed");
    const char* down = QT_TRANSLATE_NOOP("MW", "reversed");
    switch (static_cast<ModsSort>(column)) {
    case ModsSort::Name:
        up = QT_TRANSLATE_NOOP("MW", "A to Z");
        down = QT_TRANSLATE_NOOP("MW", "Z to A");
        break;
    case ModsSort::Size:
        up = QT_TRANSLATE_NOOP("MW", "smallest first");
        down = QT_TRANSLATE_NOOP("MW", "largest first");
        break;
    case ModsSort::Installed:
    case ModsSort::LastUsed:
        up = QT_TRANSLATE_NOOP("MW", "oldest first");
        down = QT_TRANSLATE_NOOP("MW", "newest first");
        break;
    case ModsSort::Servers:
        up = QT_TRANSLATE_NOOP("MW", "fewest first");
        down = QT_TRANSLATE_NOOP("MW", "most first");
        break;
    default:
        break;
    }
    // The unreversed order is the rising one, so Size gives "smallest first", and "largest first"
    // when reversed. Only the chosen text is looked up.
    return tr_text(mw_ctx, reversed ? down : up);
}

QString mw_sort_description(int column, bool reversed) {
    // Status is handled apart, because the general form would read "status, as listed". Other
    // columns join name and direction: Size reversed gives "size, largest first".
    if (column == static_cast<int>(ModsSort::Status))
        return reversed ? tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "status, reversed"))
                        : tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "status"));
    // The name is lowered after translation, so it is the translated word that changes case.
    return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "{}, {}"),
                   {mw_column_name(column).toLower(), mw_sort_direction_name(column, reversed)});
}

// Words for an age in days, where any negative number means never. 1 gives "1 day ago" and 59
// still gives "59 days ago".
QString mw_relative_day(int days) {
    if (days < 0)
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "never"));
    if (days == 0)
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "today"));
    if (days < 60)
        return tr_count(mw_ctx, "%n day ago", QT_TRANSLATE_N_NOOP("MW", "%n days ago"), days);
    // Months are counted as 30 days, rounded down: 60 and 89 give 2, and 90 gives 3. The count is
    // at least 2 here, because smaller ages were answered above.
    return tr_count(mw_ctx, "%n month ago", QT_TRANSLATE_N_NOOP("MW", "%n months ago"), days / 30);
}

QString mw_month_abbrev(int month) {
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("MW", "Jan"), QT_TRANSLATE_NOOP("MW", "Feb"),
        QT_TRANSLATE_NOOP("MW", "Mar"), QT_TRANSLATE_NOOP("MW", "Apr"),
        QT_TRANSLATE_NOOP("MW", "May"), QT_TRANSLATE_NOOP("MW", "Jun"),
        QT_TRANSLATE_NOOP("MW", "Jul"), QT_TRANSLATE_NOOP("MW", "Aug"),
        QT_TRANSLATE_NOOP("MW", "Sep"), QT_TRANSLATE_NOOP("MW", "Oct"),
        QT_TRANSLATE_NOOP("MW", "Nov"), QT_TRANSLATE_NOOP("MW", "Dec")};
    // Months 1 to 11 map to indexes 0 to 10. Everything else, 12 included, takes the last entry,
    // which keeps the index inside the array.
    return tr_text(mw_ctx, names[(month >= 1 && month <= 11) ? month - 1 : 11]);
}

// Puts the parts in the order day, month, year. The month goes through mw_month_abbrev, so it is
// translated on its own before it is inserted.
QString mw_date_time(const CalendarDate& date) {
    return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "{} {} {}"),
                   {num(date.day), mw_month_abbrev(date.month), num(date.year)});
}

// The date is read only when the mod is installed and its date is known; the two checks before it
// answer the other cases.
QString mw_install_state(const ModRowFields& row) {
    if (!row.installed)
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "not installed"));
    if (!row.installed_date_known)
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "unknown"));
    return mw_date_time(row.installed_date);
}

// A tail for a line that already has text, hence the separator at the start. A mod that isn't
// installed, has no Workshop date and was never used gives " · not installed · never used".
QString mw_mod_dates_line(const ModRowFields& row) {
    const QString dot = QStringLiteral(" · ");
    QString line = dot;
    // An installed mod whose date isn't known reads "installed unknown", because mw_install_state
    // still has that answer left.
    if (row.installed)
        line += tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "installed {}"), {mw_install_state(row)});
    else
        line += tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "not installed"));
    // A year below 1 means there is no Workshop date. The separator is added inside the condition,
    // so leaving the part out doesn't leave two dots in a row.
    if (row.workshop_date.year >= 1)
        line += dot + tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Workshop {}"),
                              {mw_date_time(row.workshop_date)});
    line += dot;
    // Tested here although mw_relative_day also handles negatives, because its "never" would turn
    // into "used never".
    if (row.days_since_used < 0)
        line += tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "never used"));
    else
        line += tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "used {}"),
                        {mw_relative_day(row.days_since_used)});
    return line;
}

// The reason shown for a row's state. Download and Queued insert row.detail as ready text, Missing
// and Mismatch use row.need_count, and the rest are fixed. A need without a case gives an empty
// string.
QString mw_mod_need_line(const ModRowFields& row) {
    switch (static_cast<ModNeed>(row.need)) {
    case ModNeed::Download:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "{} to download"), {row.detail});
    case ModNeed::Missing:
        return tr_count(mw_ctx, "needed by %n server",
                        QT_TRANSLATE_N_NOOP("MW", "needed by %n servers"), row.need_count);
    case ModNeed::Mismatch:
        return tr_count(mw_ctx, "differs from %n server",
                        QT_TRANSLATE_N_NOOP("MW", "differs from %n servers"), row.need_count);
    case ModNeed::NotCheckedUndated:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "installed version unknown"));
    case ModNeed::NotChecked:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Workshop hasn't answered"));
    case ModNeed::Unused:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "no saved server needs it"));
    case ModNeed::Queued:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "after {}"), {row.detail});
    default:
        return QString();
    }
}

// Leaves out whichever side is zero: 3 servers and no profiles give "3 servers", 2 and 1 give "2
// servers, 1 profile", and none at all gives "nothing".
QString mw_mod_users(int servers, int profiles) {
    if (servers == 0 && profiles == 0)
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "nothing"));
    const QString profile_text =
        tr_count(mw_ctx, "%n profile", QT_TRANSLATE_N_NOOP("MW", "%n profiles"), profiles);
    const QString server_text =
        tr_count(mw_ctx, "%n server", QT_TRANSLATE_N_NOOP("MW", "%n servers"), servers);
    if (servers == 0)
        return profile_text;
    if (profiles == 0)
        return server_text;
    return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "{}, {}"), {server_text, profile_text});
}

// What n and text mean depends on the kind. The count is used for Uninstalled, Checked,
// DamagedDownloading and CollectionAdded, and the text for StillSubscribed and FilesStayed; the
// remaining kinds ignore both. An unknown kind gives an empty string, so there is nothing to show.
QString mw_bulk_action_result(int kind, int n, const QString& text) {
    switch (static_cast<ModsNotice>(kind)) {
    case ModsNotice::ScanCancelled:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Scan cancelled"));
    case ModsNotice::Cancelled:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "Cancelled"));
    case ModsNotice::Uninstalled:
        return tr_count(mw_ctx, "Uninstalled %n mod",
                        QT_TRANSLATE_N_NOOP("MW", "Uninstalled %n mods"), n);
    case ModsNotice::StillSubscribed:
        return tr_text(mw_ctx,
                       QT_TRANSLATE_NOOP("MW", "Steam didn't uninstall {}: you're still subscribed "
                                               "to them in Steam, or Steam didn't answer"),
                       {text});
    case ModsNotice::Checked:
        return tr_count(mw_ctx, "Checked %n mod: its files match Steam's",
                        QT_TRANSLATE_N_NOOP("MW", "Checked %n mods: their files match Steam's"), n);
    case ModsNotice::DamagedDownloading:
        return tr_count(mw_ctx, "%n damaged mod is downloading again",
                        QT_TRANSLATE_N_NOOP("MW", "%n damaged mods are downloading again"), n);
    case ModsNotice::CollectionAdded:
        return tr_count(mw_ctx, "Collection added: %n mod to download",
                        QT_TRANSLATE_N_NOOP("MW", "Collection added: %n mods to download"), n);
    case ModsNotice::NoAccount:
        return tr_text(mw_ctx,
                       QT_TRANSLATE_NOOP("MW", "Uninstalling needs your Steam account: start "
                                               "Steam and sign in, then try again"));
    case ModsNotice::FilesStayed:
        return tr_text(mw_ctx,
                       QT_TRANSLATE_NOOP("MW", "Steam unsubscribed {}, but the files are still "
                                               "there: is DayZ running? Uninstall again once it's "
                                               "closed"),
                       {text});
    default:
        return QString();
    }
}

// Only SingleMod uses the text, which goes in the brackets after "single mod". Any code without a
// case is reported as Steam's Web API not answering, so a new refusal needs a case of its own to
// be told apart.
QString mw_collection_link_error(int code, const QString& text) {
    switch (static_cast<CollectionRefusal>(code)) {
    case CollectionRefusal::SingleMod:
        return tr_text(mw_ctx,
                       QT_TRANSLATE_NOOP("MW",
                                         "That's a single mod ({}), not a collection. Paste a "
                                         "collection's link, or add the mod from the "
                                         "Workshop."),
                       {text});
    case CollectionRefusal::NotAWorkshopLink:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP("MW", "That isn't a Workshop link or ID. Copy the "
                                                       "collection's link from its Steam page."));
    case CollectionRefusal::NothingByThatId:
        return tr_text(mw_ctx,
                       QT_TRANSLATE_NOOP("MW", "Steam has nothing by that ID. Check the link "
                                               "and try again."));
    default:
        return tr_text(mw_ctx, QT_TRANSLATE_NOOP(
                                   "MW", "Steam's Web API didn't answer. Try again in a minute."));
    }
}

// The QML global.

QString MW::mw_mod_state(ModStatus state) const {
    // The pattern for the wrappers below: follow the language, cast the enum to int, and call the
    // free function by its qualified name, because the member hides it.
    depend_on_language();
    return tarnik::ui::mw_mod_state(static_cast<int>(state));
}

QString MW::mw_mod_state_title(ModStatus state) const {
    depend_on_language();
    return tarnik::ui::mw_mod_state_title(static_cast<int>(state));
}

// No depend_on_language here, since an icon name is the same in every language.
QString MW::mw_state_icon_name(ModStatus state) const {
    return tarnik::ui::mw_state_icon_name(static_cast<int>(state));
}

// Follows only the theme property that the result depends on, so a change of accent doesn't
// re-evaluate bindings for states with fixed colours.
QColor MW::mw_state_color(ModStatus state) const {
    auto* theme = global_of<WindowTheme>();
    const int s = static_cast<int>(state);
    // Downloading and missing take the accent; the others follow light or dark.
    if (s == static_cast<int>(ModStatus::Downloading) ||
        s == static_cast<int>(ModStatus::Missing)) {
        // Without a theme there is no accent to give, so the result is an invalid QColor.
        if (!theme)
            return QColor();
        follow(theme, &WindowTheme::accent_changed);
        return theme->accent();
    }
    // Also the value used when there is no theme, so the dark colours are the fallback.
    bool light = false;
    if (theme) {
        follow(theme, &WindowTheme::light_changed);
        light = theme->light();
    }
    // The empty accent is never returned, because the two states that would use it have already
    // been answered above.
    return tarnik::ui::mw_state_color(s, light, QColor());
}

QString MW::mw_action_label(ModAction action, ModStatus state) const {
    depend_on_language();
    return tarnik::ui::mw_action_label(static_cast<int>(action), static_cast<int>(state));
}

QString MW::mw_action_icon(ModAction action) const {
    return tarnik::ui::mw_action_icon(static_cast<int>(action));
}

QString MW::mw_action_hint(ModAction action) const {
    depend_on_language();
    return tarnik::ui::mw_action_hint(static_cast<int>(action));
}

QString MW::mw_row_action_result(ModAction action, const ModRow& row) const {
    depend_on_language();
    // fields_of turns the row QML passes into the ModRowFields that the free functions read.
    return tarnik::ui::mw_row_action_result(static_cast<int>(action), fields_of(row));
}

QString MW::mw_column_name(ModsSort column) const {
    depend_on_language();
    return tarnik::ui::mw_column_name(static_cast<int>(column));
}

QString MW::mw_sort_direction_name(ModsSort column, bool reversed) const {
    depend_on_language();
    return tarnik::ui::mw_sort_direction_name(static_cast<int>(column), reversed);
}

QString MW::mw_sort_description(ModsSort column, bool reversed) const {
    depend_on_language();
    return tarnik::ui::mw_sort_description(static_cast<int>(column), reversed);
}

QString MW::mw_relative_day(int days) const {
    depend_on_language();
    return tarnik::ui::mw_relative_day(days);
}

// The month arrives as a double, the type of a JavaScript number, and case_of converts it for the
// free function.
QString MW::mw_month_abbrev(double month) const {
    depend_on_language();
    return tarnik::ui::mw_month_abbrev(case_of(month));
}

QString MW::mw_date_time(int day, int month, int year) const {
    depend_on_language();
    // The braces fill CalendarDate by position, so the order day, month, year matters: swapped
    // ints would still compile.
    return tarnik::ui::mw_date_time(CalendarDate{day, month, year});
}

QString MW::mw_install_state(const ModRow& row) const {
    depend_on_language();
    return tarnik::ui::mw_install_state(fields_of(row));
}

QString MW::mw_mod_dates_line(const ModRow& row) const {
    depend_on_language();
    return tarnik::ui::mw_mod_dates_line(fields_of(row));
}

QString MW::mw_mod_need_line(const ModRow& row) const {
    depend_on_language();
    return tarnik::ui::mw_mod_need_line(fields_of(row));
}

QString MW::mw_mod_users(int servers, int profiles) const {
    depend_on_language();
    return tarnik::ui::mw_mod_users(servers, profiles);
}

// Both n and text are passed on whatever the kind is; the free function decides which of them the
// sentence uses.
QString MW::mw_bulk_action_result(ModsNotice kind, int n, const QString& text) const {
    depend_on_language();
    return tarnik::ui::mw_bulk_action_result(static_cast<int>(kind), n, text);
}

QString MW::mw_collection_link_error(CollectionRefusal code, const QString& text) const {
    depend_on_language();
    return tarnik::ui::mw_collection_link_error(static_cast<int>(code), text);
}

} // namespace tarnik::ui
