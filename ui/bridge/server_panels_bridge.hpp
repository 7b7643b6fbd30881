#pragma once
// ServerPanelsBridge: the panels that open over the Servers page. The window
// opens the add and import entries itself; the list service posts every
// other transition and what each panel shows, and the panels' buttons answer
// it.

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tarnik::ui {

// The panels' answers, each sent to the list service.
class ServerPanelsActions {
public:
    virtual ~ServerPanelsActions() = default;
    virtual void close_server_panel() = 0;
    virtual void look_up_address(const QString& address) = 0;
    virtual void pick_found_server(int index) = 0;
    virtual void look_up_again() = 0;
    virtual void show_saved_server() = 0;
    virtual void import_text(const QString& text) = 0;
    virtual void choose_server_import_file() = 0;
    virtual void share_answer(bool with_password) = 0;
    virtual void confirm_remove() = 0;
    // The summary's choice with the password typed in it and "Remember it".
    virtual void summary_choice(SummaryAnswer choice, const QString& password, bool remember) = 0;
    virtual void open_finding_link(int index) = 0;
};

class ServerPanelsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The panel on show; setting another replaces it.
    TARNIK_PROPERTY(tarnik::ui::server_panel_enum::ServerPanel, open_panel,
                    tarnik::ui::server_panel_enum::ServerPanel::None)
    // The add panel's address field and the import panel's text field.
    TARNIK_PROPERTY(QString, add_address)
    TARNIK_PROPERTY(QString, import_text)
    // The name of the server the panel is about, and its second line.
    TARNIK_POSTED(QString, panel_title)
    TARNIK_POSTED(QString, panel_subtitle)
    // How the add panel was opened: from the import panel, or afresh.
    TARNIK_POSTED(tarnik::ui::add_view_enum::AddView, add_view,
                  tarnik::ui::add_view_enum::AddView::Entry)
    // The address being looked up.
    TARNIK_POSTED(QString, add_lookup_address)
    // The servers found at the address (FoundServerView roles) and the
    // selected one.
    Q_PROPERTY(tarnik::ui::RecordModel* add_found READ add_found_model CONSTANT)
    TARNIK_PROPERTY(int, add_pick, 0)
    // The saved server that already has this address and game port.
    TARNIK_POSTED(QString, saved_name)
    TARNIK_POSTED(QString, saved_address)
    // Above 0 when that server's query port was changed to it.
    TARNIK_POSTED(int, new_query_port, 0)
    // The share question is for a file (true) or a link (false).
    TARNIK_POSTED(bool, share_as_file, false)
    // The launch summary's rows (FindingView roles; `record` is the whole
    // row as a `finding`); each row's mods come from finding_items().
    Q_PROPERTY(tarnik::ui::RecordModel* findings READ findings_model CONSTANT)
    // What the primary button says and does.
    TARNIK_POSTED(tarnik::ui::summary_verdict_enum::SummaryVerdict, summary_action,
                  tarnik::ui::summary_verdict_enum::SummaryVerdict::Launch)
    TARNIK_POSTED(tarnik::ui::summary_note_enum::SummaryNote, summary_note,
                  tarnik::ui::summary_note_enum::SummaryNote::None)
    // The first row that stops the launch; -1 when none does.
    TARNIK_POSTED(int, summary_count, 0)
    // The row at summary_count, whose title says why the launch is stopped;
    // an empty finding when nothing stops it.
    TARNIK_POSTED(tarnik::ui::Finding, summary_blocker_finding)
    TARNIK_PROPERTY(QString, summary_password)
    TARNIK_PROPERTY(bool, summary_password_shown, false)
    TARNIK_PROPERTY(bool, remember_choice, false)
    // The mods a launch would go without (ModItemView roles).
    Q_PROPERTY(tarnik::ui::RecordModel* skip_mods READ skip_mods_model CONSTANT)
    TARNIK_POSTED(bool, skip_from_summary, false)
    // The result notice of a server action, and its detail.
    TARNIK_POSTED(tarnik::ui::outcome_kind_enum::OutcomeKind, outcome_kind,
                  tarnik::ui::outcome_kind_enum::OutcomeKind::None)
    TARNIK_POSTED(QString, outcome_text)

public:
    explicit ServerPanelsBridge(QObject* parent = nullptr);

    void set_actions(std::shared_ptr<ServerPanelsActions> actions);

    FoundServerModel& add_found() { return *add_found_; }
    ModItemModel& skip_mods() { return *skip_mods_; }
    RecordModel* add_found_model() const { return add_found_; }
    RecordModel* skip_mods_model() const { return skip_mods_; }
    FindingModel& findings() { return *findings_; }
    RecordModel* findings_model() const { return findings_; }

    // The summary's rows with their mods: each row's mods go to a model of
    // their own, kept for as long as the row's place exists, before the rows
    // change, so that a new row finds its mods when it is made.
    void post_findings(std::vector<FindingView> rows);
    // The mods of the summary's row `row` (a RecordModel of ModItemView
    // roles); an empty model for a row that doesn't exist. Given as a
    // QObject: Qt 6.4's compiled bindings take any other pointer a method
    // returns for a JavaScript value, which a RecordModel property refuses
    // (the row's mods then went unshown).
    Q_INVOKABLE QObject* finding_items(int row) const { return finding_items_model(row); }
    RecordModel* finding_items_model(int row) const;

    // The window's own openings: the add entry with an empty address, the
    // import entry with an empty text.
    Q_INVOKABLE void open_add_entry();
    Q_INVOKABLE void open_import_entry();

    Q_INVOKABLE void close_server_panel();
    Q_INVOKABLE void look_up_address(const QString& address);
    Q_INVOKABLE void pick_found_server(int index);
    Q_INVOKABLE void look_up_again();
    Q_INVOKABLE void show_saved_server();
    Q_INVOKABLE void import_server_text(const QString& text);
    Q_INVOKABLE void choose_server_import_file();
    // Switches from importing to adding by address: the window's own.
    Q_INVOKABLE void add_by_address();
    Q_INVOKABLE void share_answer(bool with_password);
    Q_INVOKABLE void confirm_remove();
    // Sends the choice with the typed password and "Remember it"; the
    // password stays only on the way to the skip panel and back.
    Q_INVOKABLE void summary_choice(tarnik::ui::summary_answer_enum::SummaryAnswer choice);
    Q_INVOKABLE void open_finding_link(int index);

private:
    FoundServerModel* add_found_;
    ModItemModel* skip_mods_;
    FindingModel* findings_;
    std::vector<ModItemModel*> finding_items_;
    ModItemModel* no_items_;
    std::shared_ptr<ServerPanelsActions> actions_;
};

} // namespace tarnik::ui
