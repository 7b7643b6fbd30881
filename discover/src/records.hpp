#pragma once
// Every record that crosses the directory's boundary: how each answer is
// read into this program's records, and how a listing draft is written.
//
// The directory is read leniently: a missing or mistyped member gives its
// fallback, and only a few required members make an entry or an answer
// fail. An entry of an array that lacks a required member is dropped alone.
// What an answer may cost is bounded (ListingBounds, AnswerBounds): past a
// bound the answer is BadAnswer, except that a listing past one of its own
// bounds is only left out. Texts are cut as the store cuts outside texts,
// the About at 64 KiB, while they are read.

#include "db/src/discover_store.hpp"
#include "discover/src/answer_bounds.hpp"
#include "discover/src/api_error.hpp"
#include "discover/src/listing.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::discover {

using db::DiscoverList;

// What a listings answer may hold: well above any real directory, which
// has thousands of listings with tens of mods each (the sync's benchmark
// holds 5,000 listings of 10 mods), and low enough that one answer at
// every bound at once costs the sync some 120 MB and the store some 90 MB.
// The inflated size bounds only the time spent reading, since texts are
// cut as they come: a listing's About of 250 MiB is read and cut to
// 64 KiB.
inline constexpr std::size_t max_inflated_export = 256u << 20;
inline constexpr std::size_t max_listings = 20'000;
inline constexpr std::size_t max_listing_mods = 1'000;
inline constexpr std::size_t max_export_mods = 500'000;
// Every text the listings keep, their mods' names with them.
inline constexpr std::size_t max_export_text_bytes = 64u << 20;

inline constexpr std::size_t max_answer_depth = 64;
inline constexpr std::size_t max_lists = 1'000;
inline constexpr std::size_t max_about_bytes = 64u << 10;

// The bounds of one listings answer (tests set smaller ones). Past
// `listings` (the entries of the answer's servers arrays, kept or not),
// `mods` or `text_bytes` (what its listings keep), or `inflated`, the
// answer is refused whole, as soon as it is passed: the cache then keeps
// what it held. A listing with more than `listing_mods` mods, or one past
// `answer.element`, is left out alone.
struct ListingBounds {
    std::size_t inflated = max_inflated_export;
    std::size_t listings = max_listings;
    std::size_t listing_mods = max_listing_mods;
    std::size_t mods = max_export_mods;
    std::size_t text_bytes = max_export_text_bytes;
    AnswerBounds answer = {};
};

struct DiscoverSignInStart {
    // One line of text, as a header carries it.
    std::string token;
    // The Steam sign-in page to open; always https://, without a control
    // character.
    std::string auth_url;
    bool operator==(const DiscoverSignInStart&) const = default;
};

struct DiscoverAuthStatus {
    bool authenticated = false;
    std::uint64_t steam_id = 0; // 0 when absent or not signed in
    // Signed in, but the directory's steamId is there and no Steam id.
    bool unreadable_steam_id = false;
    bool operator==(const DiscoverAuthStatus&) const = default;
};

struct DiscoverOwnListings {
    std::vector<DiscoverListing> listings;
    bool is_admin = false;
    bool operator==(const DiscoverOwnListings&) const = default;
};

struct DiscoverApiGroup {
    std::int64_t id = 0;
    std::string name;
    std::int64_t server_count = 0;
    bool operator==(const DiscoverApiGroup&) const = default;
};

struct DiscoverApiEditor {
    std::int64_t id = 0;
    std::uint64_t steam_id = 0;
    std::string name;
    bool operator==(const DiscoverApiEditor&) const = default;
};

struct DiscoverApiBlacklistEntry {
    std::int64_t id = 0;
    std::string entity_type;
    std::string entity_value;
    std::string reason;
    bool operator==(const DiscoverApiBlacklistEntry&) const = default;
};

// What the listing editor saves.
struct DiscoverListingDraft {
    std::string name;
    std::string address;
    std::string map;
    std::string language;
    std::string website;
    std::string discord;
    std::string about;
    std::uint16_t port = 0;
    std::uint8_t kind = 1; // 1 PvE, 2 PvP, 3 PvEvP, 4 WeekendPvP
    bool roleplay = false;
    bool ai = false;
    std::optional<std::int64_t> wipe_at;
    std::optional<std::int64_t> group_id;
    std::optional<std::uint16_t> reboot_utc_min;
    std::optional<std::int64_t> reboot_every_min;
};

// The listing kind of a server type text ("PvP zones" and "pvp-zones" are
// both 3); any text it doesn't know is 1.
std::uint8_t listing_kind(std::string_view server_type);
// The text the directory takes for a kind; anything but 2 to 4 is "PvE".
std::string_view listing_kind_text(std::uint8_t kind);

// A listings answer (ExportFull's or OwnListings') read piece by piece as
// it arrives, so that it is never held whole: texts are cut and cleaned as
// they are read, and each listing is taken as soon as it is read. A
// listing that can't be read (too many mods, nested too deep) is left out
// and named in the log; the others are kept.
class ListingsReader {
public:
    // `user`: the Steam id the listings are read with (none for the
    // export). `gzip_allowed`: an answer that starts with the gzip
    // signature is inflated as it comes.
    ListingsReader(std::optional<std::uint64_t> user, bool gzip_allowed,
                   const ListingBounds& bounds = {});
    ~ListingsReader();
    ListingsReader(const ListingsReader&) = delete;
    ListingsReader& operator=(const ListingsReader&) = delete;

    // False once the answer can't be read further; finish() says why.
    bool feed(std::string_view piece);
    bool refused() const;
    // The answer has ended: its listings and administrator flag, or why
    // it couldn't be read.
    ApiResult<DiscoverOwnListings> finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The answers, from the bytes of a successful reply. The listings of
// ExportFull are read with no user; those of OwnListings with the user's
// Steam id, so that the listings the user owns or added count as theirs.
ApiResult<std::optional<std::string>> read_export_check(std::string_view body);
// A body that starts with the gzip signature is inflated as it is read.
ApiResult<std::vector<DiscoverListing>> read_export_full(std::string_view body,
                                                         const ListingBounds& bounds = {});
ApiResult<DiscoverOwnListings> read_own_listings(std::string_view body, std::uint64_t user);
ApiResult<DiscoverSignInStart> read_sign_in_start(std::string_view body);
ApiResult<DiscoverAuthStatus> read_auth_status(std::string_view body);
ApiResult<bool> read_permissions(std::string_view body);
// The lists of the subscriptions answer, each without its items.
ApiResult<std::vector<DiscoverList>> read_subscriptions(std::string_view body);
// The listing ids of one list's entries answer.
ApiResult<std::vector<std::int64_t>> read_list_entries(std::string_view body);
ApiResult<std::string> read_created_list(std::string_view body);
ApiResult<std::optional<std::int64_t>> read_saved_listing(std::string_view body);
ApiResult<std::vector<DiscoverApiEditor>> read_editors(std::string_view body);
ApiResult<std::vector<DiscoverApiGroup>> read_groups(std::string_view body);
ApiResult<std::int64_t> read_created_group(std::string_view body);
ApiResult<std::vector<std::string>> read_languages(std::string_view body);
ApiResult<std::vector<DiscoverApiBlacklistEntry>> read_blacklist(std::string_view body);

// The draft as the directory takes it; a new listing adds its address and
// port (an edit never sends them).
nlohmann::json listing_draft_json(const DiscoverListingDraft& draft, bool is_new);

// A whole gzip stream (one member or several) inflated, refused past `cap`
// bytes or when it is cut short.
ApiResult<std::string> inflate_gzip(std::string_view bytes, std::size_t cap);

// The message of a refusal: the `error` member of a JSON body, else the
// body's first line; controls left out, at most 200 characters.
std::string refusal_message(std::string_view body);

} // namespace tarnik::discover
