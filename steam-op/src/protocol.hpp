#pragma once
// The records of the helper protocol: the request that `tarnik-client` writes
// on the helper's standard input, the control lines that may follow it, and
// the events that the helper writes on its standard output. Both programs
// are built from these definitions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnik::steam_op {

// DayZ: the app the helper attaches to Steam as.
inline constexpr std::uint32_t dayz_app_id = 221100;
inline constexpr int protocol_version = 1;
// The longest request line, its line feed included.
inline constexpr std::size_t max_request_bytes = 1'048'576;

enum class ErrorCode {
    BadRequest,
    SteamNotRunning,
    AttachFailed,
    LibraryMissing,
    Refused,
    NoAnswer,
    Stalled,
    NotInstalled,
};
// "bad_request", ...: the word on the wire.
std::string_view error_code_word(ErrorCode c);
// "BadRequest", ...: the name used in the helper's log lines.
std::string_view error_code_name(ErrorCode c);
std::optional<ErrorCode> error_code_from_word(std::string_view w);

enum class ItemStateWord {
    Subscribed,
    Legacy,
    Installed,
    NeedsUpdate,
    Downloading,
    DownloadPending
};
std::string_view item_state_word(ItemStateWord w);
std::optional<ItemStateWord> item_state_from_word(std::string_view w);

enum class CancelOutcome { Cancelled, Finished, StillDownloading };
std::string_view cancel_outcome_word(CancelOutcome o);
std::optional<CancelOutcome> cancel_outcome_from_word(std::string_view w);

// One Workshop item to download; `expect` is the oldest install time stamp
// (Unix seconds) that counts as up to date.
struct DownloadItem {
    std::uint64_t id = 0;
    std::optional<std::uint64_t> expect;
    bool operator==(const DownloadItem&) const = default;
};

namespace req {
struct Download {
    std::vector<DownloadItem> items;
    bool operator==(const Download&) const = default;
};
struct Unsubscribe {
    std::vector<std::uint64_t> items;
    bool operator==(const Unsubscribe&) const = default;
};
struct State {
    std::vector<std::uint64_t> items;
    bool operator==(const State&) const = default;
};
struct Dlc {
    std::vector<std::uint32_t> apps;
    bool operator==(const Dlc&) const = default;
};
struct Appdir {
    std::uint32_t app = 0;
    bool operator==(const Appdir&) const = default;
};
struct Authticket {
    std::string identity;
    bool operator==(const Authticket&) const = default;
};
} // namespace req

// In the order of the operation dispatch and of the op names listed for an
// unknown op.
using Request = std::variant<req::Download, req::Unsubscribe, req::State, req::Dlc, req::Appdir,
                             req::Authticket>;

// "download", "unsubscribe", "state", "dlc", "appdir" or "authticket".
std::string_view op_word(const Request& r);

struct Control {
    enum class Kind { Cancel, CancelItem, Done, Closed };
    Kind kind = Kind::Cancel;
    std::uint64_t id = 0; // CancelItem only
    bool operator==(const Control&) const = default;
};

struct DlcInfo {
    std::uint32_t app = 0;
    bool owned = false;
    bool installed = false;
    bool operator==(const DlcInfo&) const = default;
};

namespace ev {
struct Attached {
    std::uint64_t ms = 0;
    bool operator==(const Attached&) const = default;
};
struct Progress {
    std::uint64_t id = 0;
    std::uint64_t bytes = 0;
    std::uint64_t total = 0;
    bool operator==(const Progress&) const = default;
};
struct Item {
    std::uint64_t id = 0;
    std::vector<ItemStateWord> state;
    std::optional<std::string> folder;
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> installed;
    bool operator==(const Item&) const = default;
};
struct ItemFailed {
    std::uint64_t id = 0;
    ErrorCode code = ErrorCode::Refused;
    std::string message;
    bool operator==(const ItemFailed&) const = default;
};
struct ItemCancelled {
    std::uint64_t id = 0;
    CancelOutcome outcome = CancelOutcome::Cancelled;
    bool unsubscribed = false;
    bool operator==(const ItemCancelled&) const = default;
};
struct Dlc {
    std::vector<DlcInfo> apps;
    bool operator==(const Dlc&) const = default;
};
struct Appdir {
    std::optional<std::string> folder;
    bool operator==(const Appdir&) const = default;
};
// The web ticket in lower-case hexadecimal. A secret: never logged.
struct Ticket {
    std::string ticket;
    bool operator==(const Ticket&) const = default;
};
struct Done {
    bool operator==(const Done&) const = default;
};
struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};
struct Error {
    ErrorCode code = ErrorCode::AttachFailed;
    std::string message;
    bool operator==(const Error&) const = default;
};
} // namespace ev

using Event = std::variant<ev::Attached, ev::Progress, ev::Item, ev::ItemFailed, ev::ItemCancelled,
                           ev::Dlc, ev::Appdir, ev::Ticket, ev::Done, ev::Cancelled, ev::Error>;

// The event's word: "attached", "progress", ...
std::string_view event_word(const Event& e);
// "done", "cancelled" and "error" end an operation.
bool is_last_event(const Event& e);

} // namespace tarnik::steam_op
