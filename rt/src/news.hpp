#pragma once
// News: what one service tells whoever follows it. Unlike a watch, which
// keeps only the latest value, every item reaches every follower, in the
// order it was sent. Each follower takes a receiver of its own with
// `follow()` before the first item it must see (a start does it, before
// any service runs); the writer sends without knowing who follows. Copies
// of a NewsSender are the same news: the followers' receivers end once
// every copy has gone, and a follower that has gone is dropped at the next
// item.

#include "rt/src/channel.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tarnik::rt {

template <class T>
class NewsSender {
public:
    NewsSender() : core_(std::make_shared<Core>()) {}

    // A receiver of every item sent from now on.
    Receiver<T> follow() const {
        auto [tx, rx] = channel<T>();
        std::lock_guard lk(core_->mutex);
        core_->followers.push_back(std::move(tx));
        return std::move(rx);
    }

    // Hands a copy of `item` to every follower; false when none took it.
    bool send(const T& item) const {
        std::lock_guard lk(core_->mutex);
        bool taken = false;
        std::erase_if(core_->followers, [&](const Sender<T>& to) {
            const bool gone = !to.send(T(item));
            taken = taken || !gone;
            return gone;
        });
        return taken;
    }

    // As Sender::idle_count over every follower: the items sent to them
    // all while each waits on an empty queue, none while one has something
    // left to take.
    std::optional<std::uint64_t> idle_count() const {
        std::lock_guard lk(core_->mutex);
        std::uint64_t sent = 0;
        for (const auto& to : core_->followers) {
            const auto count = to.idle_count();
            if (!count)
                return std::nullopt;
            sent += *count;
        }
        return sent;
    }

private:
    struct Core {
        std::mutex mutex;
        std::vector<Sender<T>> followers;
    };
    std::shared_ptr<Core> core_;
};

} // namespace tarnik::rt
