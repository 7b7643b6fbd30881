#pragma once
// DiscoverBridge: the Discover screen's global. The Discover service posts
// its whole screen state into it at once (the shown listings, the selected
// listing, the view's choices, the counts, the fetch and sign-in state,
// the menus' choices); every callback sends one command to that service.
// The window shell closes its menus on a page change and shows its row
// menu.

#include "ui/bridge/discover_models.hpp"
#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

// What the Discover screen's callbacks do: each sends one command to the
// Discover service. Rows are positions among the rows last published.
class DiscoverActions {
public:
    virtual ~DiscoverActions() = default;
    // An entry of the row menu or the details, on the selected listing.
    virtual void listing_action(DiscoverListingAction action) = 0;
    // An administrator's entry, on the selected listing.
    virtual void admin_action(DiscoverAdminAction action) = 0;
    // Fetches the directory again now.
    virtual void refresh_clicked() = 0;
    // Stops the fetch under way.
    virtual void cancel_fetch() = 0;
    virtual void lists_clicked() = 0;
    virtual void groups_clicked() = 0;
    virtual void blacklist_clicked() = 0;
    virtual void search_changed(const QString& text) = 0;
    virtual void set_sort(DiscoverSort key) = 0;
    virtual void chip_chosen(TypeChoice chip) = 0;
    virtual void cards_chosen(bool cards) = 0;
    virtual void admin_mode_chosen(bool on) = 0;
    // A text filter's choice; '' turns it off.
    virtual void set_filter_choice(DiscoverTextFilter filter, const QString& value) = 0;
    // 0 or less turns the ping limit off.
    virtual void set_max_ping(int ms) = 0;
    virtual void set_filter_switch(DiscoverFlag flag, bool on) = 0;
    // The text filters, the ping limit and the switches off.
    virtual void clear_filters() = 0;
    // Those, the search and the chip.
    virtual void clear_search_and_filters() = 0;
    virtual void select_row(int row) = 0;
    virtual void move_selection(int step) = 0;
    virtual void clear_selection() = 0;
    // What the selected listing's saved server does when the listing moves.
    virtual void set_address_changes(AddressChanges policy) = 0;
    // Carried out by the window, not the service: the Servers page, and a
    // listing's web address in the desktop's browser.
    virtual void go_to_servers() = 0;
    virtual void open_discover_link(const QString& address) = 0;
    // A link of the selected listing's About.
    virtual void open_about_link(const QString& target) = 0;
};

class DiscoverBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The shown listings in shown order (roles: the DiscoverRowView fields
    // and `record`).
    Q_PROPERTY(tarnik::ui::RecordModel* rows READ rows_model CONSTANT)
    // The selected listing's place among the rows; -1 when none is selected.
    TARNIK_POSTED(int, selected_position, -1)
    // A listing is selected; its details stay while none is.
    TARNIK_POSTED(bool, has_selection, false)
    TARNIK_POSTED(tarnik::ui::DiscoverListing, selected_listing)
    // The search field's text: the field writes it as the user types; a
    // publish writes it only when the service's search differs.
    TARNIK_PROPERTY(QString, search_text)
    // A chip, the search, a text filter, the ping limit or a switch narrows.
    TARNIK_POSTED(bool, filters_active, false)
    // Every cached listing, and those whose last query answered.
    TARNIK_POSTED(int, listing_count, 0)
    TARNIK_POSTED(int, answering_count, 0)

    // The fetch: what can be shown, a fetch under way, the list's age (-1
    // never fetched), the seconds to the next automatic fetch, the saved
    // copy shown after a failed fetch, and how long ago that failed.
    TARNIK_POSTED(tarnik::ui::discover_fetch_status_enum::DiscoverFetchStatus, fetch_status,
                  tarnik::ui::discover_fetch_status_enum::DiscoverFetchStatus::NotFetched)
    TARNIK_POSTED(bool, fetching, false)
    TARNIK_POSTED(int, list_age_s, -1)
    TARNIK_POSTED(int, next_fetch_s, 0)
    TARNIK_POSTED(bool, unreachable, false)
    TARNIK_POSTED(int, failed_for_s, 0)

    // The view's choices.
    TARNIK_POSTED(tarnik::ui::discover_sort_enum::DiscoverSort, sort_key,
                  tarnik::ui::discover_sort_enum::DiscoverSort::Players)
    TARNIK_POSTED(bool, sort_descending, true)
    TARNIK_POSTED(bool, cards, false)
    // The one quick chip chosen, of the Servers screen's type chips.
    TARNIK_POSTED(tarnik::ui::type_choice_enum::TypeChoice, chip,
                  tarnik::ui::type_choice_enum::TypeChoice::All)
    TARNIK_POSTED(QString, language_filter)
    TARNIK_POSTED(QString, list_filter)
    TARNIK_POSTED(QString, group_filter)
    TARNIK_POSTED(QString, map_filter)
    // Milliseconds; 0 when there is no limit.
    TARNIK_POSTED(int, max_ping, 0)
    TARNIK_POSTED(bool, hide_full, false)
    TARNIK_POSTED(bool, hide_passworded, false)
    TARNIK_POSTED(bool, hide_down, false)
    TARNIK_POSTED(bool, ai_only, false)
    TARNIK_POSTED(bool, mine_only, false)
    // What the text filters offer: the cached listings' languages, the
    // labels of the user's lists, the groups and the maps.
    TARNIK_POSTED(QStringList, language_options)
    TARNIK_POSTED(QStringList, list_options)
    TARNIK_POSTED(QStringList, group_options)
    TARNIK_POSTED(QStringList, map_options)

    // The sign-in: a token is held; whom it names; the administrator right
    // and mode; the listings the user may edit (roles: DiscoverItemView).
    TARNIK_POSTED(bool, signed_in, false)
    TARNIK_POSTED(QString, signed_in_name)
    TARNIK_POSTED(bool, admin_allowed, false)
    TARNIK_POSTED(bool, admin_mode, false)
    Q_PROPERTY(tarnik::ui::RecordModel* my_listings READ my_listings_model CONSTANT)

    // The screen's own values.
    TARNIK_PROPERTY(tarnik::ui::discover_menu_enum::DiscoverMenu, open_menu,
                    tarnik::ui::discover_menu_enum::DiscoverMenu::None)
    // Where the open menu opens, in window coordinates. A negative menu_x
    // makes the filters, sort and your-listings menus stand at the screen's
    // own anchor (menu_anchor_x/y, which the screen keeps for them).
    TARNIK_PROPERTY(double, menu_x, 0)
    TARNIK_PROPERTY(double, menu_y, 0)
    TARNIK_PROPERTY(double, menu_anchor_x, 0)
    TARNIK_PROPERTY(double, menu_anchor_y, 0)
    // The row menu's entries (RowActionView roles): the eight every
    // listing has, then (edit_entry) "Edit listing" while the selected
    // listing may be edited, else nothing; and the administrator's five.
    // Each is made again from every selected listing posted.
    Q_PROPERTY(tarnik::ui::RecordModel* row_menu READ row_menu_model CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* edit_entry READ edit_entry_model CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* admin_menu READ admin_menu_model CONSTANT)
    // The row the row menu was opened on; -1 until one was.
    TARNIK_POSTED(int, menu_row, -1)
    // The narrow window's details over the list are open. Only the screen
    // writes it; it outlives the selection.
    TARNIK_PROPERTY(bool, details_open, false)
    // The host of the directory the program asks, for the words that name it.
    TARNIK_POSTED(QString, directory_host)

public:
    explicit DiscoverBridge(QObject* parent = nullptr);
    ~DiscoverBridge() override;

    void set_actions(std::shared_ptr<DiscoverActions> actions) { actions_ = std::move(actions); }

    DiscoverRowModel& rows() { return *rows_; }
    DiscoverItemModel& my_listings() { return *my_listings_; }
    RowActionModel& row_menu() { return *row_menu_; }
    RowActionModel& edit_entry() { return *edit_entry_; }
    RowActionModel& admin_menu() { return *admin_menu_; }
    RecordModel* rows_model() const { return rows_; }
    RecordModel* my_listings_model() const { return my_listings_; }
    RecordModel* row_menu_model() const { return row_menu_; }
    RecordModel* edit_entry_model() const { return edit_entry_; }
    RecordModel* admin_menu_model() const { return admin_menu_; }

    // A right press on a row: selects it, places the menu at (x, y) in
    // window coordinates and opens it, in that order.
    Q_INVOKABLE void open_row_menu(int row, double x, double y);
    Q_INVOKABLE void go_to_servers();
    Q_INVOKABLE void open_link(const QString& address);
    Q_INVOKABLE void open_about_link(const QString& target);

    Q_INVOKABLE void
    listing_action(tarnik::ui::discover_listing_action_enum::DiscoverListingAction action);
    Q_INVOKABLE void
    admin_action(tarnik::ui::discover_admin_action_enum::DiscoverAdminAction action);
    Q_INVOKABLE void refresh_clicked();
    Q_INVOKABLE void cancel_fetch();
    Q_INVOKABLE void lists_clicked();
    Q_INVOKABLE void groups_clicked();
    Q_INVOKABLE void blacklist_clicked();
    Q_INVOKABLE void search_changed(const QString& text);
    Q_INVOKABLE void set_sort(tarnik::ui::discover_sort_enum::DiscoverSort key);
    Q_INVOKABLE void chip_chosen(tarnik::ui::type_choice_enum::TypeChoice chip);
    Q_INVOKABLE void cards_chosen(bool cards);
    Q_INVOKABLE void admin_mode_chosen(bool on);
    Q_INVOKABLE void
    set_filter_choice(tarnik::ui::discover_text_filter_enum::DiscoverTextFilter filter,
                      const QString& value);
    Q_INVOKABLE void set_max_ping(int ms);
    Q_INVOKABLE void set_filter_switch(tarnik::ui::discover_flag_enum::DiscoverFlag flag, bool on);
    Q_INVOKABLE void clear_filters();
    Q_INVOKABLE void clear_search_and_filters();
    Q_INVOKABLE void select_row(int row);
    Q_INVOKABLE void move_selection(int step);
    Q_INVOKABLE void clear_selection();
    Q_INVOKABLE void set_address_changes(tarnik::ui::address_changes_enum::AddressChanges policy);

private:
    void rebuild_menus();

    std::shared_ptr<DiscoverActions> actions_;
    DiscoverRowModel* rows_;
    DiscoverItemModel* my_listings_;
    RowActionModel* row_menu_;
    RowActionModel* edit_entry_;
    RowActionModel* admin_menu_;
};

} // namespace tarnik::ui
