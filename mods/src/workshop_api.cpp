/*
 * Sends the two Workshop questions as form POSTs and sorts the outcomes into errors or parsed
 * answers. Both requests take the same path: a failed exchange becomes a transport error, a status
 * other than 200 an HTTP error, and only a 200 body reaches the reply parser. Nothing is retried
 * or paced here.
 */
#include "mods/src/workshop_api.hpp"

#include <fmt/format.h>

namespace tarnik::mods {

namespace asio = boost::asio;

std::string published_file_details_url(std::string_view base) {
    return net::join_url(base, published_file_details_path);
}

net::HttpConfig workshop_http_config() {
    net::HttpConfig c;
    c.user_agent = std::string(workshop_user_agent);
    c.timeout = std::chrono::seconds(30);
    return c;
}

// collection_url_ copies the member details_url_, which is declared and so initialised before it;
// the parameter has been moved from by then. Swapping the method name turns
// .../GetPublishedFileDetails/v1/ into .../GetCollectionDetails/v1/. An address without that name
// is used unchanged for both.
WorkshopApi::WorkshopApi(net::HttpClient http, std::string details_url)
    : http_(std::move(http)), details_url_(std::move(details_url)), collection_url_(details_url_) {
    constexpr std::string_view from = "GetPublishedFileDetails";
    if (auto at = collection_url_.find(from); at != std::string::npos)
        collection_url_.replace(at, from.size(), "GetCollectionDetails");
}

Result<WorkshopApi, WorkshopApiError> new_workshop_api(std::string details_url,
                                                       net::HttpConfig http) {
    auto client = net::HttpClient::build(std::move(http));
    if (!client)
        return err(WorkshopApiError::transport(client.error()));
    return WorkshopApi(std::move(*client), std::move(details_url));
}

// Ids 7 and 9 give itemcount=2, publishedfileids[0]=7 and publishedfileids[1]=9. The count is one
// extra field, hence the + 1 above the number of ids.
net::FormFields details_form(const std::vector<std::uint64_t>& ids) {
    net::FormFields form;
    form.reserve(ids.size() + 1);
    form.emplace_back("itemcount", std::to_string(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i)
        form.emplace_back(fmt::format("publishedfileids[{}]", i), std::to_string(ids[i]));
    return form;
}

asio::awaitable<DetailsResult>
WorkshopApi::fetch_published_file_details(std::vector<std::uint64_t> ids,
                                          rt::CancelToken cancel) const {
    auto form = details_form(ids);
    // A copy, since the method is const and the address serves later requests too.
    auto url = details_url_;
    auto reply = co_await http_.post_form(std::move(url), std::move(form), std::move(cancel));
    if (!reply)
        co_return err(WorkshopApiError::transport(reply.error().display()));
    if (reply->status != 200)
        co_return err(WorkshopApiError::http(static_cast<std::uint16_t>(reply->status)));
    co_return parse_details_reply(reply->body);
}

asio::awaitable<CollectionResult>
WorkshopApi::fetch_collection_details(std::uint64_t id, rt::CancelToken cancel) const {
    net::FormFields form{{"collectioncount", "1"}, {"publishedfileids[0]", std::to_string(id)}};
    auto url = collection_url_;
    auto reply = co_await http_.post_form(std::move(url), std::move(form), std::move(cancel));
    if (!reply)
        co_return err(WorkshopApiError::transport(reply.error().display()));
    if (reply->status != 200)
        co_return err(WorkshopApiError::http(static_cast<std::uint16_t>(reply->status)));
    co_return parse_collection_reply(reply->body);
}

} // namespace tarnik::mods
