#pragma once
// A single-value channel: the newest value replaces the older one, and the
// reader takes whatever is newest when it looks.

#include <memory>
#include <mutex>
#include <utility>

namespace tarnik::a2s {

namespace detail {
template <class T>
struct LatestState {
    std::mutex mutex;
    T value;
    std::uint64_t version = 0;
};
} // namespace detail

template <class T>
class LatestSender {
public:
    explicit LatestSender(std::shared_ptr<detail::LatestState<T>> s) : s_(std::move(s)) {}
    void send(T value) const {
        std::lock_guard lk(s_->mutex);
        s_->value = std::move(value);
        ++s_->version;
    }

private:
    std::shared_ptr<detail::LatestState<T>> s_;
};

template <class T>
class LatestReceiver {
public:
    explicit LatestReceiver(std::shared_ptr<detail::LatestState<T>> s) : s_(std::move(s)) {}
    // A copy of the newest value, which counts as seen from now on.
    T borrow_and_mark_seen() {
        std::lock_guard lk(s_->mutex);
        seen_ = s_->version;
        return s_->value;
    }
    // Whether a value newer than the last one seen has been sent.
    bool has_changed() const {
        std::lock_guard lk(s_->mutex);
        return s_->version != seen_;
    }

private:
    std::shared_ptr<detail::LatestState<T>> s_;
    std::uint64_t seen_ = 0;
};

template <class T>
std::pair<LatestSender<T>, LatestReceiver<T>> latest(T initial) {
    auto s = std::make_shared<detail::LatestState<T>>();
    s->value = std::move(initial);
    return {LatestSender<T>(s), LatestReceiver<T>(s)};
}

} // namespace tarnik::a2s
