#pragma once
// The update feed: one signed JSON document per track at the feed's base
// address ("releases.<track>-linux.json", with its Ed25519 signature beside
// it as ".sig"), the newest full release it offers, the rule by which
// versions compare, and the download of a release's package, checked
// against the size and SHA-256 that the signed feed gives. Nothing that
// isn't signed by the built-in key is believed. Blocking network and file
// work.

#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/folder_room.hpp"
#include "app/src/updates/package/version_order.hpp"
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

// A delta package of a feed: the patch that turns the package of `base`
// into the package of `version` ("Type": "Delta", with "BaseVersion").
struct FeedDelta {
    std::string base;
    std::string version;
    std::string url;
    std::uint64_t size = 0;
    std::string sha256;
    bool operator==(const FeedDelta&) const = default;
};

// The newest full release of a feed, with what the program needs to fetch
// and check it.
struct FeedRelease {
    std::string version;
    std::string notes; // Markdown
    // "Url", or else "FileName" (a plain name beside the feed).
    std::string url;
    std::uint64_t size = 0;
    std::string sha256; // 64 lower-case hexadecimal characters, when valid
    // The deltas that lead from the installed version to this one, in the
    // order they apply; none when the feed has no such chain or it is
    // longer than the update manager takes.
    std::vector<FeedDelta> deltas;
    // The signed feed it came from and its signature (base64): the download
    // keeps them beside the package, so that whoever applies it checks the
    // package against the key again.
    std::string feed;
    std::string signature;
    bool operator==(const FeedRelease&) const = default;
};

// The feed's newest full release with a version ("Assets" or "assets";
// each member by its exact name, else its lower-case one); none when the
// bytes aren't such a document.
std::optional<FeedRelease> read_feed_newest(std::string_view document);

// The deltas of a feed that lead from version `from` to version `to`, in
// order, each step to the newest version its base reaches; none when there
// is no such chain or it needs more than `most` deltas.
std::vector<FeedDelta> read_feed_delta_chain(std::string_view document, std::string_view from,
                                             std::string_view to, std::size_t most);

// The most delta packages applied in a row before the full package is
// fetched instead.
inline constexpr std::size_t most_deltas = 10;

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
    // A package's transfer that moves no byte this long fails.
    std::chrono::seconds stall{30};
    // One that runs longer than this floor plus its declared size at
    // `slowest_rate` bytes a second fails too, however steadily it trickles
    // in: a byte a second never stalls, and would hold the one download an
    // update may have for days. A 95 MB package may take 55 minutes, about
    // what a 256 kbit/s line needs for it.
    std::chrono::milliseconds transfer_floor = std::chrono::minutes(5);
    std::uint64_t slowest_rate = 32 * 1024;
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
// a release newer than `running` is offered, with the chain of at most
// `deltas` delta packages from `running` to it. A downgrade is never
// offered.
CheckOutcome check_feed(const FeedConfig& config, int track, std::string_view running,
                        std::size_t deltas = most_deltas);

// The newest version a track's signed feed offers; none on any failure.
std::optional<std::string> track_newest_version(const FeedConfig& config, int track);

// A downloaded and checked package, ready to apply.
struct ReadyPackage {
    std::filesystem::path package;
    std::string version;
    std::uint64_t size = 0;
    std::string sha256;
    // What its signed feed says of it (Markdown).
    std::string notes;
};

// Fetches `url` into the new file `name` of the download folder, at most
// `size` bytes, and checks that it is `size` bytes with the SHA-256
// `sha256`. `progress` hears the bytes so far after each piece; `abort`
// stops it. A transfer that moves no byte for the feed's stall time fails,
// and so does one that runs past the feed's transfer floor plus `size` at
// its slowest rate. A write that fails ends the transfer at once; one that
// finds the disk full is said as the folder's room (no_room), against
// `need`, what the whole download needs there. A failure leaves no file;
// the error is its text ("cancelled" for a stop).
Result<void, std::string> fetch_checked(const FeedConfig& config, const std::string& url,
                                        std::uint64_t size, const std::string& sha256,
                                        const DownloadFolder& folder,
                                        const std::filesystem::path& name, std::uint64_t need,
                                        const std::function<void(std::uint64_t)>& progress,
                                        const std::atomic<bool>* abort);

// The room the release's full package and its record take in a download
// folder with `room`: each in the folder's blocks.
std::uint64_t package_room_needed(const FeedRelease& release, const FolderRoom& room);

// Downloads the release's full package to "<downloads>/<version>.part",
// checks its size and SHA-256, and makes it ready (make_ready), all in the
// one download folder it opens. A folder that says it hasn't the room for
// them (package_room_needed) fetches nothing, and says what to free there.
// `progress` hears the percent after each piece; `abort` stops it. A
// stopped or failed download leaves no file. The error is its text
// ("cancelled" for a stop).
Result<ReadyPackage, std::string> download_release(const FeedConfig& config,
                                                   const FeedRelease& release,
                                                   const std::function<void(int)>& progress,
                                                   const std::atomic<bool>* abort);

// The release's package as an earlier download left it ready in the feed's
// download folder: its record vouched for by the feed's key
// (verify_ready_record), of the release's version, size and SHA-256, and
// the package those bytes. None when there is no such download, so that
// only a package that isn't there whole is fetched.
std::optional<ReadyPackage> downloaded_release(const FeedConfig& config,
                                               const FeedRelease& release);

// Renames the checked package `part` of the download folder to
// "<version>.AppImage" and writes the record "<version>.AppImage.ready"
// beside it: the version, size and SHA-256, with the signed feed that
// vouches for them.
Result<ReadyPackage, std::string> make_ready(const FeedRelease& release,
                                             const DownloadFolder& folder,
                                             const std::filesystem::path& part);

// The record of a ready package, trusted only as far as the feed's key
// vouches for it: the feed it carries is signed by `key` and offers a full
// package of the record's version, size and SHA-256, and the package is
// those bytes. The error says which of these failed. Read from the
// package's folder, which a link at its name can't stand in for.
Result<ReadyPackage, std::string> verify_ready_record(const std::filesystem::path& package,
                                                      const std::array<unsigned char, 32>& key);
// The same of the package `name` of a download folder already open.
Result<ReadyPackage, std::string> verify_ready_record(const DownloadFolder& folder,
                                                      const std::filesystem::path& name,
                                                      const std::array<unsigned char, 32>& key);

} // namespace tarnik::app
