#pragma once
// UpdatesBridge: the About page's global. The updates service posts the
// update state, the versions, the chosen track and the update it found
// (whose download is a task of TasksBridge); each
// callback sends one command to it. The window shell shows the licences
// panel from it and forwards the Help page's link.

#include "ui/bridge/enums/about_enums.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/record_values.hpp"
#include "ui/bridge/typed_property.hpp"
#include "ui/bridge/view_records.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

// One row of the track choice (UpdatesBridge.track_rows).
#define TARNIK_UPDATE_TRACK_ROW_FIELDS(X)                                                          \
    /* The track's newest version, or "—" when it isn't known. */                                \
    X(text, version, "")                                                                           \
    /* An UpdateTrack (the row's key). */                                                          \
    X(int32, track, 0)                                                                             \
    X(flag, chosen, false)

struct UpdateTrackRowRecord {
    TARNIK_UPDATE_TRACK_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const UpdateTrackRowRecord&) const = default;
};
// A track row as QML reads it: `required property updateTrackRow record`.
class UpdateTrackRowValue {
    Q_GADGET
    QML_VALUE_TYPE(updateTrackRow)
    TARNIK_UPDATE_TRACK_ROW_FIELDS(TARNIK_GADGET_FIELD)

public:
    UpdateTrackRowValue() = default;
    explicit UpdateTrackRowValue(const UpdateTrackRowRecord& view) {
        TARNIK_UPDATE_TRACK_ROW_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const UpdateTrackRowValue&) const = default;
};
template <>
struct RecordValueType<UpdateTrackRowRecord> {
    using type = UpdateTrackRowValue;
};
TARNIK_RECORD_FIELDS(UpdateTrackRowRecord, TARNIK_UPDATE_TRACK_ROW_FIELDS, &Record::track)
using UpdateTrackRowModel = TypedRecordModel<UpdateTrackRowRecord>;

class UpdatesActions {
public:
    virtual ~UpdatesActions() = default;
    // Opens one of the maker's web pages.
    virtual void open_link(MakerLink which) = 0;
    virtual void check_now() = 0;
    virtual void cancel_download() = 0;
    virtual void later() = 0;
    virtual void restart_and_update() = 0;
    virtual void open_log_folder() = 0;
    virtual void undo_track() = 0;
    virtual void set_track(UpdateTrack track) = 0;
    virtual void set_auto_check(bool on) = 0;
};

class UpdatesBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(tarnik::ui::about_panel_enum::AboutPanel, about_panel,
                    tarnik::ui::about_panel_enum::AboutPanel::None)
    TARNIK_POSTED(tarnik::ui::update_state_enum::UpdateState, update_state,
                  tarnik::ui::update_state_enum::UpdateState::Idle)
    // The window clock at the last check, and at the last answer of the
    // site; -1 before the first.
    TARNIK_POSTED(int, last_check, -1)
    TARNIK_POSTED(int, last_answer, -1)
    // The maker's site as the page names it ("tarnik.app").
    TARNIK_POSTED(QString, site_host)
    TARNIK_POSTED(bool, auto_check, true)
    TARNIK_POSTED(QString, running_version)
    TARNIK_POSTED(QString, build_date)
    TARNIK_POSTED(tarnik::ui::update_track_enum::UpdateTrack, track,
                  tarnik::ui::update_track_enum::UpdateTrack::Live)
    TARNIK_POSTED(QString, new_version)
    TARNIK_POSTED(QString, new_notes)
    TARNIK_POSTED(QString, new_size)
    TARNIK_POSTED(QString, failure)
    TARNIK_POSTED(tarnik::ui::update_failure_enum::UpdateFailure, failed_step,
                  tarnik::ui::update_failure_enum::UpdateFailure::Check)
    // The chosen track's newest version when it is newer than the running
    // one and no check has found it yet; empty otherwise.
    TARNIK_POSTED(QString, newer_on_track)
    TARNIK_POSTED(QString, ready_version)
    TARNIK_POSTED(tarnik::ui::update_track_enum::UpdateTrack, older_track,
                  tarnik::ui::update_track_enum::UpdateTrack::Live)
    TARNIK_POSTED(QString, older_track_version)
    // The version taken back at the AppImage, newer than the running one,
    // and why in a player's words (text from a file: plain text); empty for
    // none.
    TARNIK_POSTED(QString, taken_back_version)
    TARNIK_POSTED(QString, taken_back_why)
    Q_PROPERTY(tarnik::ui::RecordModel* track_rows READ track_rows_model CONSTANT)

public:
    explicit UpdatesBridge(QObject* parent = nullptr)
        : QObject(parent), track_rows_(new UpdateTrackRowModel(this)) {}

    void set_actions(std::shared_ptr<UpdatesActions> actions) { actions_ = std::move(actions); }
    UpdateTrackRowModel& track_rows() { return *track_rows_; }

    Q_INVOKABLE void open_link(tarnik::ui::maker_link_enum::MakerLink which) {
        if (actions_)
            actions_->open_link(which);
    }
    Q_INVOKABLE void check_now() {
        if (actions_)
            actions_->check_now();
    }
    Q_INVOKABLE void cancel_download() {
        if (actions_)
            actions_->cancel_download();
    }
    Q_INVOKABLE void later() {
        if (actions_)
            actions_->later();
    }
    Q_INVOKABLE void restart_and_update() {
        if (actions_)
            actions_->restart_and_update();
    }
    Q_INVOKABLE void open_log_folder() {
        if (actions_)
            actions_->open_log_folder();
    }
    Q_INVOKABLE void undo_track() {
        if (actions_)
            actions_->undo_track();
    }
    Q_INVOKABLE void set_track(tarnik::ui::update_track_enum::UpdateTrack track) {
        if (actions_)
            actions_->set_track(track);
    }
    Q_INVOKABLE void set_auto_check(bool on) {
        if (actions_)
            actions_->set_auto_check(on);
    }

private:
    RecordModel* track_rows_model() const { return track_rows_; }

    UpdateTrackRowModel* track_rows_;
    std::shared_ptr<UpdatesActions> actions_;
};

} // namespace tarnik::ui
