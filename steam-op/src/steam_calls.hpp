#pragma once
// The one object through which the operations talk to Steam. Answers that
// Steam delivers later (call results and callbacks) are collected during
// `run_callbacks` and taken by the operations when they poll.

#include "rt/src/result.hpp"
#include "steam-op/src/protocol.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::steam_op {

// Ok, or the name of Steam's refusal ("Timeout", "IOFailure", ...).
using SteamAnswer = Result<void, std::string>;

struct DownloadInfo {
    std::uint64_t bytes = 0;
    std::uint64_t total = 0;
    bool operator==(const DownloadInfo&) const = default;
};

struct InstallInfo {
    std::string folder;
    std::uint64_t size = 0;
    std::uint32_t time = 0;
};

// Steam's item state flags.
inline constexpr std::uint32_t item_subscribed = 1;
inline constexpr std::uint32_t item_legacy = 2;
inline constexpr std::uint32_t item_installed = 4;
inline constexpr std::uint32_t item_needs_update = 8;
inline constexpr std::uint32_t item_downloading = 16;
inline constexpr std::uint32_t item_download_pending = 32;

struct AttachError {
    ErrorCode code; // SteamNotRunning or AttachFailed
    std::string message;
};

class SteamCalls {
public:
    SteamCalls();
    // Detaches from Steam.
    ~SteamCalls();
    SteamCalls(const SteamCalls&) = delete;
    SteamCalls& operator=(const SteamCalls&) = delete;

    // One manual-dispatch pass: delivers what Steam has for us.
    void run_callbacks();
    // The account's subscribed items, locally disabled ones included.
    std::vector<std::uint64_t> subscribed_items();
    // The six lowest bits of the item's state.
    std::uint32_t item_state(std::uint64_t id);
    std::optional<DownloadInfo> item_download_info(std::uint64_t id);
    std::optional<InstallInfo> item_install_info(std::uint64_t id);
    // Start a call; the answer is taken later with take_call_result.
    std::uint64_t subscribe_item(std::uint64_t id);
    std::uint64_t unsubscribe_item(std::uint64_t id);
    // Nothing yet, or the answer (taken once).
    std::optional<SteamAnswer> take_call_result(std::uint64_t request);
    // True when Steam accepted the download (high priority).
    bool download_item(std::uint64_t id);
    // Everything Steam reported for DayZ's downloads since the last take.
    std::vector<std::pair<std::uint64_t, SteamAnswer>> take_download_results();
    void suspend_downloads(bool suspend);
    bool is_subscribed_app(std::uint32_t app);
    bool is_dlc_installed(std::uint32_t app);
    std::optional<std::string> app_install_dir(std::uint32_t app);
    // The ticket arrives later: see take_auth_ticket.
    void request_auth_ticket(const std::string& identity);
    // Nothing yet, the ticket's bytes, or Steam's refusal (taken once).
    std::optional<Result<std::vector<std::uint8_t>, std::string>> take_auth_ticket();
    // Makes the outstanding ticket invalid at Steam.
    void cancel_auth_ticket();

private:
    struct PendingCall {
        std::uint64_t request;
        int callback_id;
        int size;
    };
    std::uint64_t start_call(std::uint64_t handle, int callback_id, int size);
    void on_call_completed(int pipe, const std::uint8_t* param, int size);
    void on_download_result(const std::uint8_t* param, int size);
    void on_ticket(const std::uint8_t* param, int size);

    std::mutex mutex_;
    std::map<std::uint64_t, PendingCall> pending_calls_; // by Steam's call handle
    std::map<std::uint64_t, SteamAnswer> call_answers_;  // by request number
    std::vector<std::pair<std::uint64_t, SteamAnswer>> download_results_;
    std::optional<Result<std::vector<std::uint8_t>, std::string>> ticket_slot_;
    std::optional<std::uint32_t> active_ticket_;
    std::uint64_t next_request_ = 1;
};

// Sets SteamAppId and SteamGameId to DayZ's app id and attaches to Steam.
Result<std::unique_ptr<SteamCalls>, AttachError> attach_to_steam();

} // namespace tarnik::steam_op
