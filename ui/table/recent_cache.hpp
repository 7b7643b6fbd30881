#pragma once
// RecentCache: a cache of a fixed number of entries that, once full, lets go
// of one entry for each new one, choosing one not asked for since it was
// last passed over (a clock's second chance).
//
// The rows' text layouts were kept in a table that started again when
// full: the frame that filled it destroyed thousands of layouts at once
// and then laid out again every word on screen ("Online", "Players"), and
// a scrolled frame that did so took three times its usual time. Here each
// new text costs one old one, and the words every row shows are the last
// to go.

#include <QHash>

#include <cstddef>
#include <vector>

namespace tarnik::ui {

template <class Key, class Value>
class RecentCache {
public:
    explicit RecentCache(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {
        slots_.reserve(capacity_);
        index_.reserve(static_cast<qsizetype>(capacity_));
    }

    // The entry of `key`, or null; a found entry is marked as asked for.
    // The pointer holds until the next put().
    const Value* find(const Key& key) {
        const auto it = index_.constFind(key);
        if (it == index_.constEnd())
            return nullptr;
        Slot& s = slots_[*it];
        s.asked = true;
        return &s.value;
    }

    // Keeps `value` for `key`, which isn't kept yet; when full, in place of
    // the first entry the clock's hand finds unasked for since it last
    // passed, clearing the mark of each asked-for one it passes.
    void put(const Key& key, Value value) {
        if (slots_.size() < capacity_) {
            index_.insert(key, slots_.size());
            slots_.push_back(Slot{key, std::move(value), false});
            return;
        }
        while (slots_[hand_].asked) {
            slots_[hand_].asked = false;
            hand_ = (hand_ + 1) % capacity_;
        }
        Slot& s = slots_[hand_];
        index_.remove(s.key);
        s.key = key;
        s.value = std::move(value);
        index_.insert(key, hand_);
        hand_ = (hand_ + 1) % capacity_;
    }

    std::size_t size() const { return slots_.size(); }

private:
    struct Slot {
        Key key;
        Value value;
        bool asked = false;
    };

    std::size_t capacity_;
    std::vector<Slot> slots_;
    QHash<Key, std::size_t> index_;
    std::size_t hand_ = 0;
};

} // namespace tarnik::ui
