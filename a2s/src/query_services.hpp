#pragma once
// What every task that queries servers shares: the querier, the web client
// and the time limits of finding a query port.

#include "a2s/src/querier.hpp"
#include "net/src/http_client.hpp"

#include <chrono>
#include <string>

namespace tarnik::a2s {

struct QueryServices {
    Querier querier{QuerierConfig{}};
    net::HttpClient http;
    // Where Steam's Web API is reached: a setting, so that tests and
    // benchmarks point it at a loopback stand-in.
    std::string steam_web_api = "https://api.steampowered.com";
    // Time limit of the Steam server-list request.
    std::chrono::milliseconds steam_list_timeout{5000};
    // Time limit of a whole query-port search.
    std::chrono::milliseconds resolve_timeout{15000};
    // The refresher's pause before it searches again for the query port of a
    // server that stopped answering.
    std::chrono::milliseconds follow_pause{600000};
};

} // namespace tarnik::a2s
