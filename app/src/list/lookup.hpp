#pragma once
// Adding a server by its address: looking up the DayZ servers that answer
// there (one lookup at a time), then adding the one found or offering the
// several found.

#include "a2s/src/query_services.hpp"
#include "a2s/src/resolve.hpp"
#include "app/src/list/command.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

struct ListState;

void look_up_address(ListState& state, const std::string& text);
void retry_lookup(ListState& state);
// The report of the lookup that ran under `lookup`; any other lookup's is
// dropped.
void lookup_done(ListState& state,
                 std::variant<std::vector<a2s::QueryPortAnswer>, std::string> result,
                 const std::string& address, const rt::CancelToken& lookup);
void pick_found_server(ListState& state, std::int32_t position);

boost::asio::awaitable<void> look_up_address_task(std::shared_ptr<a2s::QueryServices> queries,
                                                  rt::CancelToken token, std::string host,
                                                  std::optional<std::uint16_t> port,
                                                  std::string address,
                                                  rt::Sender<ListCommand> list);

} // namespace tarnik::app
