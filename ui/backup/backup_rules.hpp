#pragma once
// The Backup screen's and its panels' words: counts, names, versions and
// paths filled once after translation, and which notice is a warning.

#include "ui/bridge/enums/backup_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString backup_export_subtitle(const QString& account);
QString backup_import_title(const QString& file_name);
// "Saved by Tarnik {} on {}", with ", for {}" when the file names an account.
QString backup_saved_line(const QString& version, const QString& saved_on,
                          const QString& saved_for);
// The servers' detail: the bare count, or how many are saved here already.
QString backup_servers_detail(int count, int known);
// The profiles' and overlay layouts' detail: the bare count, or how many
// are here already.
QString backup_here_detail(int count, int known);
QString backup_names_detail(int count, int fresh);
// The note under the import's rows; it says so when the file has no passwords.
QString backup_import_note(int secrets);
QString backup_into_account(const QString& account);
// Why the file was refused (any unknown kind: not a setup file).
QString backup_refusal_reason(SetupRefusalKind kind, const QString& version);
QString backup_setup_of(const QString& account);
// What stops the passphrase; empty for none.
QString backup_passphrase_problem(PassphraseProblem problem);
// A launch value the file brings: "{owner}: {text}", the launch settings
// unnamed.
QString backup_launch_value(const QString& owner, const QString& text);

// The words of a refused value the launch sets itself: "the launch sets {}
// itself".
QString backup_refused_words(const QString& words);
// "and {} more" for the values the preview doesn't list.
QString backup_more_values(int count);

class BackupRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit BackupRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static BackupRules* create(QQmlEngine* engine, QJSEngine*) { return new BackupRules(engine); }

    Q_INVOKABLE QString export_subtitle(const QString& account) const;
    Q_INVOKABLE QString import_title(const QString& file_name) const;
    Q_INVOKABLE QString saved_line(const QString& version, const QString& saved_on,
                                   const QString& saved_for) const;
    Q_INVOKABLE QString servers_detail(int count, int known) const;
    Q_INVOKABLE QString here_detail(int count, int known) const;
    Q_INVOKABLE QString names_detail(int count, int fresh) const;
    Q_INVOKABLE QString import_note(int secrets) const;
    Q_INVOKABLE QString into_account(const QString& account) const;
    Q_INVOKABLE QString refusal_reason(tarnik::ui::setup_refusal_kind_enum::SetupRefusalKind kind,
                                       const QString& version) const;
    Q_INVOKABLE QString setup_of(const QString& account) const;
    Q_INVOKABLE QString
    passphrase_problem(tarnik::ui::passphrase_problem_enum::PassphraseProblem problem) const;
    Q_INVOKABLE QString launch_value(const QString& owner, const QString& text) const;
    Q_INVOKABLE QString refused_words(const QString& words) const;
    Q_INVOKABLE QString more_values(int count) const;
    // A passphrase long enough to seal passwords: 8 characters or more,
    // counted as the backup service counts them (code points, not UTF-16
    // units).
    Q_INVOKABLE bool passphrase_long_enough(const QString& passphrase) const {
        return passphrase.toUcs4().size() >= 8;
    }
};

} // namespace tarnik::ui
