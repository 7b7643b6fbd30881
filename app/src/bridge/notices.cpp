#include "app/src/bridge/notices.hpp"

#include <QObject>
#include <QTimer>
#include <QVariant>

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

Notices::Notices(QObject* app, std::shared_ptr<NoticeTimers> timers)
    : app_(app), timers_(std::move(timers)) {}

void Notices::show(std::int32_t kind, std::string text) {
    if (!app_)
        return;
    app_->setProperty("toast_text", QString::fromStdString(text));
    app_->setProperty("toast_kind", kind);
    QPointer<QObject> app = app_;
    timers_->after(toast_lifetime, app_.data(), [app, kind] {
        if (app && app->property("toast_kind").toInt() == kind)
            app->setProperty("toast_kind", 0);
    });
}

} // namespace tarnik::app
