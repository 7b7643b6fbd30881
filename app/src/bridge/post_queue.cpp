#include "app/src/bridge/post_queue.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <mutex>

namespace tarnik::app {

namespace {

const QEvent::Type post_event_type = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostEvent final : public QEvent {
public:
    explicit PostEvent(rt::UniqueFunction<void()> run)
        : QEvent(post_event_type), run_(std::move(run)) {}
    void run() {
        if (run_)
            run_();
    }

private:
    rt::UniqueFunction<void()> run_;
};

class Receiver final : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != post_event_type)
            return QObject::event(e);
        static_cast<PostEvent*>(e)->run();
        return true;
    }
};

} // namespace

struct QtPostQueue::State {
    std::mutex m;
    // Set while closures may be queued; the receiver lives on the interface
    // thread and is only deleted there, after `open` has been cleared under
    // the lock, so a queue call never posts to a receiver being deleted.
    bool open = false;
    std::unique_ptr<Receiver> receiver;
    QMetaObject::Connection quit_connection;
};

QtPostQueue::QtPostQueue() : state_(std::make_shared<State>()) {
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    state_->receiver = std::make_unique<Receiver>();
    state_->open = true;
    std::weak_ptr<State> weak = state_;
    state_->quit_connection =
        QObject::connect(app, &QCoreApplication::aboutToQuit, state_->receiver.get(), [weak] {
            if (auto s = weak.lock()) {
                std::lock_guard lock(s->m);
                s->open = false;
            }
        });
}

QtPostQueue::~QtPostQueue() {
    close();
}

void QtPostQueue::close() {
    std::unique_ptr<Receiver> gone;
    {
        std::lock_guard lock(state_->m);
        state_->open = false;
        gone = std::move(state_->receiver);
    }
    // Deleting the receiver removes its waiting events, dropping their
    // closures unrun.
    gone.reset();
}

bool QtPostQueue::queue(rt::UniqueFunction<void()> run) {
    std::lock_guard lock(state_->m);
    if (!state_->open || !state_->receiver || !QCoreApplication::instance())
        return false;
    auto event = std::make_unique<PostEvent>(std::move(run));
    // postEvent takes ownership of the event.
    QCoreApplication::postEvent(state_->receiver.get(), event.release());
    return true;
}

} // namespace tarnik::app
