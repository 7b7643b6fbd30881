/*
 * Moves items from three typed channels into the list service's single command channel, wrapping
 * each in the command for its type. One coroutine template does the waiting and sending; the
 * public functions supply the channels and the wrapping.
 */
#include "app/src/startup/forward_tasks.hpp"

namespace tarnik::app {

namespace {

// Takes its parameters by value so that they live in the coroutine's frame: the public functions
// are plain functions that return the awaitable, and references to their parameters would dangle.
template <class T, class Make>
boost::asio::awaitable<void> forward_to_list(rt::Receiver<T> items, rt::Sender<ListCommand> list,
                                             Make make) {
    for (;;) {
        // Awaited outside the loop's condition: see HACKING.md.
        auto item = co_await items.receive();
        // The empty test must come first, as make() dereferences the item.
        if (!item || !list.send(make(std::move(*item))))
            co_return;
    }
}

} // namespace

boost::asio::awaitable<void> forward_links_task(rt::Receiver<StartLink> links,
                                                rt::Sender<ListCommand> list) {
    return forward_to_list(std::move(links), std::move(list),
                           [](StartLink l) -> ListCommand { return cmd::OpenLink{std::move(l)}; });
}

boost::asio::awaitable<void> list_feed_task(rt::Receiver<RefreshFeed> events,
                                            rt::Sender<ListCommand> list) {
    return forward_to_list(std::move(events), std::move(list), [](RefreshFeed e) -> ListCommand {
        return cmd::QueryResults{std::move(e)};
    });
}

boost::asio::awaitable<void> ping_feed_task(rt::Receiver<a2s::PingSweep> sweeps,
                                            rt::Sender<ListCommand> list) {
    return forward_to_list(std::move(sweeps), std::move(list), [](a2s::PingSweep s) -> ListCommand {
        return cmd::PingResults{std::move(s)};
    });
}

} // namespace tarnik::app
