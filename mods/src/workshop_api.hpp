#pragma once
// Steam's public Web API as the mods engine asks it: what the Workshop
// knows of each item (GetPublishedFileDetails) and which items a collection
// holds (GetCollectionDetails), both as form POSTs, and the reading of
// their answers.

#include "mods/src/workshop_replies.hpp"
#include "net/src/http_client.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::mods {

// Where Steam's Web API lives unless a setting says otherwise.
inline constexpr std::string_view default_steam_web_api = "https://api.steampowered.com";
inline constexpr std::string_view published_file_details_path =
    "/ISteamRemoteStorage/GetPublishedFileDetails/v1/";
inline constexpr std::string_view workshop_user_agent = "TarnikClient/4.0.0-alpha.1";

// The base URL joined with the GetPublishedFileDetails path.
std::string published_file_details_url(std::string_view base);

// The Workshop client's HTTP settings: its user agent and 30 seconds.
net::HttpConfig workshop_http_config();

class WorkshopApi {
public:
    const std::string& details_url() const { return details_url_; }
    const std::string& collection_url() const { return collection_url_; }
    const net::HttpClient& http() const { return http_; }

    // One POST of "itemcount" and "publishedfileids[i]" for the ids.
    // Cancelling `cancel` drops the request at once (a Transport error).
    boost::asio::awaitable<DetailsResult>
    fetch_published_file_details(std::vector<std::uint64_t> ids,
                                 rt::CancelToken cancel = rt::CancelToken()) const;

    // One POST of "collectioncount" 1 and "publishedfileids[0]".
    boost::asio::awaitable<CollectionResult>
    fetch_collection_details(std::uint64_t id, rt::CancelToken cancel = rt::CancelToken()) const;

private:
    friend Result<WorkshopApi, WorkshopApiError> new_workshop_api(std::string, net::HttpConfig);
    WorkshopApi(net::HttpClient http, std::string details_url);
    net::HttpClient http_;
    std::string details_url_;
    std::string collection_url_;
};

// The client for that GetPublishedFileDetails URL; the collection URL is
// derived from it. Transport when the HTTP client can't be built.
Result<WorkshopApi, WorkshopApiError>
new_workshop_api(std::string details_url, net::HttpConfig http = workshop_http_config());

// The form of one details request.
net::FormFields details_form(const std::vector<std::uint64_t>& ids);

} // namespace tarnik::mods
