#pragma once
// SetupStateBridge: what the first-run setup service shows (the first-run
// flow's formats, name and PC check, the funding notice, the start of the
// tour) and the actions that reach it. The service writes through post_*;
// the screens write only their own values and call the actions.

#include "ui/bridge/row_list_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

// One line of the first-run PC check. `kind`, `state` and `steam_state`
// hold SetupStateBridge's CheckKind, CheckState and SteamCheck.
struct CheckLine {
    enum Role {
        Kind = Qt::UserRole + 1,
        State,
        SteamState,
        Value,
        Folder,
        Count,
        NameCount,
        ProfileCount
    };
    static QHash<int, QByteArray> role_names() {
        return {{Kind, "kind"},
                {State, "state"},
                {SteamState, "steam_state"},
                {Value, "value"},
                {Folder, "folder"},
                {Count, "count"},
                {NameCount, "name_count"},
                {ProfileCount, "profile_count"}};
    }
    QVariant value(int role) const {
        switch (role) {
        case Kind:
            return kind;
        case State:
            return state;
        case SteamState:
            return steam_state;
        case Value:
            return value_text;
        case Folder:
            return folder;
        case Count:
            return count;
        case NameCount:
            return name_count;
        case ProfileCount:
            return profile_count;
        default:
            return {};
        }
    }
    int kind = 0;
    int state = 0;
    int steam_state = 0;
    QString value_text;
    QString folder;
    int count = 0;
    int name_count = 0;
    int profile_count = 0;
    bool operator==(const CheckLine&) const = default;
};

class SetupStateActions {
public:
    virtual ~SetupStateActions() = default;
    virtual void set_date_format(int choice) = 0;
    virtual void run_pc_check() = 0;
    virtual void finish(const QString& player_name, int choice, bool show_tour) = 0;
    virtual void tour_ended() = 0;
    virtual void show_funding_notice() = 0;
    virtual void funding_notice_closed() = 0;
};

class SetupStateBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QAbstractItemModel* check_lines READ check_lines CONSTANT)

public:
    enum class CheckKind { Steam = 0, Dayz = 1, WorkshopMods = 2, EarlierSetup = 3 };
    Q_ENUM(CheckKind)
    enum class CheckState { Checking = 0, Found = 1, Missing = 2 };
    Q_ENUM(CheckState)
    enum class SteamCheck { NotRunning = 0, NobodySignedIn = 1, SignedIn = 2 };
    Q_ENUM(SteamCheck)
    // Where the first-run flow's end leads.
    enum class FinishChoice {
        Discover = 0,
        AddServer = 1,
        MyServers = 2,
        NeedsAttention = 3,
        Skip = 4
    };
    Q_ENUM(FinishChoice)

private:
    TARNIK_POSTED(bool, first_run_open, false)
    TARNIK_POSTED(QStringList, format_choices, QStringList())
    TARNIK_POSTED(int, chosen_format, 0)
    TARNIK_POSTED(QString, format_sample, QString())
    TARNIK_POSTED(QString, player_name, QString())
    TARNIK_POSTED(bool, name_taken_over, false)
    TARNIK_POSTED(int, other_name_count, 0)
    TARNIK_POSTED(bool, check_running, false)
    TARNIK_POSTED(bool, needs_attention, false)
    TARNIK_POSTED(bool, steam_missing, false)
    // The notice closes from the screen, which then calls
    // funding_notice_closed().
    TARNIK_PROPERTY(bool, funding_notice_open, false)

public:
    explicit SetupStateBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<SetupStateActions> actions) { actions_ = std::move(actions); }

    QAbstractItemModel* check_lines() { return &check_lines_; }
    RowListModel<CheckLine>& check_line_rows() { return check_lines_; }

    // Asks the window for the add-server panel with an empty address, and
    // for the tour from its first step.
    Q_SIGNAL void add_server_requested();
    Q_SIGNAL void tour_requested();

    Q_INVOKABLE void set_date_format(int choice) {
        if (actions_)
            actions_->set_date_format(choice);
    }
    Q_INVOKABLE void run_pc_check() {
        if (actions_)
            actions_->run_pc_check();
    }
    Q_INVOKABLE void finish(const QString& player_name,
                            tarnik::ui::SetupStateBridge::FinishChoice choice, bool show_tour) {
        if (actions_)
            actions_->finish(player_name, static_cast<int>(choice), show_tour);
    }
    Q_INVOKABLE void tour_ended() {
        if (actions_)
            actions_->tour_ended();
    }
    Q_INVOKABLE void show_funding_notice() {
        if (actions_)
            actions_->show_funding_notice();
    }
    Q_INVOKABLE void funding_notice_closed() {
        if (actions_)
            actions_->funding_notice_closed();
    }

private:
    std::shared_ptr<SetupStateActions> actions_;
    RowListModel<CheckLine> check_lines_;
};

} // namespace tarnik::ui
