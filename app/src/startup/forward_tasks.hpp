#pragma once
// Small tasks that re-send every item of one channel to the list service,
// unchanged and in order: handed-over links, refresh events, ping results.
// Each ends when its channel closes or the list service has gone.

#include "app/src/list_inbox/command.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

namespace tarnik::app {

boost::asio::awaitable<void> forward_links_task(rt::Receiver<StartLink> links,
                                                rt::Sender<ListCommand> list);

boost::asio::awaitable<void> list_feed_task(rt::Receiver<RefreshFeed> events,
                                            rt::Sender<ListCommand> list);

boost::asio::awaitable<void> ping_feed_task(rt::Receiver<a2s::PingSweep> sweeps,
                                            rt::Sender<ListCommand> list);

} // namespace tarnik::app
