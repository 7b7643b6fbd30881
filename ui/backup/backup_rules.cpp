/*
 * Builds the finished, translated sentences that the backup screen and its import and export
 * panels show. The free functions pick a source text, often by whether a string is empty or a
 * count is above zero, and have tr_text() translate it and put the arguments into its {} marks in
 * order. The BackupRules methods at the end are thin wrappers that call depend_on_language() and
 * pass their arguments on. Nothing is kept here between calls.
 */
#include "ui/backup/backup_rules.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

// Before Steam has named an account, the panels name none: "Steam account"
// alone reads as a fault.
QString backup_export_subtitle(const QString& account) {
    if (account.isEmpty())
        return {};
    // QT_TRANSLATE_NOOP yields only its second argument and marks the text for lupdate; the
    // context used at run time is tr_text()'s own first argument. The two must stay equal, or the
    // translation isn't found.
    return tr_text("ExportPanel", QT_TRANSLATE_NOOP("ExportPanel", "Steam account {}"), {account});
}

QString backup_import_title(const QString& file_name) {
    return tr_text("ImportPanel2", QT_TRANSLATE_NOOP("ImportPanel2", "Import {}?"), {file_name});
}

QString backup_saved_line(const QString& version, const QString& saved_on,
                          const QString& saved_for) {
    // Two whole sentences rather than an added ending, so each needs its own translation. The
    // argument list follows the order of the {} marks: version, date, then account.
    if (saved_for.isEmpty())
        return tr_text("ImportPanel2",
                       QT_TRANSLATE_NOOP("ImportPanel2", "Saved by Tarnik {} on {}"),
                       {version, saved_on});
    return tr_text("ImportPanel2",
                   QT_TRANSLATE_NOOP("ImportPanel2", "Saved by Tarnik {} on {}, for {}"),
                   {version, saved_on, saved_for});
}

// The known servers are not subtracted from the count: 12 servers with 3 known read "12 · 3
// already saved, kept as they are". With none known the number stands alone.
QString backup_servers_detail(int count, int known) {
    if (known <= 0)
        return num(count);
    return tr_text("ImportPanel2",
                   QT_TRANSLATE_NOOP("ImportPanel2", "{} · {} already saved, kept as they are"),
                   {num(count), num(known)});
}

QString backup_here_detail(int count, int known) {
    if (known <= 0)
        return num(count);
    return tr_text("ImportPanel2",
                   QT_TRANSLATE_NOOP("ImportPanel2", "{} · {} already here, kept as they are"),
                   {num(count), num(known)});
}

// The second number counts the new names, the opposite of the known counts above, and there is no
// zero case: 5 names with none new read "5 · 0 new".
QString backup_names_detail(int count, int fresh) {
    return tr_text("ImportPanel2", QT_TRANSLATE_NOOP("ImportPanel2", "{} · {} new"),
                   {num(count), num(fresh)});
}

QString backup_import_note(int secrets) {
    // Only whether there are passwords matters; their number isn't shown. At 0 or below, the note
    // gains the sentence that the file has none.
    if (secrets <= 0)
        return tr_text("ImportPanel2",
                       QT_TRANSLATE_NOOP("ImportPanel2",
                                         "Settings are off by default: ticking them replaces this "
                                         "account's settings with the file's. The file has no "
                                         "passwords."));
    return tr_text("ImportPanel2",
                   QT_TRANSLATE_NOOP("ImportPanel2", "Settings are off by default: ticking them "
                                                     "replaces this account's settings with the "
                                                     "file's."));
}

QString backup_into_account(const QString& account) {
    if (account.isEmpty())
        return {};
    return tr_text("ImportPanel2", QT_TRANSLATE_NOOP("ImportPanel2", "Into Steam account {}"),
                   {account});
}

QString backup_refusal_reason(SetupRefusalKind kind, const QString& version) {
    // The version is used for Newer alone; the other kinds ignore it.
    switch (kind) {
    case SetupRefusalKind::Damaged:
        return tr_text("ImportFailPanel",
                       QT_TRANSLATE_NOOP("ImportFailPanel", "This file is damaged."));
    case SetupRefusalKind::Newer:
        return tr_text("ImportFailPanel",
                       QT_TRANSLATE_NOOP("ImportFailPanel",
                                         "Saved by a newer Tarnik ({}); update Tarnik first."),
                       {version});
    case SetupRefusalKind::NotWritten:
        return tr_text("ImportFailPanel",
                       QT_TRANSLATE_NOOP("ImportFailPanel",
                                         "The setup couldn't be imported here; the log says why."));
    case SetupRefusalKind::TooLarge:
        // The limit is part of the translated text, so a change to it means a new sentence here
        // and in each translation.
        return tr_text(
            "ImportFailPanel",
            QT_TRANSLATE_NOOP("ImportFailPanel",
                              "This file is larger than a setup file can be (256 MiB)."));
    case SetupRefusalKind::Unreadable:
        return tr_text(
            "ImportFailPanel",
            QT_TRANSLATE_NOOP("ImportFailPanel", "This file couldn't be read; the log says why."));
    // NotSetupFile lands here, as does a value outside the enum, so the panel has a reason to show
    // in every case.
    default:
        return tr_text("ImportFailPanel",
                       QT_TRANSLATE_NOOP("ImportFailPanel", "This isn't a Tarnik setup file."));
    }
}

QString backup_setup_of(const QString& account) {
    return tr_text("BackupScreen", QT_TRANSLATE_NOOP("BackupScreen", "Setup of {}"), {account});
}

// TooShort is worded in the export panel's context, the other two in the import panel's. The 8 in
// the text matches the test in BackupRules::passphrase_long_enough(), so the two change together.
QString backup_passphrase_problem(PassphraseProblem problem) {
    switch (problem) {
    case PassphraseProblem::TooShort:
        return tr_text(
            "ExportPanel",
            QT_TRANSLATE_NOOP("ExportPanel", "The passphrase needs 8 characters or more."));
    case PassphraseProblem::Needed:
        return tr_text("ImportPanel2",
                       QT_TRANSLATE_NOOP("ImportPanel2",
                                         "The file's passwords need the passphrase they were "
                                         "saved with."));
    case PassphraseProblem::Wrong:
        return tr_text(
            "ImportPanel2",
            QT_TRANSLATE_NOOP("ImportPanel2", "The passphrase doesn't fit; nothing was imported."));
    default:
        return {};
    }
}

QString backup_launch_value(const QString& owner, const QString& text) {
    // Without an owner the text goes out as it came, untranslated; owner "A" with text "-x" gives
    // "A: -x".
    if (owner.isEmpty())
        return text;
    return tr_text("ImportPanel2", QT_TRANSLATE_NOOP("ImportPanel2", "{}: {}"), {owner, text});
}

QString backup_refused_words(const QString& words) {
    return tr_text("ImportPanel2",
                   QT_TRANSLATE_NOOP("ImportPanel2", "not passed: the launch sets {} itself"),
                   {words});
}

// No zero case here: 0 gives "and 0 more", so the caller decides when the line is shown.
QString backup_more_values(int count) {
    return tr_text("ImportPanel2", QT_TRANSLATE_NOOP("ImportPanel2", "and {} more"), {num(count)});
}

QString BackupRules::export_subtitle(const QString& account) const {
    // This call comes before the words are made, here and in every wrapper below. The free
    // functions don't make it themselves, so a new wrapper needs the same first line.
    depend_on_language();
    return backup_export_subtitle(account);
}
QString BackupRules::import_title(const QString& file_name) const {
    depend_on_language();
    return backup_import_title(file_name);
}
QString BackupRules::saved_line(const QString& version, const QString& saved_on,
                                const QString& saved_for) const {
    depend_on_language();
    return backup_saved_line(version, saved_on, saved_for);
}
QString BackupRules::servers_detail(int count, int known) const {
    depend_on_language();
    return backup_servers_detail(count, known);
}
QString BackupRules::here_detail(int count, int known) const {
    depend_on_language();
    return backup_here_detail(count, known);
}
QString BackupRules::names_detail(int count, int fresh) const {
    depend_on_language();
    return backup_names_detail(count, fresh);
}
QString BackupRules::import_note(int secrets) const {
    depend_on_language();
    return backup_import_note(secrets);
}
QString BackupRules::into_account(const QString& account) const {
    depend_on_language();
    return backup_into_account(account);
}
QString BackupRules::refusal_reason(SetupRefusalKind kind, const QString& version) const {
    depend_on_language();
    return backup_refusal_reason(kind, version);
}
QString BackupRules::setup_of(const QString& account) const {
    depend_on_language();
    return backup_setup_of(account);
}
QString BackupRules::passphrase_problem(PassphraseProblem problem) const {
    depend_on_language();
    return backup_passphrase_problem(problem);
}
QString BackupRules::launch_value(const QString& owner, const QString& text) const {
    depend_on_language();
    return backup_launch_value(owner, text);
}

QString BackupRules::refused_words(const QString& words) const {
    depend_on_language();
    return backup_refused_words(words);
}
QString BackupRules::more_values(int count) const {
    depend_on_language();
    return backup_more_values(count);
}

} // namespace tarnik::ui
