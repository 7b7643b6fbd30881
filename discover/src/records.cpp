/*
 * Turns the directory's JSON answers into the app's records, and a listing draft back into JSON.
 * Listings are streamed: ListingsReader takes pieces of the body, passes them through GzipStream
 * when they are gzip, and feeds the text to AnswerParser, which hands ListingStream one `servers`
 * entry at a time. Pieces go to feed() in order, then finish() is called once and moves the
 * listings out. The smaller answers are parsed whole by the read_ functions, which return an error
 * for a body that can't be used and mostly skip single entries that lack what they need.
 */
#include "discover/src/records.hpp"

#include "db/src/discover_state.hpp"
#include "discover/src/json_members.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <deque>

namespace tarnik::discover {

namespace {

using Listings = std::vector<DiscoverListing>;

DiscoverApiError too_many(std::string_view what, std::size_t max) {
    return DiscoverApiError::bad_answer(fmt::format("more than {} {}", max, what));
}

// The required array member, or BadAnswer with `missing`.
ApiResult<const json*> required_array(const json& answer, std::string_view name,
                                      std::string_view missing) {
    const json* v = member(answer, name);
    if (!v || !v->is_array())
        return err(DiscoverApiError::bad_answer(std::string(missing)));
    // The caller gets a pointer rather than a copy, so it keeps the parsed answer alive while it
    // walks the array.
    return v;
}

// An optional array member: none when absent or of another type.
const json::array_t* optional_array(const json& answer, std::string_view name) {
    const json* v = member(answer, name);
    // The type is tested first because get_ref throws when the value holds another type.
    return v && v->is_array() ? &v->get_ref<const json::array_t&>() : nullptr;
}

// A game server's address as it can be dialled: one word of text.
bool plain_address(std::string_view address) {
    if (address.empty() || address.size() > db::max_outside_text_bytes)
        return false;
    // Turns away control characters (below 0x20, and 0x7F to 0x9F) and Unicode spaces, so the
    // address can't break into several words or lines.
    for (const char32_t cp : utf8_code_points(address))
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || is_unicode_space(cp))
            return false;
    return true;
}

// The range is tested before the narrowing cast: 65537 gives none, where the cast alone would make
// it port 1.
std::optional<std::uint16_t> port_of(std::optional<std::int64_t> v) {
    if (!v || *v < 1 || *v > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(*v);
}

// Changes ASCII letters and leaves other bytes as they are, so multi-byte UTF-8 text stays intact.
std::string upper_letters(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The minute of the UTC day of a time of day in milliseconds.
std::uint16_t minute_of_day(std::int64_t ms) {
    // Division rounds towards zero, so a negative remainder means one minute earlier. For -1 ms,
    // the minute goes from 0 to -1, and the wrap below makes it 1439. Whole days drop out:
    // 90000000 ms is minute 1500, which gives 60.
    std::int64_t minute = ms / 60000;
    if (ms % 60000 < 0)
        --minute;
    std::int64_t m = minute % 1440;
    if (m < 0)
        m += 1440;
    return static_cast<std::uint16_t>(m);
}

// A missing array means no mods. Too many mods is an error for the whole listing rather than a
// shortened list, since a load order with its end cut off would be wrong.
ApiResult<std::vector<DiscoverListingMod>> read_mods(const json& entry, std::size_t max_mods) {
    std::vector<DiscoverListingMod> mods;
    const auto* array = optional_array(entry, "mods");
    if (!array)
        return mods;
    for (const auto& e : *array) {
        DiscoverListingMod m{read_integer(member(e, "id")).value_or(0),
                             read_text(member(e, "name"))};
        // An entry with neither an ID nor a name tells nothing about a mod. It is skipped before
        // the bound is tested, so it doesn't count towards max_mods.
        if (m.workshop_id <= 0 && m.name.empty())
            continue;
        if (mods.size() == max_mods)
            return err(too_many("mods on a listing", max_mods));
        mods.push_back(std::move(m));
    }
    return mods;
}

// One entry of a `servers` array; none when it lacks what a listing needs.
ApiResult<std::optional<DiscoverListing>>
read_listing(const json& e, std::optional<std::uint64_t> user, std::size_t max_mods) {
    // There are three results: a listing, none, or an error that the caller logs. The address and
    // port are checked before the mods, so an entry without them gives none even when its mod list
    // is too long.
    DiscoverListing l;
    l.address = read_text(member(e, "server_ip"));
    if (!plain_address(l.address))
        return std::optional<DiscoverListing>();
    const auto game_port = port_of(read_integer(member(e, "server_port")));
    if (!game_port)
        return std::optional<DiscoverListing>();
    l.game_port = *game_port;
    auto mods = read_mods(e, max_mods);
    if (!mods)
        return err(std::move(mods).error());
    l.mods = std::move(*mods);
    l.added_by = read_id(member(e, "added_by_steam_id"));
    // The owner has no field of its own in the listing: it is used below for `owners` and for
    // `mine`.
    const auto owner = read_id(member(e, "owner_steam_id"));
    const bool editor = read_flag(member(e, "is_editor"));
    const auto id = read_integer(member(e, "id"));
    if (!id)
        return std::optional<DiscoverListing>();
    l.id = *id;
    l.query_port = port_of(read_integer(member(e, "query_port")));
    l.name = read_text(member(e, "friendly_name"));
    l.country = upper_letters(read_text(member(e, "country_code")));
    // listing_kind has an answer for any text, so the mode is always set here, and an unknown or
    // empty type becomes 1.
    l.mode = listing_kind(read_text(member(e, "server_type")));
    l.roleplay = read_flag(member(e, "is_roleplay"));
    l.ai = read_flag(member(e, "has_ai_encounters"));
    l.map = read_text(member(e, "map_name"));
    l.dlc_flags = std::max<std::int64_t>(read_integer(member(e, "dlcFlags")).value_or(0), 0);
    l.language = read_text(member(e, "language"));
    if (l.language.empty())
        l.language = "English";
    l.group_name = read_text(member(e, "server_group"));
    l.group_id = read_integer(member(e, "server_group_id"));
    l.wipe_at = read_integer(member(e, "wipe_date"));
    // Just the time of day is kept; the date part of the value is dropped.
    if (const auto reboot = read_integer(member(e, "reboot_time_utc")))
        l.reboot_utc_min = minute_of_day(*reboot);
    // A value above 1440 is kept here as sent; next_reboot_in treats it as once a day.
    if (const auto every = read_integer(member(e, "reboot_interval_minutes")); every && *every > 0)
        l.reboot_every_min = every;
    l.website = read_text(member(e, "website_url"));
    l.discord = read_text(member(e, "discord_invite"));
    l.about = read_text(member(e, "about_text"), max_about_bytes);
    l.listed_at = read_integer(member(e, "added_date"));
    l.answered_at = read_integer(member(e, "last_online_at"));
    l.offline_days =
        std::max<std::int64_t>(read_integer(member(e, "consecutive_offline_days")).value_or(0), 0);
    l.updated_at = read_integer(member(e, "updated_date"));

    // The owner comes first, then whoever added the listing, and one ID in both places is stored
    // once. Names stay empty because just the IDs are read from the entry.
    for (const auto& steam_id : {owner, l.added_by})
        if (steam_id && std::none_of(l.owners.begin(), l.owners.end(),
                                     [&](const auto& o) { return o.steam_id == *steam_id; }))
            l.owners.push_back({*steam_id, {}});
    // Without a user, as when the export is read, the entry's own editor flag alone decides. With
    // one, being the owner or the adder is enough too.
    l.mine =
        editor || (user && ((owner && *owner == *user) || (l.added_by && *l.added_by == *user)));
    return std::optional<DiscoverListing>(std::move(l));
}

// The two bytes that open a gzip member. The casts matter where char is signed: 0x8B would
// otherwise compare as a negative number.
bool is_gzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

} // namespace

// Named apart: ListingsReader's state holds these, and batched builds would
// warn of a member whose type lies in an unnamed namespace.
namespace records_impl {

// The logger is looked up on the first call and kept for the life of the program, so the returned
// reference stays valid.
const std::shared_ptr<spdlog::logger>& records_log() {
    static const auto cached = log::get("tarnik::discover::net");
    return cached;
}

// The listings of each top-level `servers` array, read one entry at a time
// as it is parsed: the answer never holds the whole export as JSON. An
// entry that can't be read is left out and named in the log; the others
// are kept. What the whole answer may hold is counted over every such
// array (a real answer has one): past a bound the answer is refused, and
// nothing of it is kept.
class ListingStream final : public ArrayStream {
public:
    ListingStream(std::optional<std::uint64_t> user, const ListingBounds& bounds)
        : user_(user), bounds_(bounds) {}

    // A repeated key starts its array afresh, so the later listings replace the earlier ones. The
    // totals over the whole answer aren't reset, so the replaced entries still count towards the
    // bounds.
    void begin(const std::string& key) override {
        auto it = std::find_if(arrays_.begin(), arrays_.end(),
                               [&](const auto& a) { return a.key == key; });
        if (it == arrays_.end()) {
            arrays_.push_back(Array{key, {}, 0});
            current_ = &arrays_.back();
        } else {
            *it = Array{key, {}, 0};
            current_ = &*it;
        }
    }

    // An entry with an error is logged and left out, while one that merely lacks an address, port
    // or ID is dropped without a word. Once the answer is refused, entries are no longer read at
    // all.
    void element(json&& value) override {
        if (!counted())
            return;
        auto l = read_listing(value, user_, bounds_.listing_mods);
        if (!l)
            left_out(value, std::move(l).error().text);
        else if (*l)
            keep(std::move(**l));
    }

    // An entry the parser gives up on counts like a complete one. What was read of it serves to
    // find an ID for the log.
    void refused(const json& partial, std::string why) override {
        if (counted())
            left_out(partial, std::move(why));
    }

    // Why the whole answer is refused, once it holds more than one may.
    const std::optional<DiscoverApiError>& refusal() const { return refusal_; }

    // The listings of the answer's `servers` member, found as every member
    // is found.
    ApiResult<Listings> take(const json& answer) {
        // Logged before the refusal is looked at, so the count is told either way. With 25 left
        // out, 20 were named and this line says 5 more.
        if (left_out_ > max_named)
            records_log()->warn("{} more Discover listings were left out", left_out_ - max_named);
        if (refusal_)
            return err(*refusal_);
        const auto* servers = member_entry(answer, "servers");
        if (!servers || !servers->second.is_array())
            return err(DiscoverApiError::bad_answer("no servers list"));
        // The parsed answer decides which key is the `servers` member, and the listings collected
        // under exactly that key are moved out. A second call would therefore find them gone.
        for (auto& a : arrays_)
            if (a.key == servers->first)
                return std::move(a.listings);
        return Listings{};
    }

private:
    // The listings named one by one in the log; the rest are counted.
    static constexpr std::size_t max_named = 20;

    // False once the answer holds more entries than one may.
    bool counted() {
        // Entries are counted before they are read, so those left out later count too. With a
        // bound of 100, the 100th entry passes and the 101st refuses the answer.
        if (refusal_)
            return false;
        ++current_->elements;
        if (++elements_ > bounds_.listings) {
            refuse(too_many("listings", bounds_.listings));
            return false;
        }
        return true;
    }

    // Adds up the mods and the bytes of text over the whole answer before the listing is stored,
    // so the listing that crosses a bound isn't kept, and refuse() then drops those stored
    // earlier.
    void keep(DiscoverListing&& l) {
        std::size_t text = l.address.size() + l.name.size() + l.country.size() + l.map.size() +
                           l.language.size() + l.group_name.size() + l.website.size() +
                           l.discord.size() + l.about.size();
        for (const auto& m : l.mods)
            text += m.name.size();
        for (const auto& o : l.owners)
            text += o.name.size();
        mods_ += l.mods.size();
        text_ += text;
        if (mods_ > bounds_.mods)
            return refuse(too_many("mods in the export", bounds_.mods));
        if (text_ > bounds_.text_bytes)
            return refuse(DiscoverApiError::bad_answer(fmt::format(
                "more than {} of text in the export's listings", bound_text(bounds_.text_bytes))));
        current_->listings.push_back(std::move(l));
    }

    // Drops the listings but leaves the Array entries in place, so current_ still points at a live
    // one while the parser finishes its piece.
    void refuse(DiscoverApiError why) {
        refusal_ = std::move(why);
        for (auto& a : arrays_)
            a.listings = {};
    }

    // Counts on past max_named so that take() can report the rest. An entry without a readable ID
    // is named by its position in its array, starting at 1, because counted() has already run.
    void left_out(const json& entry, const std::string& why) {
        if (++left_out_ > max_named)
            return;
        if (const auto id = read_integer(member(entry, "id")))
            records_log()->warn("a Discover listing was left out: {} id={}", why, *id);
        else
            records_log()->warn("a Discover listing was left out: {} entry={}", why,
                                current_->elements);
    }

    // The listings of one top-level key, with the number of entries seen under it, whether kept or
    // not.
    struct Array {
        std::string key;
        Listings listings;
        std::size_t elements = 0;
    };
    std::optional<std::uint64_t> user_;
    ListingBounds bounds_;
    // Elements keep their addresses: at most a few, and none added while
    // one is read.
    std::deque<Array> arrays_;
    // Null until begin() runs; counted() and keep() use it without a test, so an array must begin
    // before its entries arrive.
    Array* current_ = nullptr;
    std::size_t left_out_ = 0;
    // What every array of the answer has held.
    std::size_t elements_ = 0;
    // Totals over the listings that reached keep(), including the one that crossed a bound.
    std::size_t mods_ = 0;
    std::size_t text_ = 0;
    std::optional<DiscoverApiError> refusal_;
};

// A gzip stream (one member or several) inflated piece by piece as it
// arrives, each inflated piece handed on at once; refused past `cap`
// inflated bytes.
class GzipStream {
public:
    // Adding 16 to the window bits makes zlib accept the gzip format and nothing else. A
    // constructor can't return an error, so a failed start is remembered and reported by the first
    // feed().
    explicit GzipStream(std::size_t cap) : cap_(cap) {
        ready_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK;
    }
    ~GzipStream() {
        if (ready_)
            inflateEnd(&z_);
    }
    // zlib's internal state points back at its z_stream, so the object must stay where it was
    // built.
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    // `out` takes each inflated piece and returns false to stop. False when
    // the stream can't be inflated (error() says why) or `out` stopped.
    template <class Out>
    bool feed(std::string_view bytes, Out&& out) {
        if (!ready_)
            return fail("the export couldn't be inflated");
        // An error is final: later pieces are turned away, and the first reason stays in error().
        if (error_)
            return false;
        // zlib declares its input pointer without const but only reads from it.
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z_.avail_in = static_cast<uInt>(bytes.size());
        do {
            // The reset waits until more input is there. If it were done as soon as a member ends,
            // finish() would find ended_ false and call a complete stream cut short.
            if (ended_) {
                if (z_.avail_in == 0)
                    break;
                // Another member of the same stream follows.
                if (inflateReset(&z_) != Z_OK)
                    return fail("the export couldn't be inflated");
                ended_ = false;
            }
            z_.next_out = reinterpret_cast<Bytef*>(buffer_);
            z_.avail_out = sizeof buffer_;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            const std::size_t made = sizeof buffer_ - z_.avail_out;
            inflated_ += made;
            // The cap is tested before the piece is handed on, so nothing past it reaches `out`.
            // Exactly `cap` bytes still pass.
            if (inflated_ > cap_)
                return fail(fmt::format("the export is larger than {} inflated", bound_text(cap_)));
            // A stop asked for by `out` isn't an error of the stream, so error() stays empty and
            // the caller must know why it stopped.
            if (made > 0 && !out(std::string_view(buffer_, made)))
                return false;
            // `continue` jumps to the loop's condition. The loop goes on while input is left, or
            // while the buffer came back full, since zlib may then hold more output although it
            // has taken all the input.
            if (rc == Z_STREAM_END) {
                ended_ = true;
                continue;
            }
            if (rc == Z_OK)
                continue;
            if (rc == Z_BUF_ERROR)
                break; // nothing more until the next piece
            return fail(
                fmt::format("the export couldn't be inflated: {}", z_.msg ? z_.msg : zError(rc)));
        } while (z_.avail_in > 0 || z_.avail_out == 0);
        return true;
    }

    // The stream ended: false when its last member was cut short.
    bool finish() {
        // Without a single complete member, ended_ is still false, so a stream that was fed
        // nothing is also reported as cut short.
        if (error_)
            return false;
        if (!ended_)
            return fail("the export's gzip stream was cut short");
        return true;
    }

    const std::optional<DiscoverApiError>& error() const { return error_; }

private:
    // Keeps the first reason and returns false, so that callers can fail in a single return
    // statement.
    bool fail(std::string text) {
        if (!error_)
            error_ = DiscoverApiError::bad_answer(std::move(text));
        return false;
    }

    // The zeroed allocator fields tell zlib to use its default memory functions.
    z_stream z_{};
    bool ready_ = false;
    bool ended_ = false;
    std::size_t cap_;
    std::size_t inflated_ = 0;
    std::optional<DiscoverApiError> error_;
    char buffer_[64u << 10];
};

} // namespace records_impl

using records_impl::GzipStream;
using records_impl::ListingStream;

// Case, spaces and punctuation are dropped before comparing, so "PvP Zones" becomes "pvpzones" and
// gives 3. Text that matches nothing, the empty one included, gives 1.
std::uint8_t listing_kind(std::string_view server_type) {
    std::string reduced;
    for (const char c : server_type) {
        if (c >= 'A' && c <= 'Z')
            reduced.push_back(static_cast<char>(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            reduced.push_back(c);
    }
    if (reduced == "pvp")
        return 2;
    if (reduced == "pvevp" || reduced == "zones" || reduced == "pvpzones")
        return 3;
    if (reduced == "weekend" || reduced == "weekendpvp")
        return 4;
    return 1;
}

// The texts listing_draft_json sends. Each reads back through listing_kind as the same number:
// "WeekendPvP" becomes "weekendpvp" and gives 4.
std::string_view listing_kind_text(std::uint8_t kind) {
    switch (kind) {
    case 2:
        return "PvP";
    case 3:
        return "PvEvP";
    case 4:
        return "WeekendPvP";
    default:
        return "PvE";
    }
}

// Joins the hash and the timestamp into one text, so a change in either makes it differ: "ab" and
// 5 give "ab@5", a timestamp alone gives "@5". With neither there is nothing to compare, and the
// result is none.
ApiResult<std::optional<std::string>> read_export_check(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    const auto hash = read_text(member(*answer, "hash"));
    const auto timestamp = read_integer(member(*answer, "timestamp")).value_or(0);
    if (hash.empty() && timestamp <= 0)
        return std::optional<std::string>();
    return std::optional<std::string>(fmt::format("{}@{}", hash, timestamp));
}

// The state behind ListingsReader and the path of its bytes. `stream` is declared before `parser`
// because members are built in that order and the parser is given the stream.
struct ListingsReader::Impl {
    Impl(std::optional<std::uint64_t> user, bool gzip_allowed, const ListingBounds& bounds)
        : stream(user, bounds), parser("servers", stream, bounds.answer),
          gzip_allowed(gzip_allowed), inflated(bounds.inflated) {}

    // The bytes of the answer itself (inflated when it was gzip). An answer
    // past a bound of the whole is read no further.
    bool parse(std::string_view bytes) {
        // The stream can refuse while the parser is still content, so both are asked after each
        // piece. parser_stopped then stays set, which finish() needs to tell this stop from a gzip
        // error.
        if (!parser.feed(bytes) || stream.refusal())
            parser_stopped = true;
        return !parser_stopped;
    }

    bool take(std::string_view bytes) {
        if (!gunzip)
            return parse(bytes);
        // A false from parse() stops the inflating too, so the rest of a refused answer isn't
        // unpacked.
        return gunzip->feed(bytes, [this](std::string_view inflated) { return parse(inflated); });
    }

    ListingStream stream;
    AnswerParser parser;
    bool gzip_allowed;
    std::size_t inflated;
    // Whether the answer is gzip is known from its first two bytes.
    bool decided = false;
    // Holds the opening bytes until it is known whether they are gzip.
    std::string head;
    std::unique_ptr<GzipStream> gunzip;
    bool parser_stopped = false;
    bool refused = false;
};

ListingsReader::ListingsReader(std::optional<std::uint64_t> user, bool gzip_allowed,
                               const ListingBounds& bounds)
    : impl_(std::make_unique<Impl>(user, gzip_allowed, bounds)) {}

ListingsReader::~ListingsReader() = default;

bool ListingsReader::feed(std::string_view piece) {
    auto& i = *impl_;
    if (i.refused)
        return false;
    if (!i.decided) {
        i.head.append(piece);
        // Waits for more only while the answer could still be gzip: nothing has come yet, or a
        // lone 0x1F. A first byte of '{' settles it at once.
        if (i.gzip_allowed && i.head.size() < 2 &&
            (i.head.empty() || static_cast<unsigned char>(i.head[0]) == 0x1F))
            return true;
        i.decided = true;
        if (i.gzip_allowed && is_gzip(i.head))
            i.gunzip = std::make_unique<GzipStream>(i.inflated);
        // The held bytes go on as the first piece. They are moved to a local that lives through
        // the call, since take() gets just a view of them.
        const std::string head = std::move(i.head);
        i.head.clear();
        i.refused = !i.take(head);
        return !i.refused;
    }
    i.refused = !i.take(piece);
    return !i.refused;
}

bool ListingsReader::refused() const {
    return impl_->refused;
}

ApiResult<DiscoverOwnListings> ListingsReader::finish() {
    auto& i = *impl_;
    // An empty answer, or a single 0x1F, never got past the wait in feed(). It goes to the parser
    // as it is, which then judges it like any other answer.
    if (!i.decided && !i.refused) {
        i.decided = true;
        i.refused = !i.take(i.head);
    }
    // A crossed bound comes first: it also stopped the parser, whose own complaint about an
    // unfinished answer would hide the real reason.
    if (const auto& refusal = i.stream.refusal())
        return err(*refusal);
    // When the parser stopped, the gzip stream is unfinished merely because reading ended, so
    // calling it cut short would mislead. Otherwise a false from finish() comes with an error set.
    if (i.gunzip && !i.parser_stopped && !i.gunzip->finish())
        return err(*i.gunzip->error());
    auto answer = i.parser.finish();
    if (!answer)
        return err(std::move(answer).error());
    auto listings = i.stream.take(*answer);
    if (!listings)
        return err(std::move(listings).error());
    return DiscoverOwnListings{std::move(*listings), read_flag(member(*answer, "is_admin"))};
}

ApiResult<Listings> read_export_full(std::string_view body, const ListingBounds& bounds) {
    ListingsReader reader(std::nullopt, true, bounds);
    // The result of feed() can be ignored, because finish() reports why an answer was refused.
    reader.feed(body);
    auto read = reader.finish();
    if (!read)
        return err(std::move(read).error());
    return std::move(read->listings);
}

ApiResult<DiscoverOwnListings> read_own_listings(std::string_view body, std::uint64_t user) {
    // Gzip isn't looked for here, so the body must be plain JSON. The user lets read_listing mark
    // as `mine` what this user owns or added.
    ListingsReader reader(user, false);
    reader.feed(body);
    return reader.finish();
}

ApiResult<DiscoverSignInStart> read_sign_in_start(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    DiscoverSignInStart s{read_text(member(*answer, "token")),
                          read_text(member(*answer, "authUrl"))};
    if (s.token.empty() || !s.auth_url.starts_with("https://"))
        return err(DiscoverApiError::bad_answer("no sign-in token or page"));
    // A token no header can carry would be kept and never sent; a page
    // whose address breaks into lines could hand the browser another.
    if (!db::usable_sign_in_token(s.token))
        return err(DiscoverApiError::bad_answer(
            "the sign-in token holds a line break or another control character"));
    if (!db::usable_sign_in_token(s.auth_url))
        return err(DiscoverApiError::bad_answer(
            "the sign-in page's address holds a line break or another control character"));
    return s;
}

ApiResult<DiscoverAuthStatus> read_auth_status(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    DiscoverAuthStatus s;
    s.authenticated = read_flag(member(*answer, "authenticated"));
    if (s.authenticated) {
        const auto* id = member(*answer, "steamId");
        // An empty optional differs from 0, so an ID that is no integer sets the flag below, while
        // a plain 0 leaves it unset.
        s.steam_id = read_id(id).value_or(0);
        // 0 stands for none; anything else that reads as no id is junk.
        s.unreadable_steam_id = id && s.steam_id == 0 && read_integer(id) != 0;
    }
    return s;
}

ApiResult<bool> read_permissions(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    // Any one of the three flags is enough.
    return read_flag(member(*answer, "has_admin_permissions")) ||
           read_flag(member(*answer, "is_admin")) || read_flag(member(*answer, "is_super_user"));
}

ApiResult<std::vector<DiscoverList>> read_subscriptions(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    auto lists = required_array(*answer, "lists", "no lists");
    if (!lists)
        return err(std::move(lists).error());
    const auto& array = (*lists)->get_ref<const json::array_t&>();
    // The raw array is measured before anything is copied, so entries without an ID, skipped
    // below, count towards the bound too.
    if (array.size() > max_lists)
        return err(too_many("lists", max_lists));
    std::vector<DiscoverList> out;
    for (const auto& e : array) {
        DiscoverList l;
        l.id = read_text(member(e, "list_id"));
        if (l.id.empty())
            continue;
        l.alias = read_text(member(e, "admin_alias"));
        l.name = read_text(member(e, "list_name"));
        l.owner_name = read_text(member(e, "creator_name"));
        l.subscribed = read_flag(member(e, "is_subscribed"));
        l.mine = read_flag(member(e, "is_owner"));
        out.push_back(std::move(l));
    }
    return out;
}

ApiResult<std::vector<std::int64_t>> read_list_entries(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    std::vector<std::int64_t> ids;
    if (const auto* array = optional_array(*answer, "server_ids"))
        for (const auto& e : *array) {
            // Unsigned numbers are tested first because is_number_integer is true for them as
            // well. One above the signed range would turn negative in a plain get, so read_integer
            // decides. Strings and fractions are skipped.
            if (e.is_number_unsigned()) {
                if (const auto n = read_integer(&e))
                    ids.push_back(*n);
            } else if (e.is_number_integer()) {
                ids.push_back(e.get<std::int64_t>());
            }
        }
    return ids;
}

ApiResult<std::string> read_created_list(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    auto id = read_text(member(*answer, "list_id"));
    if (id.empty())
        return err(DiscoverApiError::bad_answer("no list ID"));
    return id;
}

ApiResult<std::optional<std::int64_t>> read_saved_listing(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    // A missing ID is passed on as none, not as an error, unlike in read_created_list and
    // read_created_group.
    return read_integer(member(*answer, "id"));
}

ApiResult<std::vector<DiscoverApiEditor>> read_editors(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    std::vector<DiscoverApiEditor> out;
    if (const auto* array = optional_array(*answer, "editors"))
        for (const auto& e : *array)
            if (const auto id = read_integer(member(e, "id")))
                out.push_back({*id, read_id(member(e, "steam_id")).value_or(0),
                               read_text(member(e, "name"))});
    return out;
}

ApiResult<std::vector<DiscoverApiGroup>> read_groups(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    std::vector<DiscoverApiGroup> out;
    if (const auto* array = optional_array(*answer, "groups"))
        for (const auto& e : *array) {
            const auto id = read_integer(member(e, "id"));
            auto name = read_text(member(e, "group_name"));
            // A group needs both its ID and a name; a missing server count just reads as 0.
            if (id && !name.empty())
                out.push_back(
                    {*id, std::move(name), read_integer(member(e, "server_count")).value_or(0)});
        }
    return out;
}

ApiResult<std::int64_t> read_created_group(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    const auto id = read_integer(member(*answer, "id"));
    if (!id)
        return err(DiscoverApiError::bad_answer("no group ID"));
    return *id;
}

ApiResult<std::vector<std::string>> read_languages(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    std::vector<std::string> out;
    if (const auto* array = optional_array(*answer, "languages"))
        for (const auto& e : *array)
            if (e.is_string())
                out.emplace_back(
                    utf8_prefix(e.get_ref<const std::string&>(), db::max_outside_text_bytes));
    return out;
}

ApiResult<std::vector<DiscoverApiBlacklistEntry>> read_blacklist(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    std::vector<DiscoverApiBlacklistEntry> out;
    if (const auto* array = optional_array(*answer, "blacklist"))
        for (const auto& e : *array)
            if (const auto id = read_integer(member(e, "id")))
                out.push_back({*id, read_text(member(e, "entity_type")),
                               read_text(member(e, "entity_value")),
                               read_text(member(e, "reason"))});
    return out;
}

nlohmann::json listing_draft_json(const DiscoverListingDraft& d, bool is_new) {
    const auto trimmed = [](const std::string& s) { return std::string(trim_unicode_space(s)); };
    // An unset value is sent as an explicit null, so the member is present either way.
    const auto number_or_null = [](const auto& v) { return v ? json(*v) : json(nullptr); };
    json out = json::object();
    out["friendly_name"] = trimmed(d.name);
    const auto map = trimmed(d.map);
    out["map_name"] = map.empty() ? json(nullptr) : json(map);
    out["about_text"] = d.about;
    out["website_url"] = trimmed(d.website);
    out["discord_invite"] = trimmed(d.discord);
    out["server_type"] = listing_kind_text(d.kind);
    out["has_ai_encounters"] = d.ai;
    out["is_roleplay"] = d.roleplay;
    out["wipe_date"] = number_or_null(d.wipe_at);
    out["language"] = d.language;
    out["server_group_id"] = number_or_null(d.group_id);
    // Sent as a time of day in milliseconds, which minute_of_day turns back: minute 90 goes out as
    // 5400000.
    out["reboot_time_utc"] = d.reboot_utc_min
                                 ? json(static_cast<std::int64_t>(*d.reboot_utc_min) * 60000)
                                 : json(nullptr);
    out["reboot_interval_minutes"] = number_or_null(d.reboot_every_min);
    // The address and port are sent just for a new listing; a draft of an existing one leaves them
    // out.
    if (is_new) {
        out["server_ip"] = trimmed(d.address);
        out["server_port"] = d.port;
    }
    return out;
}

ApiResult<std::string> inflate_gzip(std::string_view bytes, std::size_t cap) {
    // Kept on the heap because the object carries its 64 KiB buffer inside it.
    auto stream = std::make_unique<GzipStream>(cap);
    std::string out;
    const auto keep = [&out](std::string_view piece) {
        out.append(piece);
        return true;
    };
    // `keep` never asks to stop, so a false from feed() or finish() comes with an error set, and
    // reading it here is valid.
    if (!stream->feed(bytes, keep) || !stream->finish())
        return err(*stream->error());
    return out;
}

std::string refusal_message(std::string_view body) {
    std::string text;
    // The limit is the whole body, so a long error text arrives uncut and is shortened by the loop
    // below.
    if (auto answer = parse_answer(body))
        text = read_text(member(*answer, "error"), body.size());
    if (text.empty()) {
        // Without an `error` text, the first line of the body stands in for it, less the carriage
        // return of a CRLF ending.
        auto decoded = utf8_lossy(body);
        if (const auto lf = decoded.find('\n'); lf != std::string::npos)
            decoded.resize(lf);
        if (!decoded.empty() && decoded.back() == '\r')
            decoded.pop_back();
        text = std::move(decoded);
    }
    std::string out;
    std::size_t characters = 0;
    // Counts code points, not bytes, so a character isn't cut in half. Control characters are
    // dropped and don't use up any of the 200.
    for (std::size_t i = 0; i < text.size() && characters < 200;) {
        char32_t cp = 0;
        // At least one byte is taken each time, so the loop moves on even where no sequence is
        // found.
        const std::size_t n = std::max<std::size_t>(utf8_sequence_at(text, i, &cp), 1);
        if (!(cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))) {
            out.append(text, i, n);
            ++characters;
        }
        i += n;
    }
    return out;
}

} // namespace tarnik::discover
