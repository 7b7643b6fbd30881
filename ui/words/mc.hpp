#pragma once
// Mc: the state of the installed-mods check, as the bridge posts it, and the
// sentences made from it.

#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

struct McState {
    int check_phase = 0;
    int libraries_reading = 0;
    int check_day = 0;
    QString check_date_text;
    QString check_time_text;
    int installed_count = 0;
    int unlisted_found = 0;
    QString unlisted_name_1, unlisted_name_2, unlisted_name_3;
    int unlisted_more = 0;
    int unreadable_library_count = 0;
    QString unreadable_library_1, unreadable_library_2, unreadable_library_3;
    int unreadable_library_more = 0;
};

QString mc_join_names(int count, const QString& a, const QString& b, const QString& c, int more);
QString mc_unlisted_names(const McState& s);
QString mc_installed_count(const McState& s);
QString mc_checked_when(const McState& s);
QString mc_found_unlisted_mods(const McState& s);
QString mc_mod_check_summary(const McState& s);

class Mc : public CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int check_phase MEMBER check_phase_ NOTIFY check_phase_changed)
    Q_PROPERTY(int libraries_reading MEMBER libraries_reading_ NOTIFY libraries_reading_changed)
    Q_PROPERTY(int check_day MEMBER check_day_ NOTIFY check_day_changed)
    Q_PROPERTY(QString check_date_text MEMBER check_date_text_ NOTIFY check_date_text_changed)
    Q_PROPERTY(QString check_time_text MEMBER check_time_text_ NOTIFY check_time_text_changed)
    Q_PROPERTY(int installed_count MEMBER installed_count_ NOTIFY installed_count_changed)
    Q_PROPERTY(int unlisted_found MEMBER unlisted_found_ NOTIFY unlisted_found_changed)
    Q_PROPERTY(QString unlisted_name_1 MEMBER unlisted_name_1_ NOTIFY unlisted_name_1_changed)
    Q_PROPERTY(QString unlisted_name_2 MEMBER unlisted_name_2_ NOTIFY unlisted_name_2_changed)
    Q_PROPERTY(QString unlisted_name_3 MEMBER unlisted_name_3_ NOTIFY unlisted_name_3_changed)
    Q_PROPERTY(int unlisted_more MEMBER unlisted_more_ NOTIFY unlisted_more_changed)
    Q_PROPERTY(int unreadable_library_count MEMBER unreadable_library_count_ NOTIFY
                   unreadable_library_count_changed)
    Q_PROPERTY(QString unreadable_library_1 MEMBER unreadable_library_1_ NOTIFY
                   unreadable_library_1_changed)
    Q_PROPERTY(QString unreadable_library_2 MEMBER unreadable_library_2_ NOTIFY
                   unreadable_library_2_changed)
    Q_PROPERTY(QString unreadable_library_3 MEMBER unreadable_library_3_ NOTIFY
                   unreadable_library_3_changed)
    Q_PROPERTY(int unreadable_library_more MEMBER unreadable_library_more_ NOTIFY
                   unreadable_library_more_changed)

public:
    explicit Mc(QQmlEngine* engine) : CatalogueBase(engine) {}
    static Mc* create(QQmlEngine* engine, QJSEngine*) { return new Mc(engine); }

    Q_INVOKABLE QString mc_mod_check_summary() const;
    Q_INVOKABLE QString mc_found_unlisted_mods() const;
    Q_INVOKABLE QString mc_checked_when() const;
    Q_INVOKABLE QString mc_installed_count() const;
    Q_INVOKABLE QString mc_unlisted_names() const;
    Q_INVOKABLE QString mc_join_names(int count, const QString& a, const QString& b,
                                      const QString& c, int more) const;

signals:
    void check_phase_changed();
    void libraries_reading_changed();
    void check_day_changed();
    void check_date_text_changed();
    void check_time_text_changed();
    void installed_count_changed();
    void unlisted_found_changed();
    void unlisted_name_1_changed();
    void unlisted_name_2_changed();
    void unlisted_name_3_changed();
    void unlisted_more_changed();
    void unreadable_library_count_changed();
    void unreadable_library_1_changed();
    void unreadable_library_2_changed();
    void unreadable_library_3_changed();
    void unreadable_library_more_changed();

    // Callbacks that the bridge connects to the installed-mods check service.
    void check_now();
    void look_for_steam();
    void get_steam();

private:
    // The properties, read so that the calling binding follows them.
    McState tracked_state() const;

    int check_phase_ = 0;
    int libraries_reading_ = 0;
    int check_day_ = 0;
    QString check_date_text_;
    QString check_time_text_;
    int installed_count_ = 0;
    int unlisted_found_ = 0;
    QString unlisted_name_1_, unlisted_name_2_, unlisted_name_3_;
    int unlisted_more_ = 0;
    int unreadable_library_count_ = 0;
    QString unreadable_library_1_, unreadable_library_2_, unreadable_library_3_;
    int unreadable_library_more_ = 0;
};

} // namespace tarnik::ui
