#pragma once
// ServerPanelsBridge: the panels that open over the Servers page. The window
// opens the add and import panels itself; the list service posts every other
// transition and what each panel shows, and the panels' buttons answer it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ServerPanelsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 none; 1-5 add, 6-7 import, 8 share, 9 remove, 10 edit, 11 launch
    // summary, 12 launch without some mods, 13 clear DayZ's caches.
    Q_PROPERTY(int open_panel MEMBER open_panel_ NOTIFY open_panel_changed)
    // The add panel's address field.
    Q_PROPERTY(QString add_address MEMBER add_address_ NOTIFY add_address_changed)
    // The import panel's text field.
    Q_PROPERTY(QString import_text MEMBER import_text_ NOTIFY import_text_changed)
    // The name of the server the panel is about, and its second line.
    Q_PROPERTY(QString panel_title MEMBER panel_title_ NOTIFY panel_title_changed)
    Q_PROPERTY(QString panel_subtitle MEMBER panel_subtitle_ NOTIFY panel_subtitle_changed)
    // 1 after switching from importing to adding by address.
    Q_PROPERTY(int add_view MEMBER add_view_ NOTIFY add_view_changed)
    // The address being looked up.
    Q_PROPERTY(
        QString add_lookup_address MEMBER add_lookup_address_ NOTIFY add_lookup_address_changed)
    // A RecordListModel of the servers found at the address, and the
    // selected one.
    Q_PROPERTY(QObject* add_found MEMBER add_found_ NOTIFY add_found_changed)
    Q_PROPERTY(int add_pick MEMBER add_pick_ NOTIFY add_pick_changed)
    // The saved server that already has this address and game port.
    Q_PROPERTY(QString saved_name MEMBER saved_name_ NOTIFY saved_name_changed)
    Q_PROPERTY(QString saved_address MEMBER saved_address_ NOTIFY saved_address_changed)
    // Above 0 when that server's query port was changed to it.
    Q_PROPERTY(int new_query_port MEMBER new_query_port_ NOTIFY new_query_port_changed)
    // The share question is for a file (true) or a link (false).
    Q_PROPERTY(bool share_as_file MEMBER share_as_file_ NOTIFY share_as_file_changed)
    // A RecordListModel of the summary's findings (subject, detail, items,
    // kind, severity, number, limit, queue).
    Q_PROPERTY(QObject* findings MEMBER findings_ NOTIFY findings_changed)
    // 1 "Launch anyway", 2 "Join the queue", 3 "Fix and launch", else "Launch".
    Q_PROPERTY(int summary_action MEMBER summary_action_ NOTIFY summary_action_changed)
    Q_PROPERTY(int summary_note MEMBER summary_note_ NOTIFY summary_note_changed)
    Q_PROPERTY(int summary_count MEMBER summary_count_ NOTIFY summary_count_changed)
    Q_PROPERTY(QString summary_password MEMBER summary_password_ NOTIFY summary_password_changed)
    Q_PROPERTY(bool summary_password_shown MEMBER summary_password_shown_ NOTIFY
                   summary_password_shown_changed)
    Q_PROPERTY(bool remember_choice MEMBER remember_choice_ NOTIFY remember_choice_changed)
    // A RecordListModel of the mods a launch would go without (name,
    // size_text, flag).
    Q_PROPERTY(QObject* skip_mods MEMBER skip_mods_ NOTIFY skip_mods_changed)
    Q_PROPERTY(bool skip_from_summary MEMBER skip_from_summary_ NOTIFY skip_from_summary_changed)
    // The result notice of a server action: its kind (0 none) and text.
    Q_PROPERTY(int outcome MEMBER outcome_ NOTIFY outcome_changed)
    Q_PROPERTY(QString outcome_text MEMBER outcome_text_ NOTIFY outcome_text_changed)

public:
    explicit ServerPanelsBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void open_panel_changed();
    void add_address_changed();
    void import_text_changed();
    void panel_title_changed();
    void panel_subtitle_changed();
    void add_view_changed();
    void add_lookup_address_changed();
    void add_found_changed();
    void add_pick_changed();
    void saved_name_changed();
    void saved_address_changed();
    void new_query_port_changed();
    void share_as_file_changed();
    void findings_changed();
    void summary_action_changed();
    void summary_note_changed();
    void summary_count_changed();
    void summary_password_changed();
    void summary_password_shown_changed();
    void remember_choice_changed();
    void skip_mods_changed();
    void skip_from_summary_changed();
    void outcome_changed();
    void outcome_text_changed();

    // Panel answers, each sent to the list service.
    void close_server_panel();
    void look_up_address(const QString& address);
    void pick_found_server(int index);
    void look_up_again();
    void show_saved_server();
    void import_server_text(const QString& text);
    void choose_server_import_file();
    void add_by_address();
    void share_answer(bool with_password);
    void confirm_remove();
    void summary_choice(int choice);
    void open_finding_link(int index);

private:
    int open_panel_ = 0;
    QString add_address_;
    QString import_text_;
    QString panel_title_;
    QString panel_subtitle_;
    int add_view_ = 0;
    QString add_lookup_address_;
    QObject* add_found_ = nullptr;
    int add_pick_ = 0;
    QString saved_name_;
    QString saved_address_;
    int new_query_port_ = 0;
    bool share_as_file_ = false;
    QObject* findings_ = nullptr;
    int summary_action_ = 0;
    int summary_note_ = 0;
    int summary_count_ = 0;
    QString summary_password_;
    bool summary_password_shown_ = false;
    bool remember_choice_ = false;
    QObject* skip_mods_ = nullptr;
    bool skip_from_summary_ = false;
    int outcome_ = 0;
    QString outcome_text_;
};

} // namespace tarnik::ui
