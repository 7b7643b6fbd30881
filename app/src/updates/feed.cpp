/*
 * Finds, checks and downloads updates offered by a signed JSON feed. check_feed fetches a track's
 * document and its ".sig", verifies the Ed25519 signature before reading the JSON, and picks the
 * newest full package, with a chain of deltas where one is usable. download_release streams that
 * package into a ".part" file and checks its size and SHA-256; make_ready then renames it and
 * writes a ".ready" record holding the signed feed. verify_ready_record can later prove the
 * package from that record and the key, without the network. FeedRelease carries the feed's text
 * and signature from the check to the record.
 */
#include "app/src/updates/feed.hpp"

#include "app/src/files/file_hash.hpp"
#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/folder_room.hpp"
#include "net/src/http_client.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"
#include "rt/src/text_file.hpp"
#include "rt/src/unique_fd.hpp"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TARNIK_UPDATE_FEED_KEY
// make_feed_config falls back to this macro and the next when its caller gives no key or address;
// a build can define either one beforehand.
#define TARNIK_UPDATE_FEED_KEY ""
#endif
#ifndef TARNIK_UPDATE_FEED
#define TARNIK_UPDATE_FEED "https://updates.tarnik.app/updates/v4/"
#endif

namespace tarnik::app {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The index is the track number. update_track_name clamps to 2 and update_track_of counts to 3, so
// a name added here needs both changed. The name also becomes part of the feed's file name: track
// 1 reads "releases.beta-linux.json".
constexpr std::string_view track_names[] = {"live", "beta", "test"};

// A member by its exact name, else its all-lower-case one.
const json* member(const json& object, std::string_view name) {
    // Only these two spellings match: "BaseVersion" or "baseversion", but not "baseVersion". The
    // pointer refers into the object, so it lasts no longer than the parsed document.
    if (auto it = object.find(name); it != object.end())
        return &*it;
    if (auto it = object.find(to_lower_ascii(name)); it != object.end())
        return &*it;
    return nullptr;
}

// A missing member and one of another type both read as empty text, so one bad field can't throw
// and callers need to test only for emptiness.
std::string text_member(const json& object, std::string_view name) {
    const json* v = member(object, name);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// scheme://host[:port] of an address, ASCII case folded; none when it has none.
std::optional<std::string> origin_of(std::string_view url) {
    const auto scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos)
        return std::nullopt;
    const auto rest = url.substr(scheme_end + 3);
    const auto end = rest.find_first_of("/?#");
    auto authority = rest.substr(0, end);
    // An address with user information before the host has no origin here, so package_refusal
    // turns it down rather than comparing a host that sits behind an "@".
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;
    // The port stays as written: an address with an explicit ":443" and one without it give
    // different origins.
    return to_lower_ascii(url.substr(0, scheme_end + 3)) + to_lower_ascii(authority);
}

// Serves both SHA-256 digests and the feed's public key, which are each 32 bytes and so 64 digits.
// Both letter cases pass; hex_of folds checksums to lower case for the exact comparisons made
// later.
bool is_hex64(std::string_view s) {
    if (s.size() != 64)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

std::optional<std::string> from_base64(std::string_view text) {
    auto t = trim_ascii_space(text);
    // EVP_DecodeBlock works on whole groups of four characters, and the upper bound keeps the
    // buffer small and the cast to int in range.
    if (t.empty() || t.size() % 4 != 0 || t.size() > 1024)
        return std::nullopt;
    std::string out(t.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(t.data()),
                                  static_cast<int>(t.size()));
    if (n < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the padding as decoded zero bytes, so they are taken off here. A
    // 64-byte signature is 88 characters ending in "==": the call returns 66, and 66 - 2 gives 64.
    std::size_t len = static_cast<std::size_t>(n);
    if (t.ends_with("=="))
        len -= 2;
    else if (t.ends_with("="))
        len -= 1;
    out.resize(len);
    return out;
}

std::string to_base64(std::string_view bytes) {
    // Four characters for each started group of three bytes: 64 bytes give 4 * 22 = 88.
    // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator and
    // needs no extra room.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

// A package's address: "Url", or else "FileName", a plain name that lies
// beside the feed.
std::string asset_url(const json& a) {
    auto url = text_member(a, "Url");
    return url.empty() ? text_member(a, "FileName") : url;
}

// With no slash, colon or percent sign allowed and no leading dot, the name can't climb out of the
// feed's directory or turn into another address when it is joined to the base.
bool plain_file_name(std::string_view n) {
    if (n.empty() || n.size() > 200 || n.front() == '.')
        return false;
    for (char c : n)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '.' || c == '-' || c == '+' || c == '_'))
            return false;
    return true;
}

// A package's address as fetched: a plain file name joins the feed's base.
std::string resolved_url(const FeedConfig& config, const std::string& url) {
    // Anything that is neither a full address nor a plain name comes back unchanged.
    // "sub/app.AppImage" stays as it is, has no scheme for origin_of to find, and so is refused by
    // package_refusal.
    if (url.find("://") != std::string::npos || !plain_file_name(url))
        return url;
    std::string base = config.base;
    if (!base.ends_with('/'))
        base.push_back('/');
    return base + url;
}

std::uint64_t asset_size(const json& a) {
    // A negative, fractional or quoted size counts as 0, the same as a missing one, and
    // package_refusal rejects 0.
    if (const json* size = member(a, "Size"); size && size->is_number_unsigned())
        return size->get<std::uint64_t>();
    return 0;
}

// The assets array of a feed document, or none.
const json* feed_assets(const json& doc) {
    if (!doc.is_object())
        return nullptr;
    const json* assets = nullptr;
    if (auto it = doc.find("Assets"); it != doc.end())
        assets = &*it;
    else if (auto low = doc.find("assets"); low != doc.end())
        assets = &*low;
    // The result points into the document passed in, so the caller must keep that document alive
    // while it walks the assets.
    return assets && assets->is_array() ? assets : nullptr;
}

// The client for the small feed files, with a time limit over the whole request. fetch_checked
// builds its own client instead, since a package needs a stall limit and a time limit that grows
// with its size.
Result<net::HttpClient, std::string> client_for(const FeedConfig& config) {
    net::HttpConfig http;
    http.user_agent = config.user_agent;
    http.timeout = config.timeout;
    http.ca_file = config.ca_file;
    http.max_body = feed_limit;
    return net::HttpClient::build(http);
}

std::string feed_url(const FeedConfig& config, int track) {
    std::string base = config.base;
    if (!base.ends_with('/'))
        base.push_back('/');
    return base + "releases." + update_channel_name(track) + ".json";
}

// One GET without redirects: the body, or the outcome that stops the check.
Result<std::string, CheckOutcome> fetch(const net::HttpClient& client, const std::string& url,
                                        std::size_t limit, std::string_view what) {
    net::HttpRequest request;
    request.url = url;
    request.max_body = limit;
    auto r = client.send_blocking(request);
    if (!r)
        return err(classify_check_error(r.error().display()));
    // A 404 has its own outcome, so that a track without a feed can be told from a failed check.
    if (r->status == 404)
        return err(
            CheckOutcome{CheckOutcome::Kind::NoFeed, {}, fmt::format("{} isn't there", what)});
    if (r->status >= 300 && r->status < 400)
        return err(
            CheckOutcome{CheckOutcome::Kind::CheckError,
                         {},
                         fmt::format("the {} sent us to another address ({})", what, r->status)});
    if (r->status < 200 || r->status > 299)
        return err(CheckOutcome{CheckOutcome::Kind::CheckError,
                                {},
                                fmt::format("the {} answered {}", what, r->status)});
    return std::move(r->body);
}

struct SignedFeed {
    std::string document;
    std::string signature;
};

// The signed feed document of a track.
Result<SignedFeed, CheckOutcome> signed_feed(const FeedConfig& config, int track) {
    auto client = client_for(config);
    if (!client)
        return err(CheckOutcome{CheckOutcome::Kind::CheckError, {}, client.error()});
    const auto url = feed_url(config, track);
    auto document = fetch(*client, url, feed_limit, "update feed");
    if (!document)
        return err(document.error());
    auto signature = fetch(*client, url + ".sig", signature_limit, "update feed's signature");
    // The document was there, so a missing signature is an error and not NoFeed; passing NoFeed on
    // would make an unsigned feed look like a track that has none.
    if (!signature) {
        auto e = signature.error();
        if (e.kind == CheckOutcome::Kind::NoFeed)
            e = {CheckOutcome::Kind::CheckError, {}, "the update feed isn't signed"};
        return err(e);
    }
    // The signature covers the exact bytes received. Nothing may parse or rewrite the document
    // before this test, and the same bytes go on to the ready record, where they are verified
    // again.
    if (!feed_signature_valid(*document, *signature, config.key))
        return err(CheckOutcome{
            CheckOutcome::Kind::CheckError, {}, "the update feed's signature doesn't match"});
    return SignedFeed{std::move(*document), std::move(*signature)};
}

// What makes a package of the feed unusable, if anything.
std::optional<std::string> package_refusal(const FeedConfig& config, std::string_view version,
                                           const std::string& url, std::uint64_t size,
                                           std::string_view sha256) {
    // The feed's base and the package must share scheme, host and port. Two addresses without an
    // origin don't count as equal: either one missing is a refusal.
    const auto base_origin = origin_of(config.base);
    const auto package_origin = origin_of(url);
    // The version becomes a file name in download_release, so it has to pass before anything is
    // stored under it.
    if (!is_version_text(version))
        return "the update's version can't be used";
    if (!base_origin || !package_origin || *base_origin != *package_origin)
        return "the update's address isn't on the feed's site";
    if (size == 0 || size > package_limit)
        return "the update's size can't be used";
    if (!is_hex64(sha256))
        return "the update's checksum can't be used";
    return std::nullopt;
}

std::string hex_of(std::string_view s) {
    return to_lower_ascii(s);
}

// How long a package's transfer may run: the floor, and its declared size
// at the slowest rate worth waiting for.
std::chrono::milliseconds transfer_limit(const FeedConfig& config, std::uint64_t size) {
    const std::uint64_t rate = std::max<std::uint64_t>(config.slowest_rate, 1);
    // Whole seconds and the remainder are worked out apart, so that a large size isn't multiplied
    // by 1000 first and can't overflow that way. With 2500 bytes at 1000 bytes a second: 2 * 1000
    // + 500 * 1000 / 1000 = 2500 ms, which is added to the floor.
    const auto for_size = std::chrono::milliseconds(size / rate * 1000 + size % rate * 1000 / rate);
    return config.transfer_floor + for_size;
}

// "55 minutes", "2 seconds", "300 ms".
std::string limit_text(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    // Each unit starts at two, so the plural is always right, and fractions are cut off: 120,000
    // ms reads "2 minutes", 119,999 ms reads "119 seconds" and 1,999 ms stays "1999 ms".
    if (ms >= 120'000)
        return fmt::format("{} minutes", ms / 60'000);
    if (ms >= 2'000)
        return fmt::format("{} seconds", ms / 1000);
    return fmt::format("{} ms", ms);
}

// The other way through a download folder without room; once room is
// freed there, the next check fetches it.
constexpr std::string_view download_elsewhere =
    "or move Tarnik's data folder to a disk with room from the Maintenance page";

// The record make_ready writes beside a package of `release`: the version,
// size and SHA-256, with the signed feed that vouches for them.
std::string ready_record(const FeedRelease& release) {
    // The feed goes in as one JSON string, not as a nested object, because its signature holds
    // only for the exact bytes that were signed.
    const json record = {{"version", release.version},
                         {"size", release.size},
                         {"sha256", release.sha256},
                         {"feed", release.feed},
                         {"signature", release.signature}};
    // The replace handler keeps dump from throwing on invalid UTF-8. The output is compact and the
    // same for the same release, so package_room_needed can measure the record before make_ready
    // writes it.
    return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

std::string_view update_track_name(int track) {
    // Numbers out of range are clamped: -1 gives "live" and 7 gives "test".
    return track_names[track < 0 ? 0 : track > 2 ? 2 : track];
}

std::string update_channel_name(int track) {
    return std::string(update_track_name(track)) + "-linux";
}

int update_track_of(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == track_names[i])
            return i;
    // An unknown name falls back to track 0, "live".
    return 0;
}

// Picks the newest asset of type "full", and none when the text can't be parsed, has no assets
// array or offers no versioned full package. The values are only read here; check_feed still has
// to resolve the address and run package_refusal on the result.
std::optional<FeedRelease> read_feed_newest(std::string_view document) {
    const json doc = json::parse(document, nullptr, false);
    if (doc.is_discarded())
        return std::nullopt;
    const json* assets = feed_assets(doc);
    if (!assets)
        return std::nullopt;
    std::optional<FeedRelease> best;
    for (const auto& a : *assets) {
        if (!a.is_object() || !iequals_ascii(text_member(a, "Type"), "full"))
            continue;
        FeedRelease r;
        r.version = text_member(a, "Version");
        if (r.version.empty())
            continue;
        // Only a strictly newer version replaces the best so far, so of two assets with the same
        // version the first one stays.
        if (best && !is_newer_version(r.version, best->version))
            continue;
        r.notes = text_member(a, "NotesMarkdown");
        r.url = asset_url(a);
        r.size = asset_size(a);
        r.sha256 = hex_of(text_member(a, "Sha256"));
        best = std::move(r);
    }
    return best;
}

// Builds the list of deltas that leads from one version to another, or an empty list when no
// complete chain of at most "most" steps is found. An empty list is also the answer when both
// versions are the same text.
std::vector<FeedDelta> read_feed_delta_chain(std::string_view document, std::string_view from,
                                             std::string_view to, std::size_t most) {
    const json doc = json::parse(document, nullptr, false);
    const json* assets = doc.is_discarded() ? nullptr : feed_assets(doc);
    if (!assets)
        return {};
    std::vector<FeedDelta> offered;
    for (const auto& a : *assets) {
        if (!a.is_object() || !iequals_ascii(text_member(a, "Type"), "delta"))
            continue;
        FeedDelta d{text_member(a, "BaseVersion"), text_member(a, "Version"), asset_url(a),
                    asset_size(a), hex_of(text_member(a, "Sha256"))};
        // Keeping only deltas that move to a newer version is what makes the loop below end: each
        // step goes strictly upwards, so it can't circle back.
        if (!d.base.empty() && !d.version.empty() && is_newer_version(d.version, d.base))
            offered.push_back(std::move(d));
    }
    std::vector<FeedDelta> chain;
    std::string at(from);
    while (at != to) {
        // The step that goes furthest without passing the target.
        const FeedDelta* step = nullptr;
        // The choice is greedy and isn't taken back. From 1.0 to 1.3 with deltas 1.0 to 1.1, 1.0
        // to 1.2 and 1.2 to 1.3, it takes 1.2 and then 1.3. If the furthest step leads to a
        // version with no delta onwards, the result is empty.
        for (const auto& d : offered)
            if (d.base == at && !is_newer_version(d.version, to) &&
                (!step || is_newer_version(d.version, step->version)))
                step = &d;
        // A partial chain is of no use, so a dead end and a chain that would grow too long both
        // give up everything gathered so far.
        if (!step || chain.size() == most)
            return {};
        chain.push_back(*step);
        at = step->version;
    }
    return chain;
}

std::optional<std::array<unsigned char, 32>> key_from_hex(std::string_view hex) {
    if (!is_hex64(hex))
        return std::nullopt;
    std::array<unsigned char, 32> out{};
    for (std::size_t i = 0; i < 32; ++i) {
        // Valid only after is_hex64 has passed. Digits sort below letters in ASCII, and the 0x20
        // bit folds upper case to lower: "aF" gives 10 * 16 + 15 = 175.
        auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        out[i] = static_cast<unsigned char>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
    }
    return out;
}

Result<FeedConfig, std::string> make_feed_config(const std::optional<std::string>& base,
                                                 const std::optional<std::string>& key_hex,
                                                 std::optional<fs::path> ca_file,
                                                 fs::path downloads) {
    FeedConfig c;
    c.downloads = std::move(downloads);
    c.base = base ? *base : std::string(TARNIK_UPDATE_FEED);
    if (!starts_with_ascii_nocase(c.base, "https://") || c.base.size() <= 8)
        return err(std::string("the update feed's address must be an https:// address"));
    // A key that was given but is malformed is an error; it doesn't fall back to the built-in one.
    auto parsed = key_from_hex(key_hex ? *key_hex : std::string(TARNIK_UPDATE_FEED_KEY));
    if (!parsed)
        return err(std::string("the update feed's key isn't 64 hexadecimal characters"));
    c.key = *parsed;
    c.ca_file = std::move(ca_file);
    return c;
}

// Takes the signature as 64 raw bytes or as base64 text of them; the length alone decides which.
// Whatever goes wrong, from bad base64 to a failed OpenSSL call, counts as not valid.
bool feed_signature_valid(std::string_view document, std::string_view signature,
                          const std::array<unsigned char, 32>& key) {
    std::string sig(signature);
    if (sig.size() != 64) {
        auto decoded = from_base64(signature);
        if (!decoded || decoded->size() != 64)
            return false;
        sig = std::move(*decoded);
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()),
        &EVP_PKEY_free);
    if (!pkey)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 hashes the message itself; for the same reason the
    // document is verified in one call and not in pieces.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.data()),
                            sig.size(), reinterpret_cast<const unsigned char*>(document.data()),
                            document.size()) == 1;
}

CheckOutcome classify_check_error(std::string text) {
    const auto low = to_lower_ascii(text);
    auto has = [&](std::string_view w) { return low.find(w) != std::string::npos; };
    // The order decides: a text that has both "not found" and "connect" in it is NoFeed. The
    // matching is by words in the error's lower-cased text, so rewording those errors can change
    // the outcome.
    if (has("404") || has("not found"))
        return {CheckOutcome::Kind::NoFeed, {}, std::move(text)};
    if (has("dns") || has("resolve") || has("connect") || has("timed out") || has("network"))
        return {CheckOutcome::Kind::Unreachable, {}, std::move(text)};
    return {CheckOutcome::Kind::CheckError, {}, std::move(text)};
}

CheckOutcome check_feed(const FeedConfig& config, int track, std::string_view running,
                        std::size_t deltas) {
    auto signed_doc = signed_feed(config, track);
    if (!signed_doc)
        return signed_doc.error();
    const std::string& document = signed_doc->document;
    // read_feed_newest returns none both for unreadable text and for a feed without full packages.
    // This test tells them apart: the first is an error, the second counts as up to date.
    if (!json::accept(document))
        return {CheckOutcome::Kind::CheckError, {}, "the update feed can't be read"};
    auto newest = read_feed_newest(document);
    if (!newest || !is_newer_version(newest->version, running))
        return {CheckOutcome::Kind::UpToDate, {}, {}};
    // The address must be resolved before package_refusal, which finds no origin in a bare file
    // name.
    newest->url = resolved_url(config, newest->url);
    if (auto why =
            package_refusal(config, newest->version, newest->url, newest->size, newest->sha256))
        return {CheckOutcome::Kind::CheckError, {}, std::move(*why)};
    // The chain starts at the running version and must end at the newest one. With a limit of 0
    // deltas it comes back empty, which leaves the full package.
    newest->deltas = read_feed_delta_chain(document, running, newest->version, deltas);
    for (auto& d : newest->deltas) {
        d.url = resolved_url(config, d.url);
        // One delta that can't be used leaves the whole package to fetch.
        if (package_refusal(config, d.version, d.url, d.size, d.sha256)) {
            newest->deltas.clear();
            break;
        }
    }
    newest->feed = document;
    // The signature is stored in base64 because raw bytes may not be valid in JSON. If the ".sig"
    // was itself base64 it is now encoded twice; verify_ready_record undoes one layer and
    // feed_signature_valid the other.
    newest->signature = to_base64(signed_doc->signature);
    return {CheckOutcome::Kind::Available, std::move(*newest), {}};
}

// Gives the version as the signed feed states it, without package_refusal, so it is something to
// show and not proof that the package can be fetched. A failed check and an empty feed both give
// none.
std::optional<std::string> track_newest_version(const FeedConfig& config, int track) {
    auto signed_doc = signed_feed(config, track);
    if (!signed_doc)
        return std::nullopt;
    auto newest = read_feed_newest(signed_doc->document);
    if (!newest)
        return std::nullopt;
    return newest->version;
}

// Downloads one file into the folder under the given name and succeeds only if its size and
// SHA-256 match. Once the file has been created, each failure leaves through drop or write_failed,
// which close and remove it, so no partial file stays behind under that name. The checksum has to
// be lower case, as hex_of makes it.
Result<void, std::string> fetch_checked(const FeedConfig& config, const std::string& url,
                                        std::uint64_t size, const std::string& sha256,
                                        const DownloadFolder& folder, const fs::path& name,
                                        std::uint64_t need,
                                        const std::function<void(std::uint64_t)>& progress,
                                        const std::atomic<bool>* abort) {
    auto made = folder.create(name);
    if (!made)
        return err(made.error());
    rt::UniqueFd fd = std::move(*made);
    auto drop = [&](std::string text) -> Result<void, std::string> {
        fd = rt::UniqueFd();
        folder.remove(name);
        return err(std::move(text));
    };
    // A write that failed, in words: a full disk as the folder's room, with
    // what this file held gone, anything else as its cause.
    auto write_failed = [&](int code) -> Result<void, std::string> {
        if (!out_of_room(code))
            return drop(fmt::format("{}: {}", folder.shown(name), errno_text(code)));
        // The file is closed and removed before the room is measured: its blocks are freed only
        // once it has neither a name nor an open descriptor, and the message should report the
        // room without it.
        fd = rt::UniqueFd();
        folder.remove(name);
        return err(
            no_room(folder.path(), need, room_in_open(folder.fd()), download_elsewhere, code));
    };
    net::HttpConfig http;
    http.user_agent = config.user_agent;
    http.stall = config.stall;
    http.ca_file = config.ca_file;
    auto client = net::HttpClient::build(http);
    if (!client)
        return drop(client.error());
    std::uint64_t written = 0;
    net::HttpRequest request;
    request.url = url;
    request.max_body = static_cast<std::size_t>(size);
    const auto limit = transfer_limit(config, size);
    request.timeout = limit;
    // Runs for each piece of the body as it arrives. write may take fewer bytes than asked, so the
    // loop goes on from the offset until the piece is stored, and an interrupted call is tried
    // again.
    request.sink = [&](std::string_view piece) {
        std::size_t off = 0;
        while (off < piece.size()) {
            const auto n = ::write(fd.get(), piece.data() + off, piece.size() - off);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // The transfer ends here: nothing more is fetched into a
                // file that can't take it.
                return net::SinkAnswer::refused(std::error_code(errno, std::system_category()));
            }
            off += static_cast<std::size_t>(n);
        }
        written += piece.size();
        if (progress)
            progress(written);
        return net::SinkAnswer(true);
    };
    auto r = client->send_blocking(request, abort);
    if (!r) {
        if (r.error().kind == net::HttpError::Kind::Cancelled)
            return drop("cancelled");
        // The sink's own error comes back as the cause, so its errno value reaches write_failed
        // and a full disk gets the message about room.
        if (r.error().kind == net::HttpError::Kind::Sink && r.error().cause)
            return write_failed(r.error().cause.value());
        if (r.error().kind == net::HttpError::Kind::TimeLimit)
            return drop(fmt::format("the update's download didn't finish within {} ({} of {} "
                                    "bytes came)",
                                    limit_text(limit), written, size));
        return drop(r.error().display());
    }
    // Stricter than the feed's test for any 2xx: a partial answer such as 206 isn't the whole
    // package. The body of an error page may already be in the file by now; drop removes it.
    if (r->status != 200)
        return drop(fmt::format("the update's download answered {}", r->status));
    if (written != size)
        return drop(fmt::format("the update was {} bytes, not {}", written, size));
    // Some write errors, a full disk among them, may show up only when the data is flushed, so
    // this failure is worded like a failed write.
    if (::fsync(fd.get()) != 0)
        return write_failed(errno);
    // The bytes written, read back through the same descriptor.
    const auto digest = open_file_sha256_hex(fd.get());
    if (!digest || *digest != sha256)
        return drop("the update's checksum doesn't match");
    return {};
}

// The package and its record are separate files, so each is counted in blocks by itself. Counting
// the record up front keeps a download from filling the folder and then having no room for
// make_ready.
std::uint64_t package_room_needed(const FeedRelease& release, const FolderRoom& room) {
    return in_blocks(release.size, room) + in_blocks(ready_record(release).size(), room);
}

Result<ReadyPackage, std::string> download_release(const FeedConfig& config,
                                                   const FeedRelease& release,
                                                   const std::function<void(int)>& progress,
                                                   const std::atomic<bool>* abort) {
    if (!is_version_text(release.version))
        return err(std::string("the update's version can't be used"));
    auto folder = DownloadFolder::open(config.downloads);
    if (!folder)
        return err(folder.error());
    const fs::path part = release.version + ".part";
    // What a download of this release cut off before its end left is this
    // one's to replace: its room counts as free.
    folder->remove(part);
    // Weighed before a byte is fetched: a folder that says it hasn't the
    // room is left as it is.
    const auto room = room_in_open(folder->fd());
    const auto need = package_room_needed(release, room);
    if (short_of(room, need))
        return err(no_room(folder->path(), need, room, download_elsewhere));
    // Starting at -1 lets 0 percent be reported. After that the caller hears only changes: at
    // 5,000,000 of 20,000,000 bytes it gets 25, and nothing more until 26.
    int last_percent = -1;
    // A size of 0 would otherwise divide by zero in the percentage.
    const std::uint64_t total = release.size == 0 ? 1 : release.size;
    auto heard = [&](std::uint64_t bytes) {
        const int percent = static_cast<int>(bytes * 100 / total);
        if (percent != last_percent && progress) {
            last_percent = percent;
            progress(percent);
        }
    };
    auto fetched = fetch_checked(config, release.url, release.size, release.sha256, *folder, part,
                                 need, heard, abort);
    if (!fetched)
        return err(fetched.error());
    return make_ready(release, *folder, part);
}

// Expects a part file that fetch_checked has already verified; it does no checking of its own. The
// package takes its final name first and its record is written after, and a later
// verify_ready_record needs both.
Result<ReadyPackage, std::string> make_ready(const FeedRelease& release,
                                             const DownloadFolder& folder, const fs::path& part) {
    const fs::path package = release.version + ".AppImage";
    if (auto renamed = folder.rename(part, package); !renamed) {
        folder.remove(part);
        return err(renamed.error());
    }
    ReadyPackage ready{folder.path() / package, release.version, release.size, release.sha256,
                       release.notes};
    if (auto saved = folder.replace(package.native() + ".ready", ready_record(release)); !saved)
        return err(saved.error());
    return ready;
}

// Splits the path into folder and name and hands over to the overload below. The folder must
// already exist; it isn't created just to look for a package.
Result<ReadyPackage, std::string> verify_ready_record(const fs::path& package,
                                                      const std::array<unsigned char, 32>& key) {
    auto folder = DownloadFolder::open_existing(package.parent_path());
    if (!folder)
        return err(folder.error());
    return verify_ready_record(*folder, package.filename(), key);
}

Result<ReadyPackage, std::string> verify_ready_record(const DownloadFolder& folder,
                                                      const fs::path& name,
                                                      const std::array<unsigned char, 32>& key) {
    const auto shown = folder.shown(name);
    auto record_file = folder.open_file(name.native() + ".ready");
    // The feed sits in the record as a JSON string, where each quote and newline takes two bytes,
    // so the limit allows for twice its size. The rest leaves room for the signature and the small
    // fields.
    auto text = record_file ? rt::read_open_file(record_file->get(),
                                                 2 * feed_limit + signature_limit + 4096)
                            : Result<std::string, std::error_code>(
                                  err(std::make_error_code(std::errc::no_such_file_or_directory)));
    if (!text)
        return err(fmt::format("{} has no record of its download", shown));
    const json j = json::parse(*text, nullptr, false);
    // The contains test must come first: on a const JSON object, operator[] with a missing key is
    // undefined behaviour.
    auto str = [&](const char* member_name) {
        return j.is_object() && j.contains(member_name) && j[member_name].is_string()
                   ? j[member_name].get<std::string>()
                   : std::string();
    };
    const auto version = str("version");
    const auto sha256 = str("sha256");
    const auto feed = str("feed");
    const auto signature = from_base64(str("signature"));
    if (!j.is_object() || !j.contains("size") || !j["size"].is_number_unsigned() ||
        !is_version_text(version) || !is_hex64(sha256))
        return err(fmt::format("{}'s record can't be read", shown));
    const auto size = j["size"].get<std::uint64_t>();
    // The record alone is a file anyone who can write the cache could
    // write: only the feed's key vouches for the package.
    if (!signature || !feed_signature_valid(feed, *signature, key))
        return err(fmt::format("{}'s record isn't vouched for by the update feed's key", shown));
    bool offered = false;
    std::string notes;
    const json doc = json::parse(feed, nullptr, false);
    // The version, size and checksum in the record aren't signed themselves. They count only if
    // one full package in the signed feed has all three; matching them against different assets
    // wouldn't do.
    if (const json* assets = doc.is_discarded() ? nullptr : feed_assets(doc))
        for (const auto& a : *assets)
            if (a.is_object() && iequals_ascii(text_member(a, "Type"), "full") &&
                text_member(a, "Version") == version && asset_size(a) == size &&
                hex_of(text_member(a, "Sha256")) == sha256) {
                offered = true;
                notes = text_member(a, "NotesMarkdown");
            }
    if (!offered)
        return err(fmt::format("{} isn't a package its signed feed offers", shown));
    // The size and the digest of one open file: what was checked is what
    // the caller goes on to read.
    auto file = folder.open_file(name);
    struct stat st {};
    // Comparing the size first spares reading a whole large file that can't match. A file that
    // won't open or has another size leaves the digest empty, so the single test below covers
    // those cases too.
    const bool sized =
        file && ::fstat(file->get(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) == size;
    const auto digest = sized ? open_file_sha256_hex(file->get()) : std::nullopt;
    if (!digest || *digest != sha256)
        return err(fmt::format("{} isn't the update that was downloaded", shown));
    return ReadyPackage{folder.path() / name, version, size, sha256, std::move(notes)};
}

// Tells whether a release is already on disk, so it needn't be fetched again. Any doubt gives
// none, be it a missing folder, a bad record or changed bytes. It hashes the whole package, so the
// call takes longer for a large one.
std::optional<ReadyPackage> downloaded_release(const FeedConfig& config,
                                               const FeedRelease& release) {
    if (!is_version_text(release.version))
        return std::nullopt;
    auto folder = DownloadFolder::open_existing(config.downloads);
    if (!folder)
        return std::nullopt;
    auto ready = verify_ready_record(*folder, release.version + ".AppImage", config.key);
    // The same version with other bytes is another package, which replaces it.
    if (!ready || ready->version != release.version || ready->size != release.size ||
        !iequals_ascii(ready->sha256, release.sha256))
        return std::nullopt;
    return std::move(*ready);
}

} // namespace tarnik::app
