/*
 * Shows a toast by posting its text and kind to the App global, then arms a timer per call to
 * clear the kind, with QTimer::singleShot behind the timer interface.
 */
#include "app/src/bridge/notices.hpp"

#include "ui/words/app_global.hpp"

#include <QObject>
#include <QTimer>

namespace tarnik::app {

namespace {

class QtNoticeTimers final : public NoticeTimers {
public:
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> fn) override {
        QTimer::singleShot(delay, context, std::move(fn));
    }
};

} // namespace

std::shared_ptr<NoticeTimers> qt_notice_timers() {
    return std::make_shared<QtNoticeTimers>();
}

Notices::Notices(ui::App* app, std::shared_ptr<NoticeTimers> timers)
    : app_(app), timers_(std::move(timers)) {}

void Notices::show(std::int32_t number, std::string text) {
    if (!app_)
        return;
    // Any number is shown as it comes: one without a sentence shows none.
    const auto kind = static_cast<ui::ToastKind>(number);
    app_->post_toast_text(QString::fromStdString(text));
    app_->post_toast_kind(kind);
    // The callback holds this guarded copy, not the Notices object. With kind 2 at 0 s and kind 3
    // at 4 s, the first timer changes nothing.
    QPointer<ui::App> app = app_;
    timers_->after(toast_lifetime, app_.data(), [app, kind] {
        if (app && app->toast_kind() == kind)
            app->post_toast_kind(ui::ToastKind::None);
    });
}

} // namespace tarnik::app
