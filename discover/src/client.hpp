#pragma once
// The only component that talks to the server directory, the maker's web
// service behind the Discover screen. One operation (a DiscoverRequest)
// becomes one HTTPS request (MyLists: one more per list) carrying the
// client's identity; the answer's status is checked and its body read into
// the records of records.hpp. It keeps nothing between calls: retrying,
// caching and showing errors are its callers' business.
//
// TLS is always checked, no redirect is followed (a 3xx is Refused), so the
// sign-in token never reaches another host. No URL is logged (a GET's
// query carries the credentials), and the debug form of a request shows
// "<token>" for the token.

#include "discover/src/api_error.hpp"
#include "discover/src/records.hpp"
#include "net/src/http_client.hpp"
#include "rt/src/cancel.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnik::discover {

// Where the directory lives unless TARNIK_DISCOVER_API says otherwise.
inline constexpr std::string_view default_discover_api = "https://directory.tarnik.app";

// The two texts that identify this program to the directory, sent with
// every request.
struct DiscoverCredentials {
    std::string secret;
    std::string secret_v2;
};

// The credentials this build was made with (the defaults of the
// TARNIK_DISCOVER_CLIENT_SECRET settings).
DiscoverCredentials built_in_discover_credentials();

// Who asks: the Steam account, and the sign-in token when there is one. A
// token that no header can carry (a control character) counts as none.
struct DiscoverAuth {
    std::optional<std::string> token;
    std::uint64_t steam_id = 0;
};

enum class ReportCategory { AboutContent, Impersonation, Other };

// The answers of the operations; each operation names its own as Answer.
struct NoAnswer {
    bool operator==(const NoAnswer&) const = default;
};
struct ExportVersion {
    // None when the directory names no version.
    std::optional<std::string> version;
    bool operator==(const ExportVersion&) const = default;
};
struct AdminRight {
    bool admin = false;
    bool operator==(const AdminRight&) const = default;
};
struct NewListId {
    std::string id;
    bool operator==(const NewListId&) const = default;
};
struct SavedListingId {
    std::optional<std::int64_t> id;
    bool operator==(const SavedListingId&) const = default;
};
struct NewGroupId {
    std::int64_t id = 0;
    bool operator==(const NewGroupId&) const = default;
};
struct LanguageNames {
    std::vector<std::string> names;
    bool operator==(const LanguageNames&) const = default;
};

// The operations, in the directory's order.
namespace op {
struct ExportCheck {
    using Answer = ExportVersion;
};
struct ExportFull {
    using Answer = std::vector<DiscoverListing>;
};
struct OwnListings {
    using Answer = DiscoverOwnListings;
    DiscoverAuth auth;
};
struct SignInStart {
    using Answer = DiscoverSignInStart;
};
struct AuthStatus {
    using Answer = DiscoverAuthStatus;
    std::string token; // the sign-in under way
};
struct CheckPermissions {
    using Answer = AdminRight;
    DiscoverAuth auth;
};
struct MyLists {
    using Answer = std::vector<DiscoverList>; // with their items
    DiscoverAuth auth;
};
struct SubscribeList {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::string identifier; // a list's id or alias
};
struct UnsubscribeList {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::string identifier;
};
struct CreateList {
    using Answer = NewListId;
    DiscoverAuth auth;
    std::string list_name;
};
struct UpdateList {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::string identifier;
    std::string list_name;
};
struct DeleteList {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::string identifier;
};
struct ToggleListServer {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::string list_id;
    std::int64_t listing_id = 0;
};
struct SaveListing {
    // An edit answers its own id; a new listing the directory's, if any.
    using Answer = SavedListingId;
    DiscoverAuth auth;
    std::optional<std::int64_t> listing_id; // none: a new listing
    DiscoverListingDraft draft;
};
struct DeleteListing {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::int64_t listing_id = 0;
};
struct SetListingGroup {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::int64_t listing_id = 0;
    std::optional<std::int64_t> group_id; // none takes it out of its group
};
struct ReportListing {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::int64_t listing_id = 0;
    ReportCategory category = ReportCategory::Other;
    std::string details; // the first 2000 characters are sent
};
struct ListingEditors {
    using Answer = std::vector<DiscoverApiEditor>;
    DiscoverAuth auth;
    std::int64_t listing_id = 0;
};
struct AddEditor {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::int64_t listing_id = 0;
    std::uint64_t editor_steam_id = 0;
    std::string editor_name;
};
struct RemoveEditor {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::int64_t listing_id = 0;
    std::uint64_t editor_steam_id = 0;
};
struct Groups {
    using Answer = std::vector<DiscoverApiGroup>;
};
struct CreateGroup {
    using Answer = NewGroupId;
    DiscoverAuth auth;
    std::string group_name;
};
struct RenameGroup {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::int64_t group_id = 0;
    std::string group_name;
};
struct DeleteGroup {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::int64_t group_id = 0;
};
struct Languages {
    using Answer = LanguageNames;
};
struct Blacklist {
    using Answer = std::vector<DiscoverApiBlacklistEntry>;
    DiscoverAuth auth;
};
struct AddBlacklistEntry {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::string entity_type;
    std::string entity_value;
    std::string reason; // sent trimmed
};
struct RemoveBlacklistEntry {
    using Answer = NoAnswer;
    DiscoverAuth auth;
    std::int64_t entry_id = 0;
};
} // namespace op

using DiscoverRequest =
    std::variant<op::ExportCheck, op::ExportFull, op::OwnListings, op::SignInStart, op::AuthStatus,
                 op::CheckPermissions, op::MyLists, op::SubscribeList, op::UnsubscribeList,
                 op::CreateList, op::UpdateList, op::DeleteList, op::ToggleListServer,
                 op::SaveListing, op::DeleteListing, op::SetListingGroup, op::ReportListing,
                 op::ListingEditors, op::AddEditor, op::RemoveEditor, op::Groups, op::CreateGroup,
                 op::RenameGroup, op::DeleteGroup, op::Languages, op::Blacklist,
                 op::AddBlacklistEntry, op::RemoveBlacklistEntry>;

using DiscoverAnswer =
    std::variant<NoAnswer, ExportVersion, std::vector<DiscoverListing>, DiscoverOwnListings,
                 DiscoverSignInStart, DiscoverAuthStatus, AdminRight, std::vector<DiscoverList>,
                 NewListId, SavedListingId, std::vector<DiscoverApiEditor>,
                 std::vector<DiscoverApiGroup>, NewGroupId, LanguageNames,
                 std::vector<DiscoverApiBlacklistEntry>>;

// The operation's name and arguments for a debug line: the token shows as
// "<token>", the credentials never.
std::string describe(const DiscoverRequest& request);

// The operation's name ("ExportFull").
std::string_view operation_name(const DiscoverRequest& request);

struct DiscoverClientConfig {
    // The directory's HTTPS origin (a trailing "/" is dropped).
    std::string base_address = std::string(default_discover_api);
    std::string user_agent;
    // sha256_hex of the installation's id; sent with every request.
    std::optional<std::string> install_id_hash;
    DiscoverCredentials credentials = built_in_discover_credentials();
    // Certificates to trust instead of the system's.
    std::optional<std::filesystem::path> ca_file;
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    // What the export and the own listings may hold.
    ListingBounds listing_bounds = {};
};

class DiscoverClient {
public:
    // Performs one operation. Cancelling `cancel`, or the caller's own
    // cancellation, ends the wait at once and abandons the request.
    boost::asio::awaitable<ApiResult<DiscoverAnswer>>
    call(DiscoverRequest request, rt::CancelToken cancel = rt::CancelToken()) const;

    // The one HTTP request of an operation as it would be sent (for
    // MyLists, the subscriptions request).
    net::HttpRequest http_request(const DiscoverRequest& request) const;

    const DiscoverClientConfig& config() const { return config_; }

private:
    friend ApiResult<std::shared_ptr<const DiscoverClient>>
    new_discover_client(DiscoverClientConfig config);
    DiscoverClient(DiscoverClientConfig config, net::HttpClient http)
        : config_(std::move(config)), http_(std::move(http)) {}

    boost::asio::awaitable<ApiResult<net::HttpResponse>>
    exchange(const DiscoverRequest& request, net::HttpRequest http, rt::CancelToken cancel) const;

    DiscoverClientConfig config_;
    net::HttpClient http_;
};

// A client, shared by every task that calls it; Unreachable when the base
// address isn't an https:// address or the HTTP client can't be made.
ApiResult<std::shared_ptr<const DiscoverClient>> new_discover_client(DiscoverClientConfig config);

// The typed form of call: the operation's own answer.
template <class Op>
boost::asio::awaitable<ApiResult<typename Op::Answer>>
call_as(const DiscoverClient& client, Op operation, rt::CancelToken cancel = rt::CancelToken()) {
    DiscoverRequest request(std::move(operation));
    auto answer = co_await client.call(std::move(request), std::move(cancel));
    if (!answer)
        co_return err(std::move(answer).error());
    auto* typed = std::get_if<typename Op::Answer>(&*answer);
    if (!typed)
        co_return err(DiscoverApiError::bad_answer("the answer wasn't the operation's"));
    co_return std::move(*typed);
}

// "TarnikClient/{version} ({system}; {processor})".
std::string discover_user_agent(std::string_view version);

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

// A fresh installation id: 16 bytes from the system's random source as 32
// lower-case hexadecimal digits, or the source's failure.
tarnik::Result<std::string, std::string> new_install_id();

} // namespace tarnik::discover
