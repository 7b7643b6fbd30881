#pragma once
// The decisions of the Discover listing's details and of what the page says
// around its list: the selected listing as one `discoverInspectorView`
// (state words, the address line's tail, the primary button, the facts,
// the not-responding notice, the listed remark, the chosen address-change
// chip), the footer's status line as one `discoverStatusLine`, the panel
// that stands in for the list as one `discoverStatesPanel`, and the About
// text as a document that shows no HTML and fetches nothing. DInspector,
// DiscoverStatusLine and DiscoverStatesPanel only draw them.

#include "ui/bridge/discover_values.hpp"
#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QColor>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace tarnik::ui {

class DiscoverInspectorView {
    Q_GADGET
    QML_VALUE_TYPE(discoverInspectorView)
    Q_PROPERTY(QString state_word MEMBER state_word)
    // "· checked {}" after the state word; empty unless the listing was checked.
    Q_PROPERTY(QString remark MEMBER remark)
    Q_PROPERTY(QString not_responding_text MEMBER not_responding_text)
    Q_PROPERTY(QString map_text MEMBER map_text)
    // After the address: country, DLC and password, each after " · ".
    Q_PROPERTY(QString tail MEMBER tail)
    Q_PROPERTY(QString primary_text MEMBER primary_text)
    Q_PROPERTY(QString primary_icon MEMBER primary_icon)
    // A saved server that doesn't answer: the button drawn outlined.
    Q_PROPERTY(bool primary_quiet MEMBER primary_quiet)
    Q_PROPERTY(bool notice MEMBER notice)
    Q_PROPERTY(QString notice_body MEMBER notice_body)
    Q_PROPERTY(QString players MEMBER players)
    Q_PROPERTY(bool players_dim MEMBER players_dim)
    Q_PROPERTY(bool players_mono MEMBER players_mono)
    Q_PROPERTY(QString ping MEMBER ping)
    Q_PROPERTY(bool ping_dim MEMBER ping_dim)
    // "12 · ", then "all installed" (green) or "{} installed".
    Q_PROPERTY(QString mods_count MEMBER mods_count)
    Q_PROPERTY(QString mods_installed MEMBER mods_installed)
    Q_PROPERTY(bool mods_all MEMBER mods_all)
    Q_PROPERTY(QString wiped MEMBER wiped)
    Q_PROPERTY(bool wiped_dim MEMBER wiped_dim)
    Q_PROPERTY(QString reboot MEMBER reboot)
    Q_PROPERTY(bool reboot_dim MEMBER reboot_dim)
    Q_PROPERTY(QString language MEMBER language)
    Q_PROPERTY(QString group MEMBER group)
    Q_PROPERTY(bool group_dim MEMBER group_dim)
    Q_PROPERTY(QString lists MEMBER lists)
    Q_PROPERTY(bool lists_dim MEMBER lists_dim)
    // A saved server follows the listing: the Follow/Ask/Off chips, and the
    // one chosen (0 to 2; -1 marks none).
    Q_PROPERTY(bool chooser MEMBER chooser)
    Q_PROPERTY(int chosen_chip MEMBER chosen_chip)
    // " · from Discover, listed {}"; empty while the date isn't known.
    Q_PROPERTY(QString listed_remark MEMBER listed_remark)

public:
    QString state_word;
    QString remark;
    QString not_responding_text;
    QString map_text;
    QString tail;
    QString primary_text;
    QString primary_icon;
    bool primary_quiet = false;
    bool notice = false;
    QString notice_body;
    QString players;
    bool players_dim = false;
    bool players_mono = false;
    QString ping;
    bool ping_dim = false;
    QString mods_count;
    QString mods_installed;
    bool mods_all = false;
    QString wiped;
    bool wiped_dim = false;
    QString reboot;
    bool reboot_dim = false;
    QString language;
    QString group;
    bool group_dim = false;
    QString lists;
    bool lists_dim = false;
    bool chooser = false;
    int chosen_chip = -1;
    QString listed_remark;
};

DiscoverInspectorView discover_inspector_view(const DiscoverListing& listing);

// What the footer says of where the list comes from, element by element in
// the order they stand; each text is empty while its element is absent.
struct DiscoverStatusFacts {
    DiscoverFetchStatus fetch_status = DiscoverFetchStatus::NotFetched;
    bool unreachable = false;
    int failed_for_s = 0;
    int next_fetch_s = 0;
    int list_age_s = -1;
    bool fetching = false;
    int answering = 0;
    int asked = 0;
    bool wide = false;
    QString host;
};

class DiscoverStatusLine {
    Q_GADGET
    QML_VALUE_TYPE(discoverStatusLine)
    // The first fetch runs: "Fetching the list from {host}…".
    Q_PROPERTY(QString first_fetch MEMBER first_fetch)
    Q_PROPERTY(QString never MEMBER never)
    // The directory didn't answer, and when the next try comes.
    Q_PROPERTY(QString failed MEMBER failed)
    Q_PROPERTY(QString retry_in MEMBER retry_in)
    // The saved copy shows.
    Q_PROPERTY(QString saved_copy MEMBER saved_copy)
    // "{} of {} answering", with the refresh icon while the list is live.
    Q_PROPERTY(QString answering MEMBER answering)
    Q_PROPERTY(bool answering_icon MEMBER answering_icon)
    // The live list's freshness: "List fetched" (or "Fetching the list…"),
    // its age, and when the next fetch comes.
    Q_PROPERTY(QString fresh MEMBER fresh)
    Q_PROPERTY(QString fresh_age MEMBER fresh_age)
    Q_PROPERTY(QString next_in MEMBER next_in)

public:
    QString first_fetch;
    QString never;
    QString failed;
    QString retry_in;
    QString saved_copy;
    QString answering;
    bool answering_icon = false;
    QString fresh;
    QString fresh_age;
    QString next_in;
};

DiscoverStatusLine discover_status_line(const DiscoverStatusFacts& facts);

// The panel in the list's place: no list yet, or nothing of it shown.
class DiscoverStatesPanel {
    Q_GADGET
    QML_VALUE_TYPE(discoverStatesPanel)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString body MEMBER body)
    // The first fetch's bar.
    Q_PROPERTY(bool bar MEMBER bar)
    Q_PROPERTY(bool cancel MEMBER cancel)
    // "Fetch the list" or "Try again"; empty while there is no such button.
    Q_PROPERTY(QString fetch_text MEMBER fetch_text)
    Q_PROPERTY(bool servers MEMBER servers)
    Q_PROPERTY(bool clear MEMBER clear)

public:
    QString icon;
    QString title;
    QString body;
    bool bar = false;
    bool cancel = false;
    QString fetch_text;
    bool servers = false;
    bool clear = false;
};

DiscoverStatesPanel discover_states_panel(DiscoverFetchStatus status, bool no_rows,
                                          const QString& search_text, const QString& host);

// Fills `doc` with the About's Markdown, taking no raw HTML and keeping no
// image, so that drawing it fetches nothing; its links in `link_colour`.
void discover_fill_about(QTextDocument& doc, const QString& markdown, const QColor& link_colour);
// The same document as HTML, for the tests and the benchmark.
QString discover_about_html(const QString& markdown);
// An About link opens only when it is an absolute http or https address
// with a host and no control character.
bool discover_about_link_opens(const QString& target);

class DiscoverInspectorRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DiscoverInspectorRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static DiscoverInspectorRules* create(QQmlEngine* engine, QJSEngine*) {
        return new DiscoverInspectorRules(engine);
    }

    Q_INVOKABLE tarnik::ui::DiscoverInspectorView
    view(const tarnik::ui::DiscoverListing& listing) const {
        depend_on_language();
        return discover_inspector_view(listing);
    }

    Q_INVOKABLE tarnik::ui::DiscoverStatusLine
    status_line(tarnik::ui::discover_fetch_status_enum::DiscoverFetchStatus fetch_status,
                bool unreachable, int failed_for_s, int next_fetch_s, int list_age_s, bool fetching,
                int answering, int asked, bool wide, const QString& host) const {
        depend_on_language();
        return discover_status_line({fetch_status, unreachable, failed_for_s, next_fetch_s,
                                     list_age_s, fetching, answering, asked, wide, host});
    }

    Q_INVOKABLE tarnik::ui::DiscoverStatesPanel
    panel(tarnik::ui::discover_fetch_status_enum::DiscoverFetchStatus fetch_status, bool no_rows,
          const QString& search_text, const QString& host) const {
        depend_on_language();
        return discover_states_panel(fetch_status, no_rows, search_text, host);
    }

    // Fills a text element of the About (its textDocument) straight from
    // the Markdown, one piece of it (discover_about_pieces): no HTML made and
    // read back. Gives the space its first block keeps above it, which a
    // document leaves out at its top: a piece after another stands that far
    // below it, as the block would in the whole About.
    Q_INVOKABLE double show_about(QQuickTextDocument* target, const QString& markdown,
                                  const QColor& link_colour) const;
};

} // namespace tarnik::ui
