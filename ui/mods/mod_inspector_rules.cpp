/*
 * Turns one mod's row and details, or the summary of several selected mods, into display values
 * that QML can draw as they are: translated, joined strings and flags for which blocks exist. The
 * free functions hold the decisions and keep nothing between calls. Each view starts
 * default-constructed and gets only what applies, so a text that doesn't apply stays empty. The
 * ModInspectorRules methods at the end only register the language dependency and forward to these
 * functions.
 */
#include "ui/mods/mod_inspector_rules.hpp"

#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/words/mw.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <QDateTime>

#include <algorithm>

namespace tarnik::ui {

namespace {

// The same context is spelled out in each QT_TRANSLATE_NOOP below, because lupdate reads literals
// from the source. The two must stay equal or the lookup misses the translation.
constexpr const char* mod_inspector_rules_ctx = "MInspector";
const QString dot = QStringLiteral(" · ");

} // namespace

// The day follows the machine's time zone: 0 seconds is 1 January 1970 in UTC, but 31 December
// 1969 in New York.
CalendarDate mod_local_date(qint64 seconds) {
    const QDate d = QDateTime::fromSecsSinceEpoch(seconds).date();
    if (!d.isValid())
        return {};
    return {d.day(), d.month(), d.year()};
}

// The state picks at most one header block, as mismatch, fetch_button and downloading test
// different ModStatus values; in any other state all three stay false. The facts, the users and
// the previous version are filled whatever the state.
ModSingleView mod_single_view(const ModRow& row, const ModDetails& details) {
    ModSingleView v;
    const ModRowFields f = fields_of(row);
    const auto state = static_cast<ModStatus>(row.state);

    // A negative age stands for no answer yet, so words_ago only gets 0 or more.
    v.check_line = QStringLiteral("· ") +
                   (details.workshop_age_s < 0
                        ? tr_text(mod_inspector_rules_ctx,
                                  QT_TRANSLATE_NOOP("MInspector", "Workshop not answered yet"))
                        : tr_text(mod_inspector_rules_ctx,
                                  QT_TRANSLATE_NOOP("MInspector", "Workshop checked {}"),
                                  {words_ago(details.workshop_age_s)}));

    v.mismatch = state == ModStatus::Mismatch;
    if (v.mismatch) {
        v.mismatch_title =
            tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "Differs from {}"),
                    {details.mismatch_server});
        // The promise that a launch uses the previous version appears only when the backup matches
        // that server. Each variant is one whole text, so it can be translated without joining
        // sentences.
        v.mismatch_body =
            details.backup_serves_mismatch
                ? tr_text(mod_inspector_rules_ctx,
                          QT_TRANSLATE_NOOP("MInspector",
                                            "You have the Workshop's latest version, but its "
                                            "files aren't the ones that server advertises. "
                                            "Your previous version matches it, so a launch "
                                            "there uses that one."))
                : tr_text(mod_inspector_rules_ctx,
                          QT_TRANSLATE_NOOP("MInspector",
                                            "You have the Workshop's latest version, but its "
                                            "files aren't the ones that server advertises."));
    }
    v.fetch_button = state == ModStatus::OutOfDate || state == ModStatus::Missing;
    // An out-of-date row carries its download size as its detail; a missing
    // one shows the Workshop's size, which is what it downloads.
    if (state == ModStatus::OutOfDate) {
        v.fetch_label = tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "Update"));
        v.fetch_detail = row.detail;
    } else if (state == ModStatus::Missing) {
        v.fetch_label =
            tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "Download"));
        v.fetch_detail = row.size_text;
    }
    // A queued mod gets the progress block too, with "Queued" in place of the amounts.
    v.downloading = state == ModStatus::Downloading || state == ModStatus::Queued;
    if (v.downloading) {
        v.progress_text =
            state == ModStatus::Queued
                ? tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "Queued"))
                : tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "{} of {}"),
                          {details.download_done, details.download_total});
        v.percent_text = num(row.progress_percent) + QLatin1Char('%');
        // The clamp guards both ends: 104 fills 100 and -3 fills 0, while percent_text keeps the
        // number it was given.
        v.bar_percent = std::clamp(row.progress_percent, 0, 100);
    }

    v.installed_value = mw_install_state(f);
    // An installed mod whose date isn't known is muted as well, not just one that isn't installed.
    v.installed_muted = !(row.installed && row.installed_date_known);
    // A year of 0 or less means there is no Workshop date. This is tested apart from
    // workshop_age_s, which decides check_line.
    const bool answered = row.workshop_date_year > 0;
    v.workshop_value = answered ? mw_date_time(f.workshop_date)
                                : tr_text(mod_inspector_rules_ctx,
                                          QT_TRANSLATE_NOOP("MInspector", "not answered"));
    v.workshop_muted = !answered;
    if (!row.installed)
        v.size_note =
            tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "on Workshop"));
    v.last_used_value = mw_relative_day(row.days_since_used);

    const QString servers =
        tr_count(mod_inspector_rules_ctx, "%n saved server",
                 QT_TRANSLATE_N_NOOP("MInspector", "%n saved servers"), details.server_count);
    // The server phrase is written even for 0 servers, while the profile phrase drops out at 0. In
    // English, 2 servers and 1 profile give "Used by 2 saved servers and 1 offline profile".
    v.used_by =
        details.profile_count <= 0
            ? tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "Used by {}"),
                      {servers})
            : tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "Used by {} and {}"),
                      {servers, tr_count(mod_inspector_rules_ctx, "%n offline profile",
                                         QT_TRANSLATE_N_NOOP("MInspector", "%n offline profiles"),
                                         details.profile_count)});
    v.nobody_note = details.server_count == 0 && details.profile_count == 0;
    if (details.more_servers > 0)
        v.more_line =
            tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "and {} more"),
                    {num(details.more_servers)});

    // The two flags are independent: a mod that isn't installed but has a backup gets
    // previous_kept without previous_shown, so previous_shown has to be tested first.
    v.previous_shown = row.installed;
    v.previous_kept = details.has_backup;
    if (v.previous_kept) {
        // The date carries the separator after it, and the match text brings its own in front. The
        // three parts read "date · size · matches X", and nothing dangles when no server matches.
        v.previous_date = mw_date_time(mod_local_date(details.backup_time_s)) + dot;
        v.previous_size = details.backup_size;
        if (!details.backup_server.isEmpty())
            v.previous_match = dot + tr_text(mod_inspector_rules_ctx,
                                             QT_TRANSLATE_NOOP("MInspector", "matches {}"),
                                             {details.backup_server});
    }
    return v;
}

// The heading, Validate and Uninstall count the whole selection, while the bulk button counts only
// the mods it acts on. With 5 selected and 2 out of date, the labels are "Validate 5 mods" and
// "Update 2 mods".
ModSeveralView mod_several_view(const ModSummary& summary, int count) {
    ModSeveralView v;
    v.heading = tr_count(mod_inspector_rules_ctx, "%n mod selected",
                         QT_TRANSLATE_N_NOOP("MInspector", "%n mods selected"), count);
    // The out-of-date and unused counts are written even at 0; the missing count joins only above
    // 0.
    QString counts =
        tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "{} out of date"),
                {num(summary.out_of_date)});
    if (summary.missing > 0)
        counts +=
            dot + tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "{} missing"),
                          {num(summary.missing)});
    counts += dot +
              tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "{} unused"),
                      {num(summary.unused)}) +
              dot;
    v.counts = counts;
    // The leading space parts these words from the size drawn before them.
    v.on_disk = QLatin1Char(' ') +
                tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "on disk"));
    // Updating wins when both apply: 2 out of date and 3 missing give "Update 2 mods", and the
    // missing ones show only in the counts.
    if (summary.out_of_date > 0) {
        v.bulk_button = true;
        v.bulk_label =
            tr_count(mod_inspector_rules_ctx, "Update %n mod",
                     QT_TRANSLATE_N_NOOP("MInspector", "Update %n mods"), summary.out_of_date);
    } else if (summary.missing > 0) {
        v.bulk_button = true;
        v.bulk_label =
            tr_count(mod_inspector_rules_ctx, "Download %n mod",
                     QT_TRANSLATE_N_NOOP("MInspector", "Download %n mods"), summary.missing);
    }
    v.validate_label = tr_count(mod_inspector_rules_ctx, "Validate %n mod",
                                QT_TRANSLATE_N_NOOP("MInspector", "Validate %n mods"), count);
    v.uninstall_label = tr_count(mod_inspector_rules_ctx, "Uninstall %n mod",
                                 QT_TRANSLATE_N_NOOP("MInspector", "Uninstall %n mods"), count);
    return v;
}

// Takes a plain number, so a mark without words here ends as an empty string.
QString mod_files_note(int mark) {
    if (mark == static_cast<int>(FilesMark::Match))
        return tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "files match"));
    if (mark == static_cast<int>(FilesMark::Differ))
        return tr_text(mod_inspector_rules_ctx, QT_TRANSLATE_NOOP("MInspector", "files differ"));
    return {};
}

ModSingleView ModInspectorRules::single(const ModRow& row, const ModDetails& details) const {
    // Comes before the texts are built, as in the other methods here that return translated words.
    depend_on_language();
    return mod_single_view(row, details);
}

ModSeveralView ModInspectorRules::several(const ModSummary& summary, int count) const {
    depend_on_language();
    return mod_several_view(summary, count);
}

QString ModInspectorRules::files_note(FilesMark mark) const {
    depend_on_language();
    return mod_files_note(static_cast<int>(mark));
}

} // namespace tarnik::ui
