#pragma once
// What the Discover listing editor decides: its card and form widths at a
// window width, its title, subtitle and foot note by mode, the one step
// still keeping a listing from being sent, the send button's label, the
// failure notice's words, the Check button, the kinds offered, the group a
// press chooses, and its texts against their limits. Each name or number is
// filled in once, after translation.

#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The most each text of a listing holds, in Unicode scalar values; the
// service refuses longer ones again.
inline constexpr int listing_name_limit = 100;
inline constexpr int listing_map_limit = 64;
inline constexpr int listing_link_limit = 512;
inline constexpr int listing_about_limit = 4000;
inline constexpr int listing_group_name_limit = 200;

// The card: the window's width less 40, at most 680; the form inside it at
// least 50; the label column 140 up to a 1100 px window, 160 past it.
double listing_card_width(double window_width);
double listing_form_width(double window_width);
bool listing_narrow(double window_width);
int listing_label_width(bool narrow);

QString listing_title(bool is_new);
QString listing_subtitle(bool is_new, const QString& signed_in_name, const QString& saved_name);
QString listing_footer_note(bool is_new);

// The first step still missing ('' when the listing can be sent).
QString listing_missing_step(bool is_new, DiscoverLookup check, bool name_from_server,
                             const QString& name, bool wipe_invalid, bool reboot_invalid,
                             const QString& about);
bool listing_can_send(const QString& missing_step, bool busy);
QString listing_send_label(bool busy, DiscoverSubmit outcome, bool is_new);

// The notice at the top of the form: shown for a submit the directory
// refused or didn't answer, or one the program couldn't send.
bool listing_notice_shows(DiscoverSubmit outcome);
QString listing_notice_title();
QString listing_notice_body(DiscoverSubmit outcome, const QString& text);

QString listing_check_label(DiscoverLookup check);
bool listing_check_enabled(DiscoverLookup check, const QString& address);

QString listing_kind_label(ListingKind kind);
QStringList listing_kind_labels();
// Pressing the group already chosen clears the choice.
int listing_group_choice(int pressed, int current);

QString listing_wipe_message(const QString& date_format_hint);
QString listing_reboot_words(const QString& timezone_label);
// "{} / {}" in scalar values, and whether the text is past its limit.
QString listing_text_count(const QString& text, int limit);
bool listing_text_too_long(const QString& text, int limit);

class ListingEditorRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int name_limit READ name_limit CONSTANT)
    Q_PROPERTY(int map_limit READ map_limit CONSTANT)
    Q_PROPERTY(int link_limit READ link_limit CONSTANT)
    Q_PROPERTY(int about_limit READ about_limit CONSTANT)
    Q_PROPERTY(int group_name_limit READ group_name_limit CONSTANT)

public:
    explicit ListingEditorRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static ListingEditorRules* create(QQmlEngine* engine, QJSEngine*) {
        return new ListingEditorRules(engine);
    }

    int name_limit() const { return listing_name_limit; }
    int map_limit() const { return listing_map_limit; }
    int link_limit() const { return listing_link_limit; }
    int about_limit() const { return listing_about_limit; }
    int group_name_limit() const { return listing_group_name_limit; }

    Q_INVOKABLE double card_width(double window_width) const;
    Q_INVOKABLE double form_width(double window_width) const;
    Q_INVOKABLE bool narrow(double window_width) const;
    Q_INVOKABLE int label_width(bool narrow) const;
    Q_INVOKABLE QString title(bool is_new) const;
    Q_INVOKABLE QString subtitle(bool is_new, const QString& signed_in_name,
                                 const QString& saved_name) const;
    Q_INVOKABLE QString footer_note(bool is_new) const;
    Q_INVOKABLE QString missing_step(bool is_new,
                                     tarnik::ui::discover_lookup_enum::DiscoverLookup check,
                                     bool name_from_server, const QString& name, bool wipe_invalid,
                                     bool reboot_invalid, const QString& about) const;
    Q_INVOKABLE bool can_send(const QString& missing_step, bool busy) const;
    Q_INVOKABLE QString send_label(bool busy,
                                   tarnik::ui::discover_submit_enum::DiscoverSubmit outcome,
                                   bool is_new) const;
    Q_INVOKABLE bool notice_shows(tarnik::ui::discover_submit_enum::DiscoverSubmit outcome) const;
    Q_INVOKABLE QString notice_title() const;
    Q_INVOKABLE QString notice_body(tarnik::ui::discover_submit_enum::DiscoverSubmit outcome,
                                    const QString& text) const;
    Q_INVOKABLE QString check_label(tarnik::ui::discover_lookup_enum::DiscoverLookup check) const;
    Q_INVOKABLE bool check_enabled(tarnik::ui::discover_lookup_enum::DiscoverLookup check,
                                   const QString& address) const;
    Q_INVOKABLE QStringList kind_labels() const;
    Q_INVOKABLE int group_choice(int pressed, int current) const;
    Q_INVOKABLE QString wipe_message(const QString& date_format_hint) const;
    Q_INVOKABLE QString reboot_words(const QString& timezone_label) const;
    Q_INVOKABLE QString text_count(const QString& text, int limit) const;
    Q_INVOKABLE bool text_too_long(const QString& text, int limit) const;
};

} // namespace tarnik::ui
