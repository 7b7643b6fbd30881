#pragma once
// The update feed: one signed JSON document per track at the feed's base
// address ("releases.<track>-linux.json", with its Ed25519 signature beside
// it as ".sig"), the newest full release it offers, the rule by which
// versions compare, and the download of a release's package, checked
// against the size and SHA-256 that the signed feed gives. Nothing that
// isn't signed by the built-in key is believed. Blocking network and file
// work.

#include "rt/src/result.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// "live", "beta" or "test" for 0, 1 and 2 (clamped).
std::string_view update_track_name(int track);
// The track's name followed by "-linux".
std::string update_channel_name(int track);
// The track of a stored name, compared exactly; 0 for any other text.
int update_track_of(std::string_view name);

// Whether version text `a` is newer than `b`: the dotted numbers before the
// first "-" compared in turn (a piece that isn't a number counts 0; the
// longer list wins a tie), then a release beats a pre-release of the same
// numbers.
bool is_newer_version(std::string_view a, std::string_view b);

// The newest full release of a feed, with what the program needs to fetch
// and check it.
struct FeedRelease {
    std::string version;
    std::string notes; // Markdown
    std::string url;
    std::uint64_t size = 0;
    std::string sha256; // 64 lower-case hexadecimal characters, when valid
    bool operator==(const FeedRelease&) const = default;
};

// The feed's newest full release with a version ("Assets" or "assets";
// each member by its exact name, else its lower-case one); none when the
// bytes aren't such a document.
std::optional<FeedRelease> read_feed_newest(std::string_view document);

// The most of a feed that is read, and of a signature.
inline constexpr std::size_t feed_limit = 1u << 20;
inline constexpr std::size_t signature_limit = 4096;
// The largest package believed.
inline constexpr std::uint64_t package_limit = 2ull << 30;

// Where the feed lives and how it is trusted.
struct FeedConfig {
    // https only; its path ends in "/updates/v4/".
    std::string base;
    // The Ed25519 public key that signs the feeds.
    std::array<unsigned char, 32> key{};
    std::optional<std::filesystem::path> ca_file;
    std::string user_agent = "TarnikClient";
    std::chrono::milliseconds timeout{20000};
    // The folder downloads go to ("<cache>/updates").
    std::filesystem::path downloads;
};

// The feed settings in force: `base` and `key_hex` (64 hexadecimal
// characters) replace the built-in address and key when given. An address
// that isn't https, or a key that isn't one, gives an error.
Result<FeedConfig, std::string> make_feed_config(const std::optional<std::string>& base,
                                                 const std::optional<std::string>& key_hex,
                                                 std::optional<std::filesystem::path> ca_file,
                                                 std::filesystem::path downloads);

// The 32 bytes of a key written as 64 hexadecimal characters.
std::optional<std::array<unsigned char, 32>> key_from_hex(std::string_view hex);

// Whether `signature` (64 bytes, or their base64 on one line) signs
// `document` with `key`.
bool feed_signature_valid(std::string_view document, std::string_view signature,
                          const std::array<unsigned char, 32>& key);

// One check of a track's feed.
struct CheckOutcome {
    enum class Kind { Available, UpToDate, Unreachable, NoFeed, CheckError };
    Kind kind = Kind::UpToDate;
    FeedRelease release; // Available
    std::string error;   // CheckError, and the cause of Unreachable and NoFeed
    bool operator==(const CheckOutcome&) const = default;
};

// A failure's outcome by its text, lower-cased: "404" or "not found" is
// NoFeed; then "dns", "resolve", "connect", "timed out" or "network"
// Unreachable; anything else CheckError with the text as it was.
CheckOutcome classify_check_error(std::string text);

// Fetches the track's feed and signature, checks them, and answers whether
// a release newer than `running` is offered. A downgrade is never offered.
CheckOutcome check_feed(const FeedConfig& config, int track, std::string_view running);

// The newest version a track's signed feed offers; none on any failure.
std::optional<std::string> track_newest_version(const FeedConfig& config, int track);

// A downloaded and checked package, ready to apply.
struct ReadyPackage {
    std::filesystem::path package;
    std::string version;
    std::uint64_t size = 0;
    std::string sha256;
};

// Downloads the release to "<downloads>/<version>.part", checks its size
// and SHA-256, renames it to "<version>.AppImage" and writes the record
// "<version>.AppImage.ready" beside it. `progress` hears the percent after
// each piece; `abort` stops it. A stopped or failed download leaves no
// file. The error is its text ("cancelled" for a stop).
Result<ReadyPackage, std::string> download_release(const FeedConfig& config,
                                                   const FeedRelease& release,
                                                   const std::function<void(int)>& progress,
                                                   const std::atomic<bool>* abort);

// The record of a ready package (its version, size and SHA-256); none when
// it is missing or malformed.
std::optional<ReadyPackage> read_ready_record(const std::filesystem::path& package);

} // namespace tarnik::app
