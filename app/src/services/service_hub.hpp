#pragma once
// The channels between the program and its services, found by the message
// type they carry and made on first use, so that a new service adds no
// member here: its start takes its own receiver (`take_receiver<Command>()`,
// once) and senders to whatever it talks to (`sender<Other>()`), in any
// order. Main keeps a sender to each channel until shutdown
// (`close_senders()`).
//
// News (rt/src/news.hpp) are found the same way: the service that tells
// them takes `news<News>()` at its start, and each follower's start takes a
// receiver of its own with `follow<News>()`.

#include "rt/src/channel.hpp"
#include "rt/src/news.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tarnik::app {

class ServiceHub {
public:
    ServiceHub() = default;
    ServiceHub(const ServiceHub&) = delete;
    ServiceHub& operator=(const ServiceHub&) = delete;

    // A sender on the channel of `Message`; an empty one after close_senders().
    template <class Message>
    rt::Sender<Message> sender() {
        auto& e = ends<Message>();
        return e.tx ? *e.tx : rt::Sender<Message>();
    }

    // The channel's one receiver, for the start of the service it belongs
    // to. Taking it twice is a fault of the program's wiring.
    template <class Message>
    rt::Receiver<Message> take_receiver() {
        auto& e = ends<Message>();
        if (!e.rx)
            throw std::logic_error(std::string("the receiver of ") + typeid(Message).name() +
                                   " was taken twice");
        auto rx = std::move(*e.rx);
        e.rx.reset();
        return rx;
    }

    // The writer of the news of type `News`, for the start of the service
    // that tells them; an unconnected one after close_senders().
    template <class News>
    rt::NewsSender<News> news() {
        auto& e = news_ends<News>();
        return e.news ? *e.news : rt::NewsSender<News>();
    }

    // A receiver of every item of the news of type `News` from now on, for
    // the start of a service that follows them.
    template <class News>
    rt::Receiver<News> follow() {
        return news<News>().follow();
    }

    // Main's senders go, in the order the channels were made: a service
    // whose every sender has gone ends once its queue is empty; the news'
    // followers end once their writer has gone too.
    void close_senders() {
        for (auto& e : entries_)
            e->close();
    }

    // Whether every service reading a channel of the hub has handled what
    // was sent to it and waits for more, as two looks in a row agree (a
    // message one service passes on to another during the first look shows
    // in the second). Channels whose receiver nobody took are left out.
    // The names of those still busy go to `busy` when it is given.
    bool services_waiting(std::vector<std::string>* busy = nullptr) const {
        std::vector<std::optional<std::uint64_t>> first;
        first.reserve(entries_.size());
        for (const auto& e : entries_)
            first.push_back(e->idle_count());
        bool waiting = true;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const auto again = entries_[i]->idle_count();
            if (first[i] && again && *first[i] == *again)
                continue;
            waiting = false;
            if (busy)
                busy->push_back(entries_[i]->type.name());
        }
        return waiting;
    }

private:
    struct Entry {
        explicit Entry(std::type_index t) : type(t) {}
        virtual ~Entry() = default;
        virtual void close() = 0;
        // As rt::Sender::idle_count; a count of 0 for a channel that no
        // service reads or whose senders have gone.
        virtual std::optional<std::uint64_t> idle_count() const = 0;
        std::type_index type;
    };
    template <class Message>
    struct Ends final : Entry {
        Ends() : Entry(typeid(Message)) {
            auto [t, r] = rt::channel<Message>();
            tx = std::move(t);
            rx = std::move(r);
        }
        void close() override { tx.reset(); }
        std::optional<std::uint64_t> idle_count() const override {
            if (rx || !tx)
                return 0;
            return tx->idle_count();
        }
        std::optional<rt::Sender<Message>> tx;
        std::optional<rt::Receiver<Message>> rx;
    };

    template <class Message>
    struct NewsEnds final : Entry {
        NewsEnds() : Entry(typeid(NewsEnds<Message>)), news(rt::NewsSender<Message>()) {}
        void close() override { news.reset(); }
        std::optional<std::uint64_t> idle_count() const override {
            return news ? news->idle_count() : std::uint64_t{0};
        }
        std::optional<rt::NewsSender<Message>> news;
    };

    template <class Message>
    Ends<Message>& ends() {
        for (auto& e : entries_)
            if (e->type == typeid(Message))
                return static_cast<Ends<Message>&>(*e);
        entries_.push_back(std::make_unique<Ends<Message>>());
        return static_cast<Ends<Message>&>(*entries_.back());
    }

    template <class Message>
    NewsEnds<Message>& news_ends() {
        for (auto& e : entries_)
            if (e->type == typeid(NewsEnds<Message>))
                return static_cast<NewsEnds<Message>&>(*e);
        entries_.push_back(std::make_unique<NewsEnds<Message>>());
        return static_cast<NewsEnds<Message>&>(*entries_.back());
    }

    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace tarnik::app
