#pragma once
// Transient notices: `show` sets the App global's `toast_text`, then its
// `toast_kind`; 6 seconds later the notice clears (kind back to 0) unless a
// notice of another kind has replaced it meanwhile. The text stays.
// Interface thread only; the timers run on a NoticeTimers so that tests can
// drive them.

#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QObject;

namespace tarnik::ui {
class App;
}

namespace tarnik::app {

inline constexpr std::chrono::milliseconds toast_lifetime{6000};

// Runs `fn` once on the interface thread after `delay`, unless `context`
// has gone by then.
class NoticeTimers {
public:
    virtual ~NoticeTimers() = default;
    virtual void after(std::chrono::milliseconds delay, QObject* context,
                       std::function<void()> fn) = 0;
};

// Qt's single-shot timers.
std::shared_ptr<NoticeTimers> qt_notice_timers();

class Notices {
public:
    // `app` is the window's App global.
    Notices(ui::App* app, std::shared_ptr<NoticeTimers> timers);

    void show(std::int32_t kind, std::string text);

private:
    QPointer<ui::App> app_;
    std::shared_ptr<NoticeTimers> timers_;
};

} // namespace tarnik::app
