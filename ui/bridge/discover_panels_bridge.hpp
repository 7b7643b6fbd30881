#pragma once
// DiscoverPanelsBridge: the panels that open over the Discover page (the
// server lists, the sign-in, the listing editor, the report, the moved
// server, the administrator's groups, blacklist and listing panels) and
// the add-to-list menu's rows. The Discover service posts their contents;
// each callback sends one panel action to that service, with the values
// of the properties its line names. The window shell reads `open_panel`.

#include "ui/bridge/discover_models.hpp"
#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace tarnik::ui {

class DiscoverPanelsBridge;

// What the Discover panels' callbacks do: each sends one panel action to
// the Discover service.
class DiscoverPanelsActions {
public:
    virtual ~DiscoverPanelsActions() = default;
    // False when the service can't take it any more (it has stopped).
    virtual bool close_panel() = 0;
    virtual void start_sign_in() = 0;
    virtual void sign_out_discover() = 0;
    virtual void follow_list(const QString& id_or_alias) = 0;
    virtual void unfollow_list(const QString& list_id) = 0;
    virtual void create_list(const QString& name) = 0;
    virtual void delete_list(const QString& list_id) = 0;
    virtual void copy_list_id(const QString& list_id) = 0;
    virtual void toggle_list_server(const QString& list_id) = 0;
    virtual void edit_listing(std::int64_t listing_id) = 0;
    virtual void add_listing() = 0;
    virtual void check_address(const QString& address) = 0;
    // The same check, asked for again to fill in the map.
    virtual void check_address_again(const QString& address) = 0;
    // The listing editor's form as the panel holds it.
    virtual void submit_listing(const DiscoverPanelsBridge& form) = 0;
    virtual void add_owner(const QString& steam_id_or_link) = 0;
    // The editor entry's id.
    virtual void remove_owner(std::int64_t entry_id) = 0;
    virtual void send_report(const QString& details, ReportReason reason) = 0;
    virtual void keep_my_address() = 0;
    virtual void use_new_address(AddressChanges choice) = 0;
    // None takes the listing out of its group.
    virtual void set_group(std::optional<std::int64_t> group_id) = 0;
    virtual void create_group(const QString& name) = 0;
    virtual void delete_group(std::int64_t group_id) = 0;
    virtual void remove_blacklist_entry(std::int64_t entry_id) = 0;
    virtual void confirm_blacklist(const QString& reason) = 0;
    virtual void confirm_delete_listing() = 0;
};

class DiscoverPanelsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The open panel (the service opens and closes them; QML only reads it).
    TARNIK_POSTED(tarnik::ui::discover_panel_enum::DiscoverPanel, open_panel,
                  tarnik::ui::discover_panel_enum::DiscoverPanel::None)
    // A request of the open panel is under way.
    TARNIK_POSTED(bool, panel_busy, false)
    // The message line of the groups, blacklist and administrator panels:
    // a request's failure, or empty.
    TARNIK_POSTED(QString, panel_message)

    // The sign-in panel.
    TARNIK_POSTED(tarnik::ui::discover_sign_in_enum::DiscoverSignIn, sign_in_state,
                  tarnik::ui::discover_sign_in_enum::DiscoverSignIn::Needed)
    TARNIK_POSTED(tarnik::ui::discover_sign_in_for_enum::DiscoverSignInFor, sign_in_for,
                  tarnik::ui::discover_sign_in_for_enum::DiscoverSignInFor::Listing)

    // The server lists: those followed and not the user's, the user's own
    // (roles: DiscoverItemView), the message of the last lists request, and
    // the follow and new-list fields.
    Q_PROPERTY(tarnik::ui::RecordModel* followed_lists READ followed_lists_model CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* own_lists READ own_lists_model CONSTANT)
    TARNIK_POSTED(QString, lists_notice)
    TARNIK_PROPERTY(QString, follow_text)
    TARNIK_PROPERTY(QString, new_list_name)
    TARNIK_PROPERTY(bool, new_list_open, false)
    // The add-to-list menu: the listing's name and a row per own list
    // (has_server where the list holds it).
    TARNIK_POSTED(QString, add_list_server)
    Q_PROPERTY(tarnik::ui::RecordModel* add_list_rows READ add_list_rows_model CONSTANT)

    // The listing editor. The fields are the panel's to edit; the service
    // fills them when the editor opens.
    // The listing's id (-1 for a new one, or one past 32 bits) and the
    // mode, which says it: a listing is edited or added.
    TARNIK_POSTED(int, listing_id, -1)
    TARNIK_POSTED(bool, listing_is_new, true)
    TARNIK_PROPERTY(QString, listing_address)
    TARNIK_PROPERTY(QString, listing_name)
    // The name as it was when the editor opened.
    TARNIK_POSTED(QString, saved_name)
    TARNIK_PROPERTY(QString, listing_map)
    TARNIK_PROPERTY(QString, wipe_date_text)
    TARNIK_PROPERTY(QString, reboot_time_text)
    TARNIK_PROPERTY(QString, reboot_interval_text)
    TARNIK_PROPERTY(QString, listing_website)
    TARNIK_PROPERTY(QString, listing_discord)
    TARNIK_PROPERTY(QString, listing_about)
    TARNIK_PROPERTY(int, kind_index, 0)
    TARNIK_PROPERTY(int, language_index, 0)
    TARNIK_PROPERTY(int, group_index, -1)
    TARNIK_PROPERTY(bool, listing_roleplay, false)
    TARNIK_PROPERTY(bool, listing_ai, false)
    // A group to make and put the listing in, instead of a chosen one.
    TARNIK_PROPERTY(bool, new_group, false)
    TARNIK_PROPERTY(QString, new_group_name)
    // List it under the name the address check found.
    TARNIK_PROPERTY(bool, name_from_server, false)
    TARNIK_POSTED(QStringList, languages)
    TARNIK_POSTED(QStringList, group_names)
    // The user's offset from UTC ("UTC+2") and the date order to type.
    TARNIK_POSTED(QString, timezone_label)
    TARNIK_POSTED(QString, date_format_hint)
    // The address check: its state, its status line, and the server found.
    TARNIK_POSTED(tarnik::ui::discover_lookup_enum::DiscoverLookup, address_check_state,
                  tarnik::ui::discover_lookup_enum::DiscoverLookup::NotChecked)
    TARNIK_POSTED(QString, address_check_text)
    TARNIK_POSTED(QString, found_name)
    TARNIK_POSTED(QString, found_map)
    // The last submit: what kept it from going, and the words.
    TARNIK_POSTED(tarnik::ui::discover_submit_enum::DiscoverSubmit, submit_state,
                  tarnik::ui::discover_submit_enum::DiscoverSubmit::None)
    TARNIK_POSTED(QString, submit_text)
    TARNIK_POSTED(bool, wipe_date_invalid, false)
    TARNIK_POSTED(bool, reboot_invalid, false)
    // Who may edit the listing (roles: DiscoverItemView; `marked` is the
    // user), the owner field, and its own message lines.
    Q_PROPERTY(tarnik::ui::RecordModel* owners READ owners_model CONSTANT)
    TARNIK_PROPERTY(QString, owner_input)
    TARNIK_POSTED(QString, owner_error)
    TARNIK_POSTED(QString, owners_message)

    // The report panel.
    TARNIK_POSTED(QString, report_listing_name)
    TARNIK_PROPERTY(int, report_reason, -1)
    TARNIK_PROPERTY(QString, report_details)
    TARNIK_POSTED(QString, report_error)
    // The report went through.
    TARNIK_POSTED(bool, report_sent, false)

    // The moved-server question. A query port is its decimal text, or empty.
    TARNIK_POSTED(QString, moved_server_name)
    TARNIK_POSTED(QString, moved_old_address)
    TARNIK_POSTED(QString, moved_old_query_port)
    TARNIK_POSTED(QString, moved_new_address)
    TARNIK_POSTED(QString, moved_new_query_port)
    // Seconds since the new address last answered; -1 unknown.
    TARNIK_POSTED(int, moved_last_answer_age, -1)
    TARNIK_PROPERTY(tarnik::ui::address_changes_enum::AddressChanges, moved_choice,
                    tarnik::ui::address_changes_enum::AddressChanges::Ask)

    // The administrator's panels: the groups (roles: DiscoverItemView) and
    // the groups panel's name field; the blacklist; what a new entry
    // blacklists with its reason field; the listing's mods.
    Q_PROPERTY(tarnik::ui::RecordModel* groups READ groups_model CONSTANT)
    TARNIK_PROPERTY(QString, group_name_input)
    Q_PROPERTY(tarnik::ui::RecordModel* blacklist_entries READ blacklist_entries_model CONSTANT)
    TARNIK_POSTED(tarnik::ui::discover_blacklist_kind_enum::DiscoverBlacklistKind, blacklist_kind,
                  tarnik::ui::discover_blacklist_kind_enum::DiscoverBlacklistKind::Address)
    TARNIK_POSTED(QString, blacklist_target)
    TARNIK_PROPERTY(QString, blacklist_reason)
    TARNIK_POSTED(bool, blacklist_added, false)
    TARNIK_POSTED(QStringList, listing_mods)
    // The name of the listing the administrator's panel acts on, kept from
    // its opening (the selection may move meanwhile).
    TARNIK_POSTED(QString, admin_listing_name)

public:
    explicit DiscoverPanelsBridge(QObject* parent = nullptr);
    ~DiscoverPanelsBridge() override;

    void set_actions(std::shared_ptr<DiscoverPanelsActions> actions) {
        actions_ = std::move(actions);
    }

    DiscoverItemModel& followed_lists() { return *followed_lists_; }
    DiscoverItemModel& own_lists() { return *own_lists_; }
    DiscoverItemModel& add_list_rows() { return *add_list_rows_; }
    DiscoverItemModel& owners() { return *owners_; }
    DiscoverItemModel& groups() { return *groups_; }
    DiscoverItemModel& blacklist_entries() { return *blacklist_entries_; }
    RecordModel* followed_lists_model() const { return followed_lists_; }
    RecordModel* own_lists_model() const { return own_lists_; }
    RecordModel* add_list_rows_model() const { return add_list_rows_; }
    RecordModel* owners_model() const { return owners_; }
    RecordModel* groups_model() const { return groups_; }
    RecordModel* blacklist_entries_model() const { return blacklist_entries_; }

    Q_INVOKABLE void close_panel();
    Q_INVOKABLE void start_sign_in();
    Q_INVOKABLE void sign_out_discover();
    Q_INVOKABLE void follow_list(const QString& id_or_alias);
    Q_INVOKABLE void unfollow_list(const QString& list_id);
    Q_INVOKABLE void create_list(const QString& name);
    Q_INVOKABLE void delete_list(const QString& list_id);
    Q_INVOKABLE void copy_list_id(const QString& list_id);
    Q_INVOKABLE void toggle_list_server(const QString& list_id);
    Q_INVOKABLE void edit_listing(qint64 listing_id);
    Q_INVOKABLE void add_listing();
    // With `listing_address`.
    Q_INVOKABLE void check_address();
    Q_INVOKABLE void check_address_again();
    // The user edited the address, the wipe date, or the reboot time or
    // interval: an earlier check no longer says anything of the address,
    // and an earlier reading no longer of the date or the times.
    Q_INVOKABLE void address_edited();
    Q_INVOKABLE void wipe_date_edited();
    Q_INVOKABLE void reboot_edited();
    // With the editor's fields.
    Q_INVOKABLE void submit_listing();
    Q_INVOKABLE void add_owner(const QString& steam_id_or_link);
    Q_INVOKABLE void remove_owner(qint64 entry_id);
    // With `report_details` and `report_reason`.
    Q_INVOKABLE void send_report();
    Q_INVOKABLE void keep_my_address();
    // With `moved_choice`.
    Q_INVOKABLE void use_new_address();
    Q_INVOKABLE void set_group(qint64 group_id);
    // Takes the selected listing out of its group.
    Q_INVOKABLE void clear_group();
    Q_INVOKABLE void create_group(const QString& name);
    Q_INVOKABLE void delete_group(qint64 group_id);
    Q_INVOKABLE void remove_blacklist_entry(qint64 entry_id);
    // With `blacklist_reason`.
    Q_INVOKABLE void confirm_blacklist();
    Q_INVOKABLE void confirm_delete_listing();

private:
    std::shared_ptr<DiscoverPanelsActions> actions_;
    DiscoverItemModel* followed_lists_;
    DiscoverItemModel* own_lists_;
    DiscoverItemModel* add_list_rows_;
    DiscoverItemModel* owners_;
    DiscoverItemModel* groups_;
    DiscoverItemModel* blacklist_entries_;
};

} // namespace tarnik::ui
