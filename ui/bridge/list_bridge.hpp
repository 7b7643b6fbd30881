#pragma once
// ListBridge: the Servers screen's saved-server list as the list service
// publishes it (the rows, the selection, the sort and the filters, the
// refresh and launch state), the few values the screen keeps for itself
// (the open popup menu, the narrow window's details drawer, the table's
// scroll position, the search text), and the screen's callbacks, each of
// which sends one command to the list service.
//
// The list service's posts reach it through the setters named post_<name>;
// QML reads those values and can't write them. The screen writes its own
// values directly (`ListBridge.open_menu = ListMenu.Sort`). The callbacks
// keep the names the screens know them by (`set_hide_full` asks the list
// service to hide full servers; `post_hide_full` is the post that shows it
// did).

#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

// What the Servers screen's callbacks do: the bridge sends each as one
// list command. Row numbers are positions among the rows last published.
class ListActions {
public:
    virtual ~ListActions() = default;
    virtual void search_servers(const QString& text) = 0;
    virtual void set_group_filter(int group_id) = 0;
    virtual void clear_filters() = 0;
    virtual void refresh_all() = 0;
    virtual void cancel_launch() = 0;
    virtual void select_server(int row) = 0;
    virtual void server_double_clicked(int row) = 0;
    virtual void server_middle_clicked(int row) = 0;
    virtual void move_server(int from_row, int to_row) = 0;
    virtual void toggle_type(TypeChoice chip) = 0;
    virtual void set_hide_full(bool on) = 0;
    virtual void set_hide_password(bool on) = 0;
    virtual void set_map_filter(const QString& map) = 0;
    virtual void set_perspective(Perspective perspective) = 0;
    virtual void set_max_ping(int ms) = 0;
    virtual void set_cards_view(bool on) = 0;
    virtual void sort_by_column(SortOrder order) = 0;
    virtual void launch_server(int row) = 0;
    virtual void show_mod_list(int row) = 0;
    // Every row action but Launch and Copy address, which the screen
    // carries out itself.
    virtual void row_action(RowAction action, int row) = 0;
    virtual void move_selection(int steps) = 0;
    virtual void move_selected(bool up) = 0;
};

class ListBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The saved servers the types, filters and search leave, in display
    // order (roles: the ServerRowView fields, and `record`).
    Q_PROPERTY(tarnik::ui::RecordModel* server_rows READ server_rows_model CONSTANT)
    // The selected saved server, visible or not; kept while none is selected.
    TARNIK_POSTED(tarnik::ui::ServerRow, selected_row)
    TARNIK_POSTED(bool, has_selected_row, false)
    // Its place among the shown rows; -1 when none is selected or shown.
    TARNIK_POSTED(int, selected_position, -1)
    // Saved servers before any filter.
    TARNIK_POSTED(int, saved_count, 0)
    // Some filter or a search is in force.
    TARNIK_POSTED(bool, filter_active, false)
    TARNIK_POSTED(tarnik::ui::sort_order_enum::SortOrder, sort_order,
                  tarnik::ui::sort_order_enum::SortOrder::Name)
    TARNIK_POSTED(bool, sort_descending, false)
    TARNIK_POSTED(bool, cards_view, false)
    // Seven flags in TypeChoice order; All is on while no other chip is.
    TARNIK_POSTED(QList<bool>, type_chips, {true, false, false, false, false, false, false})
    TARNIK_POSTED(bool, hide_full, false)
    TARNIK_POSTED(bool, hide_passworded, false)
    // The map the list is narrowed to; empty for any map.
    TARNIK_POSTED(QString, map_filter)
    // The maps the saved servers reported, as the map filter offers them.
    TARNIK_POSTED(QStringList, filter_maps)
    TARNIK_POSTED(tarnik::ui::perspective_enum::Perspective, perspective_filter,
                  tarnik::ui::perspective_enum::Perspective::Any)
    // "Ping under {} ms"; 0 when off.
    TARNIK_POSTED(int, max_ping, 0)
    // The group the list is narrowed to; -1 for all groups.
    TARNIK_POSTED(int, group_filter, -1)
    TARNIK_POSTED(QString, group_filter_name)
    // The selected server's last answer: the weekday (0 Monday), the time
    // of day ("HH:MM") and the whole days since; -1 days when none.
    TARNIK_POSTED(int, last_answer_weekday, 0)
    TARNIK_POSTED(QString, last_answer_time)
    TARNIK_POSTED(int, last_answer_days, -1)
    // The selected server's Discover facts: it has a website, it has a
    // Discord, its listing is the user's own.
    TARNIK_POSTED(bool, selection_flag_1, false)
    TARNIK_POSTED(bool, selection_flag_2, false)
    TARNIK_POSTED(bool, selection_flag_3, false)
    // The selected server's mods, and how many still need a download
    // (negative while that is being checked).
    TARNIK_POSTED(QStringList, selected_mod_names)
    TARNIK_POSTED(int, mods_to_download, -1)
    // Servers a running refresh still asks; 0 when none.
    TARNIK_POSTED(int, checking_count, 0)
    // The interface-clock second at which the next automatic refresh is due.
    TARNIK_POSTED(int, refresh_seconds, 0)
    // A text of the list screen set by the list service.
    TARNIK_POSTED(QString, list_text)
    // The saved servers haven't arrived yet.
    TARNIK_POSTED(bool, loading, true)
    // Why the saved servers couldn't be read; shown in place of the loading
    // line.
    TARNIK_POSTED(QString, load_message)
    // Why Tarnik 3's data couldn't be brought over at this start; empty
    // otherwise. The list works as usual beside it.
    TARNIK_POSTED(QString, takeover_notice)
    Q_PROPERTY(tarnik::ui::RecordModel* server_groups READ server_groups_model CONSTANT)
    // The running launch, a task of kind Launch or OfflineLaunch whose step
    // is its LaunchPhase and whose reason is how it ended (a LaunchEnd).
    TARNIK_POSTED(tarnik::ui::Task, launch_status)
    // The selected server's action menu, shared by the row menu and the
    // details inspector (roles: action, icon, label, shortcut, hint, danger,
    // enabled); follows the selection flags.
    Q_PROPERTY(tarnik::ui::RecordModel* row_actions READ row_actions_model CONSTANT)

    // Derived from the above.
    Q_PROPERTY(int shown_count READ shown_count NOTIFY list_state_changed)
    Q_PROPERTY(bool no_saved_servers READ no_saved_servers NOTIFY list_state_changed)
    Q_PROPERTY(bool nothing_shown READ nothing_shown NOTIFY list_state_changed)

    // The screen's own values.
    TARNIK_PROPERTY(QString, search_text)
    TARNIK_PROPERTY(tarnik::ui::list_menu_enum::ListMenu, open_menu,
                    tarnik::ui::list_menu_enum::ListMenu::None)
    // The popup's top-left corner in window coordinates, and the row the
    // row menu belongs to.
    TARNIK_PROPERTY(double, menu_x, 0)
    TARNIK_PROPERTY(double, menu_y, 0)
    TARNIK_PROPERTY(int, menu_row, -1)
    // The narrow window shows the selected server's details over the list.
    TARNIK_PROPERTY(bool, details_open, false)
    // The table's scroll position: 0 at the top, negative when scrolled down.
    TARNIK_PROPERTY(double, list_scroll_y, 0)

public:
    explicit ListBridge(QObject* parent = nullptr);
    ~ListBridge() override;

    // Sends the callbacks to `actions`; without any they do nothing.
    void set_actions(std::shared_ptr<ListActions> actions);

    ServerRowModel& server_rows() { return *server_rows_; }
    GroupModel& server_groups() { return *server_groups_; }
    RecordModel* server_rows_model() const { return server_rows_; }
    RecordModel* server_groups_model() const { return server_groups_; }
    RecordModel* row_actions_model() const { return row_actions_; }
    const RowActionModel& row_actions() const { return *row_actions_; }

    int shown_count() const { return server_rows_->count(); }
    bool no_saved_servers() const { return !loading() && saved_count() == 0; }
    bool nothing_shown() const { return !loading() && saved_count() > 0 && shown_count() == 0; }

    // The list's callbacks.
    Q_INVOKABLE void search_servers(const QString& text);
    Q_INVOKABLE void set_group_filter(int group_id);
    Q_INVOKABLE void clear_filters();
    Q_INVOKABLE void refresh_all();
    Q_INVOKABLE void cancel_launch();
    Q_INVOKABLE void select_server(int row);
    Q_INVOKABLE void server_double_clicked(int row);
    Q_INVOKABLE void server_middle_clicked(int row);
    Q_INVOKABLE void move_server(int from_row, int to_row);
    Q_INVOKABLE void toggle_type(tarnik::ui::type_choice_enum::TypeChoice chip);
    Q_INVOKABLE void set_hide_full(bool on);
    Q_INVOKABLE void set_hide_password(bool on);
    Q_INVOKABLE void set_map_filter(const QString& map);
    Q_INVOKABLE void set_perspective(tarnik::ui::perspective_enum::Perspective perspective);
    Q_INVOKABLE void set_max_ping(int ms);
    Q_INVOKABLE void set_cards_view(bool on);
    Q_INVOKABLE void sort_by_column(tarnik::ui::sort_order_enum::SortOrder order);
    Q_INVOKABLE void launch_server(int row);
    Q_INVOKABLE void show_mod_list(int row);
    Q_INVOKABLE void move_selection(int steps);
    Q_INVOKABLE void move_selected(bool up);
    // One entry of the action menu for `row`: Launch launches it, Copy
    // address puts its address on the clipboard, every other entry goes to
    // the list service.
    Q_INVOKABLE void row_action(tarnik::ui::row_action_enum::RowAction action, int row);
    // Opens the row menu of `row` at (x, y) in window coordinates and asks
    // for that row's selection; the menu acts on `row` whatever the
    // selection does meanwhile.
    Q_INVOKABLE void open_row_menu(int row, double x, double y);
    // Opens `menu` under a button whose corner is at (x, y), or closes it
    // when it is the one open.
    Q_INVOKABLE void toggle_menu(tarnik::ui::list_menu_enum::ListMenu menu, double x, double y);

signals:
    void list_state_changed();

private:
    void rebuild_row_actions();

    ServerRowModel* server_rows_;
    GroupModel* server_groups_;
    RowActionModel* row_actions_;
    std::shared_ptr<ListActions> actions_;
};

// The twelve entries of a saved server's action menu, in RowAction order:
// Website and Discord can be chosen only when its Discover listing gives
// them, and Discover listing edits the user's own listing or offers to add
// one.
std::vector<RowActionView> saved_server_row_actions(bool has_website, bool has_discord,
                                                    bool own_listing);

} // namespace tarnik::ui
