#include "discover/src/client.hpp"
#include "rt/src/overloaded.hpp"

#include "db/src/discover_state.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/random.h>
#include <sys/utsname.h>

namespace tarnik::discover {

namespace {

using json = nlohmann::json;
using net::HttpMethod;

// The credentials' pieces, made by the build from its settings.
#include "discover_credential_pieces.inc"

const std::shared_ptr<spdlog::logger>& client_log() {
    static const auto cached = log::get("tarnik::discover::net");
    return cached;
}

constexpr std::string_view v2 = "/api/v2/discovery";
constexpr std::string_view v3 = "/api/v3/discovery";

// The export may be large; every other answer is small.
constexpr std::size_t max_export_bytes = 64u << 20;
constexpr std::size_t max_answer_bytes = 8u << 20;
constexpr std::size_t max_report_characters = 2000;

// What an operation sends, before the client's identity is added.
struct Plan {
    Plan(HttpMethod method, std::string path) : method(method), path(std::move(path)) {}

    HttpMethod method = HttpMethod::Get;
    std::string path;
    net::FormFields query; // a GET's own members, before the identity
    json members = json::object();
    const DiscoverAuth* auth = nullptr;
    std::optional<std::size_t> max_body;
};

std::string with_v2(std::string_view path) {
    return std::string(v2) + std::string(path);
}
std::string with_v3(std::string_view path) {
    return std::string(v3) + std::string(path);
}

// A list id in a path: every byte but letters, digits and "-_.~" escaped.
std::string list_path(std::string_view list_id) {
    return net::url_encode(list_id);
}

std::string entries_path(std::string_view list_id) {
    return with_v2(fmt::format("/lists/client/{}/entries", list_path(list_id)));
}

std::string_view category_text(ReportCategory c) {
    switch (c) {
    case ReportCategory::AboutContent:
        return "about_content";
    case ReportCategory::Impersonation:
        return "impersonation";
    case ReportCategory::Other:
        break;
    }
    return "other";
}

// The first `n` characters (Unicode scalar values; a stray byte counts as one).
std::string first_characters(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < n; ++count) {
        char32_t cp = 0;
        i += std::max<std::size_t>(utf8_sequence_at(text, i, &cp), 1);
    }
    return std::string(text.substr(0, i));
}

Plan plan_of(const DiscoverRequest& request) {
    return std::visit(
        rt::Overloaded{
            [](const op::ExportCheck&) {
                return Plan{HttpMethod::Get, with_v2("/export/check")};
            },
            [](const op::ExportFull&) {
                Plan p{HttpMethod::Get, with_v2("/export/full")};
                p.max_body = max_export_bytes;
                return p;
            },
            [](const op::OwnListings& o) {
                Plan p{HttpMethod::Get, with_v2("/servers/client/all")};
                p.auth = &o.auth;
                return p;
            },
            [](const op::SignInStart&) {
                return Plan{HttpMethod::Get, "/api/auth/steam/client-init"};
            },
            [](const op::AuthStatus& o) {
                Plan p{HttpMethod::Get, with_v2("/client/auth-status")};
                p.query = {{"token", o.token}};
                return p;
            },
            [](const op::CheckPermissions& o) {
                Plan p{HttpMethod::Get, with_v2("/client/check-permissions")};
                p.auth = &o.auth;
                return p;
            },
            [](const op::MyLists& o) {
                Plan p{HttpMethod::Get, with_v2("/lists/client/subscriptions")};
                p.auth = &o.auth;
                return p;
            },
            [](const op::SubscribeList& o) {
                Plan p{HttpMethod::Post, with_v3("/lists/client/subscribe")};
                p.members["identifier"] = o.identifier;
                p.auth = &o.auth;
                return p;
            },
            [](const op::UnsubscribeList& o) {
                Plan p{HttpMethod::Post, with_v3("/lists/client/unsubscribe")};
                p.members["identifier"] = o.identifier;
                p.auth = &o.auth;
                return p;
            },
            [](const op::CreateList& o) {
                Plan p{HttpMethod::Post, with_v3("/lists/client/create")};
                p.members["list_name"] = o.list_name;
                p.auth = &o.auth;
                return p;
            },
            [](const op::UpdateList& o) {
                Plan p{HttpMethod::Post, with_v3("/lists/client/update")};
                p.members["identifier"] = o.identifier;
                p.members["list_name"] = o.list_name;
                p.auth = &o.auth;
                return p;
            },
            [](const op::DeleteList& o) {
                Plan p{HttpMethod::Post, with_v3("/lists/client/delete")};
                p.members["identifier"] = o.identifier;
                p.auth = &o.auth;
                return p;
            },
            [](const op::ToggleListServer& o) {
                Plan p{HttpMethod::Post, with_v3(fmt::format("/lists/client/{}/toggle-server",
                                                             list_path(o.list_id)))};
                p.members["server_id"] = o.listing_id;
                p.auth = &o.auth;
                return p;
            },
            [](const op::SaveListing& o) {
                Plan p{o.listing_id ? HttpMethod::Put : HttpMethod::Post,
                       o.listing_id ? with_v3(fmt::format("/servers/{}/client", *o.listing_id))
                                    : with_v3("/servers/client")};
                p.members = listing_draft_json(o.draft, !o.listing_id);
                p.auth = &o.auth;
                return p;
            },
            [](const op::DeleteListing& o) {
                Plan p{HttpMethod::Delete,
                       with_v3(fmt::format("/servers/{}/client", o.listing_id))};
                p.auth = &o.auth;
                return p;
            },
            [](const op::SetListingGroup& o) {
                Plan p{HttpMethod::Put, with_v3(fmt::format("/servers/{}/client", o.listing_id))};
                p.members["server_group_id"] = o.group_id ? json(*o.group_id) : json(nullptr);
                p.auth = &o.auth;
                return p;
            },
            [](const op::ReportListing& o) {
                Plan p{HttpMethod::Post,
                       with_v3(fmt::format("/servers/{}/client/report", o.listing_id))};
                p.members["category"] = category_text(o.category);
                p.members["details"] = first_characters(o.details, max_report_characters);
                p.auth = &o.auth;
                return p;
            },
            [](const op::ListingEditors& o) {
                Plan p{HttpMethod::Get, with_v2(fmt::format("/servers/{}/editors", o.listing_id))};
                p.auth = &o.auth;
                return p;
            },
            [](const op::AddEditor& o) {
                Plan p{HttpMethod::Post, with_v3(fmt::format("/servers/{}/editors", o.listing_id))};
                p.members["editor_steam_id"] = std::to_string(o.editor_steam_id);
                p.members["editor_name"] = o.editor_name;
                p.auth = &o.auth;
                return p;
            },
            [](const op::RemoveEditor& o) {
                Plan p{HttpMethod::Delete, with_v2(fmt::format("/servers/{}/editors/{}",
                                                               o.listing_id, o.editor_steam_id))};
                p.auth = &o.auth;
                return p;
            },
            [](const op::Groups&) {
                return Plan{HttpMethod::Get, with_v2("/groups")};
            },
            [](const op::CreateGroup& o) {
                Plan p{HttpMethod::Post, with_v3("/groups/client")};
                p.members["group_name"] = o.group_name;
                p.auth = &o.auth;
                return p;
            },
            [](const op::RenameGroup& o) {
                Plan p{HttpMethod::Put, with_v3(fmt::format("/groups/{}/client", o.group_id))};
                p.members["group_name"] = o.group_name;
                p.auth = &o.auth;
                return p;
            },
            [](const op::DeleteGroup& o) {
                Plan p{HttpMethod::Delete, with_v3(fmt::format("/groups/{}/client", o.group_id))};
                p.auth = &o.auth;
                return p;
            },
            [](const op::Languages&) {
                return Plan{HttpMethod::Get, with_v2("/languages")};
            },
            [](const op::Blacklist& o) {
                Plan p{HttpMethod::Get, with_v2("/client/blacklist")};
                p.auth = &o.auth;
                return p;
            },
            [](const op::AddBlacklistEntry& o) {
                Plan p{HttpMethod::Post, with_v3("/client/blacklist")};
                p.members["entity_type"] = o.entity_type;
                p.members["entity_value"] = o.entity_value;
                p.members["reason"] = std::string(trim_unicode_space(o.reason));
                p.auth = &o.auth;
                return p;
            },
            [](const op::RemoveBlacklistEntry& o) {
                Plan p{HttpMethod::Delete,
                       with_v3(fmt::format("/client/blacklist/{}", o.entry_id))};
                p.auth = &o.auth;
                return p;
            },
        },
        request);
}

const DiscoverAuth* auth_of(const DiscoverRequest& request) {
    return plan_of(request).auth;
}

std::string joined(const std::array<std::string_view, 4>& pieces, const std::array<int, 4>& order) {
    std::string out;
    for (const int i : order)
        out += pieces[static_cast<std::size_t>(i)];
    return out;
}

} // namespace

DiscoverCredentials built_in_discover_credentials() {
    return {joined(secret_pieces, secret_order), joined(secret_v2_pieces, secret_v2_order)};
}

std::string_view operation_name(const DiscoverRequest& request) {
    static constexpr std::array<std::string_view, std::variant_size_v<DiscoverRequest>> names = {
        "ExportCheck",      "ExportFull",       "OwnListings",       "SignInStart",
        "AuthStatus",       "CheckPermissions", "MyLists",           "SubscribeList",
        "UnsubscribeList",  "CreateList",       "UpdateList",        "DeleteList",
        "ToggleListServer", "SaveListing",      "DeleteListing",     "SetListingGroup",
        "ReportListing",    "ListingEditors",   "AddEditor",         "RemoveEditor",
        "Groups",           "CreateGroup",      "RenameGroup",       "DeleteGroup",
        "Languages",        "Blacklist",        "AddBlacklistEntry", "RemoveBlacklistEntry"};
    return names[request.index()];
}

std::string describe(const DiscoverRequest& request) {
    std::string out(operation_name(request));
    if (std::holds_alternative<op::AuthStatus>(request))
        out += " token=<token>";
    if (const auto* auth = auth_of(request)) {
        out += fmt::format(" steam_id={}", auth->steam_id);
        if (auth->token)
            out += " token=<token>";
    }
    return out;
}

net::HttpRequest DiscoverClient::http_request(const DiscoverRequest& request) const {
    Plan plan = plan_of(request);
    net::HttpRequest http;
    http.method = plan.method;
    http.max_body = plan.max_body.value_or(max_answer_bytes);

    net::FormFields identity;
    if (plan.auth)
        identity.emplace_back("steam_id", std::to_string(plan.auth->steam_id));
    identity.emplace_back("client_secret", config_.credentials.secret);
    identity.emplace_back("client_secret_v2", config_.credentials.secret_v2);
    if (config_.install_id_hash)
        identity.emplace_back("client_install_id_hash", *config_.install_id_hash);

    http.url = net::join_url(config_.base_address, plan.path);
    if (plan.method == HttpMethod::Get) {
        auto query = std::move(plan.query);
        query.insert(query.end(), identity.begin(), identity.end());
        http.url += "?" + net::form_encode(query);
    } else {
        for (auto& [name, value] : identity)
            plan.members[name] = std::move(value);
        http.headers.emplace_back("Content-Type", "application/json");
        http.body = plan.members.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (plan.auth && plan.auth->token && db::usable_sign_in_token(*plan.auth->token))
        http.headers.emplace_back("X-Tarnik-Client-Auth", *plan.auth->token);
    return http;
}

boost::asio::awaitable<ApiResult<net::HttpResponse>>
DiscoverClient::exchange(const DiscoverRequest& request, net::HttpRequest http,
                         rt::CancelToken cancel) const {
    client_log()->debug("asking Discover: {}", describe(request));
    auto sent = co_await http_.send(std::move(http), std::move(cancel));
    if (!sent) {
        client_log()->debug("Discover didn't answer {}: {}", operation_name(request),
                            sent.error().display());
        co_return err(DiscoverApiError::unreachable(sent.error().display()));
    }
    client_log()->debug("Discover answered {} to {}", sent->status, operation_name(request));
    if (sent->status == 401)
        co_return err(DiscoverApiError::sign_in_refused());
    if (sent->status < 200 || sent->status > 299)
        co_return err(DiscoverApiError::refused(sent->status, refusal_message(sent->body)));
    co_return std::move(*sent);
}

namespace {

template <class T>
ApiResult<DiscoverAnswer> as_answer(ApiResult<T> r) {
    if (!r)
        return err(std::move(r).error());
    return DiscoverAnswer(std::move(*r));
}

// The answer of an operation other than MyLists, from its successful body.
ApiResult<DiscoverAnswer> read_answer(const DiscoverRequest& request, const std::string& body) {
    return std::visit(
        rt::Overloaded{
            [&](const op::ExportCheck&) -> ApiResult<DiscoverAnswer> {
                auto v = read_export_check(body);
                if (!v)
                    return err(std::move(v).error());
                return DiscoverAnswer(ExportVersion{std::move(*v)});
            },
            // call() reads these two as they arrive; a whole body reads alike.
            [&](const op::ExportFull&) { return as_answer(read_export_full(body)); },
            [&](const op::OwnListings& o) {
                return as_answer(read_own_listings(body, o.auth.steam_id));
            },
            [&](const op::SignInStart&) { return as_answer(read_sign_in_start(body)); },
            [&](const op::AuthStatus&) { return as_answer(read_auth_status(body)); },
            [&](const op::CheckPermissions&) -> ApiResult<DiscoverAnswer> {
                auto v = read_permissions(body);
                if (!v)
                    return err(std::move(v).error());
                return DiscoverAnswer(AdminRight{*v});
            },
            [&](const op::CreateList&) -> ApiResult<DiscoverAnswer> {
                auto v = read_created_list(body);
                if (!v)
                    return err(std::move(v).error());
                return DiscoverAnswer(NewListId{std::move(*v)});
            },
            [&](const op::SaveListing& o) -> ApiResult<DiscoverAnswer> {
                if (o.listing_id)
                    return DiscoverAnswer(SavedListingId{o.listing_id});
                auto v = read_saved_listing(body);
                if (!v)
                    return err(std::move(v).error());
                return DiscoverAnswer(SavedListingId{*v});
            },
            [&](const op::ListingEditors&) { return as_answer(read_editors(body)); },
            [&](const op::Groups&) { return as_answer(read_groups(body)); },
            [&](const op::CreateGroup&) -> ApiResult<DiscoverAnswer> {
                auto v = read_created_group(body);
                if (!v)
                    return err(std::move(v).error());
                return DiscoverAnswer(NewGroupId{*v});
            },
            [&](const op::Languages&) -> ApiResult<DiscoverAnswer> {
                auto v = read_languages(body);
                if (!v)
                    return err(std::move(v).error());
                return DiscoverAnswer(LanguageNames{std::move(*v)});
            },
            [&](const op::Blacklist&) { return as_answer(read_blacklist(body)); },
            [&](const auto&) -> ApiResult<DiscoverAnswer> { return DiscoverAnswer(NoAnswer{}); },
        },
        request);
}

// The listings answers may be large: they are read as they arrive, on the
// blocking pool where the transfer runs, and never held whole. The Steam
// id they are read with (none for the export).
std::optional<std::optional<std::uint64_t>> streamed_listings(const DiscoverRequest& request) {
    if (std::holds_alternative<op::ExportFull>(request))
        return std::optional<std::uint64_t>();
    if (const auto* own = std::get_if<op::OwnListings>(&request))
        return std::optional<std::uint64_t>(own->auth.steam_id);
    return std::nullopt;
}

} // namespace

boost::asio::awaitable<ApiResult<DiscoverAnswer>>
DiscoverClient::call(DiscoverRequest request, rt::CancelToken cancel) const {
    auto http = http_request(request);
    if (const auto user = streamed_listings(request)) {
        // Shared with the transfer, which may outlive this wait when it is
        // abandoned.
        auto reader = std::make_shared<ListingsReader>(
            *user, std::holds_alternative<op::ExportFull>(request), config_.listing_bounds);
        http.sink = [reader](std::string_view piece) { return reader->feed(piece); };
        auto sent = co_await exchange(request, std::move(http), cancel);
        if (!sent && !reader->refused())
            co_return err(std::move(sent).error());
        auto read = reader->finish();
        if (!read)
            co_return err(std::move(read).error());
        if (std::holds_alternative<op::ExportFull>(request))
            co_return DiscoverAnswer(std::move(read->listings));
        co_return DiscoverAnswer(std::move(*read));
    }

    auto first = co_await exchange(request, std::move(http), cancel);
    if (!first)
        co_return err(std::move(first).error());

    if (std::holds_alternative<op::MyLists>(request)) {
        auto lists = read_subscriptions(first->body);
        if (!lists)
            co_return err(std::move(lists).error());
        for (auto& list : *lists) {
            auto entries = http_request(request);
            const auto query = entries.url.find('?');
            entries.url = net::join_url(config_.base_address, entries_path(list.id)) +
                          entries.url.substr(query);
            auto answered = co_await exchange(request, std::move(entries), cancel);
            if (!answered)
                co_return err(std::move(answered).error());
            auto ids = read_list_entries(answered->body);
            if (!ids)
                co_return err(std::move(ids).error());
            list.items = std::move(*ids);
        }
        co_return DiscoverAnswer(std::move(*lists));
    }
    co_return read_answer(request, first->body);
}

ApiResult<std::shared_ptr<const DiscoverClient>> new_discover_client(DiscoverClientConfig config) {
    auto& base = config.base_address;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (!starts_with_ascii_nocase(base, "https://") || base.size() == 8 ||
        std::any_of(base.begin(), base.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7F;
        }))
        return err(
            DiscoverApiError::unreachable("the directory's address must be an https:// address"));
    net::HttpConfig http;
    http.user_agent = config.user_agent;
    http.timeout = config.timeout;
    http.ca_file = config.ca_file;
    http.max_body = max_answer_bytes;
    auto built = net::HttpClient::build(std::move(http));
    if (!built)
        return err(DiscoverApiError::unreachable(std::move(built).error()));
    return std::shared_ptr<const DiscoverClient>(
        new DiscoverClient(std::move(config), std::move(*built)));
}

std::string discover_user_agent(std::string_view version) {
    utsname u{};
    std::string system = "Linux", machine = "unknown";
    if (::uname(&u) == 0) {
        system = u.sysname;
        machine = u.machine;
    }
    return fmt::format("TarnikClient/{} ({}; {})", version, system, machine);
}

std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr);
    std::string out;
    out.reserve(2 * n);
    for (unsigned int i = 0; i < n; ++i)
        out += fmt::format("{:02x}", digest[i]);
    return out;
}

tarnik::Result<std::string, std::string> new_install_id() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const auto n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return err(fmt::format("the system's random source failed: {}", std::strerror(errno)));
        }
        got += static_cast<std::size_t>(n);
    }
    std::string out;
    out.reserve(32);
    for (const unsigned char b : bytes)
        out += fmt::format("{:02x}", b);
    return out;
}

} // namespace tarnik::discover
