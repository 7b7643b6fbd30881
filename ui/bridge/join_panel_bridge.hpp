#pragma once
// JoinPanelBridge: the join-by-address panel. The window opens it with empty
// fields; the list service posts the lookup's states and the servers found,
// and the panel's buttons send the join, the pick, a retry or a cancel.

#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <memory>

namespace tarnik::ui {

// The panel's buttons, each sent to the list service.
class JoinActions {
public:
    virtual ~JoinActions() = default;
    // An empty password is no password.
    virtual void join_server(const QString& address, const QString& password, bool save) = 0;
    virtual void join_pick_server(int index) = 0;
    virtual void join_retry() = 0;
    virtual void join_cancel() = 0;
};

class JoinPanelBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(QString, join_address)
    // Typed for this join only; never stored.
    TARNIK_PROPERTY(QString, join_password)
    // "Save it to my servers too".
    TARNIK_PROPERTY(bool, join_save, false)
    TARNIK_POSTED(tarnik::ui::join_state_enum::JoinState, join_state,
                  tarnik::ui::join_state_enum::JoinState::Closed)
    // The name of a server being joined without saving it; empty otherwise.
    TARNIK_POSTED(QString, joining_name)
    // The selected row of `join_found`.
    TARNIK_PROPERTY(int, join_pick, 0)
    // The DayZ servers that answer at the address (FoundServerView roles).
    Q_PROPERTY(tarnik::ui::RecordModel* join_found READ join_found_model CONSTANT)
    TARNIK_POSTED(QString, join_lookup_address)
    // The password field shows its text. Every opening hides it again, so a
    // password typed for a new join is never shown unasked.
    TARNIK_PROPERTY(bool, join_show_password, false)

public:
    explicit JoinPanelBridge(QObject* parent = nullptr)
        : QObject(parent), join_found_(new FoundServerModel(this)) {}

    void set_actions(std::shared_ptr<JoinActions> actions) { actions_ = std::move(actions); }

    FoundServerModel& join_found() { return *join_found_; }
    RecordModel* join_found_model() const { return join_found_; }

    // Opens the panel with empty fields (the window's own).
    Q_INVOKABLE void open_join_panel() {
        set_join_address({});
        set_join_password({});
        set_join_save(false);
        set_join_show_password(false);
        post_join_state(JoinState::Form);
    }
    // Moves the chosen answer by `delta`, held within the answers (the first
    // when there are none); only while choosing.
    Q_INVOKABLE void join_step(int delta) {
        if (join_state() != JoinState::Pick)
            return;
        const long long last = static_cast<long long>(join_found_->count()) - 1;
        const long long moved =
            std::min<long long>(static_cast<long long>(join_pick()) + delta, last);
        set_join_pick(static_cast<int>(std::max<long long>(moved, 0)));
    }
    // Back to the form after nothing answered, with what was typed.
    Q_INVOKABLE void change_join_address() {
        if (join_state() == JoinState::NothingFound)
            post_join_state(JoinState::Form);
    }
    Q_INVOKABLE void join_server(const QString& address, const QString& password, bool save) {
        if (actions_)
            actions_->join_server(address, password, save);
    }
    Q_INVOKABLE void join_pick_server(int index) {
        if (actions_)
            actions_->join_pick_server(index);
    }
    Q_INVOKABLE void join_retry() {
        if (actions_)
            actions_->join_retry();
    }
    Q_INVOKABLE void join_cancel() {
        if (actions_)
            actions_->join_cancel();
    }

private:
    FoundServerModel* join_found_;
    std::shared_ptr<JoinActions> actions_;
};

} // namespace tarnik::ui
