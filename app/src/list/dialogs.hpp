#pragma once
// The list's dialogs and panels: the one request type of the Dialog
// command, the panel numbers, the list notices that clear themselves, and
// the requests that belong to no single dialog (cancelling, the launch's
// question, its links, the overlay editor).

#include "a2s/src/resolve.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_groups.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

struct ListState;

// The panels of the Servers screen, as the list opens them.
namespace panel {
inline constexpr std::int32_t none = 0;
inline constexpr std::int32_t import = 1;
inline constexpr std::int32_t looking_up = 2;
inline constexpr std::int32_t found_servers = 3;
inline constexpr std::int32_t nothing_found = 4;
inline constexpr std::int32_t already_saved = 5;
inline constexpr std::int32_t import_failed = 7;
inline constexpr std::int32_t share_question = 8;
inline constexpr std::int32_t remove_confirmation = 9;
inline constexpr std::int32_t edit_form = 10;
inline constexpr std::int32_t launch_summary = 11;
inline constexpr std::int32_t prompt_mods = 12;
inline constexpr std::int32_t fix_bugs = 13;
} // namespace panel

// The kinds of the list notice (the window words them).
namespace notice {
inline constexpr std::int32_t cleared = 0;
inline constexpr std::int32_t imported = 1;
inline constexpr std::int32_t copied_without_password = 2;
inline constexpr std::int32_t copied_with_password = 3;
inline constexpr std::int32_t copied = 4;
inline constexpr std::int32_t exported = 5;
inline constexpr std::int32_t caches_cleared = 6;
} // namespace notice

// What the edit form sends with Save; the server is the pending dialog's.
struct EditSubmission {
    std::optional<std::int64_t> wipe_at; // the typed date at 00:00 local time
    std::string name;
    std::string notes;
    std::string address;
    std::string password;
    std::string reboot_time;
    std::string reboot_interval;
    std::string extra_args;
    std::string profile_folder;
    std::optional<std::string> new_group; // only in the new-group mode
    std::optional<std::uint16_t> query_port;
    std::int32_t name_choice = 0;
    std::int32_t kind = 0;
    std::int32_t group_index = -1;
    std::int32_t address_changes_choice = 1;
    std::int32_t build = 0;
    std::int32_t fix_mods_choice = 0;
    std::int32_t auto_launch_choice = 0;
    std::int32_t name_index = 0;
    std::uint16_t game_port = 0;
    bool store_password = false;
    bool clear_password = false;
    bool ask_every_time = false;
    bool show_countdown = false;
};

// The launch's answer to its question (answered once): 0, 1, or 2 for no
// answer, an optional text and a flag.
struct FindingsAnswer {
    std::uint8_t choice = 2;
    std::optional<std::string> text;
    bool flag = false;
};

namespace dialog {
struct CancelDialog {};
struct LookUpAddress {
    std::string address;
};
struct PickFoundServer {
    std::int32_t position = 0;
};
struct RetryLookup {};
struct ShowSavedServer {};
struct ImportText {
    std::string text;
};
struct OpenTnkFile {};
struct OpenImport {};
struct ShareAnswer {
    bool include_password = false;
};
struct ConfirmRemove {};
struct AnswerPrompt {
    std::string text;
    std::int32_t choice = 0;
    bool flag = false;
};
struct OpenPromptLink {
    std::int32_t position = 0;
};
struct SaveEdit {
    EditSubmission form;
};
struct PickProfileFolder {};
struct EditOverlay {};
// The address lookup's report: the servers found, or a failure text, and
// the token the lookup ran under (only the current lookup's report counts).
struct LookupDone {
    std::variant<std::vector<a2s::QueryPortAnswer>, std::string> result;
    std::string address;
    rt::CancelToken lookup;
};
struct ServerAdded {
    std::unique_ptr<db::SavedServer> server;
    bool announce = false;
};
struct ServerAlreadySaved {
    std::int64_t server_id = 0;
    bool query_port_changed = false;
    std::uint16_t query_port = 0;
};
struct ShowImportFailed {};
// The edit form's per-account values.
struct EditFormLoaded {
    std::vector<std::string> player_names;
    std::optional<std::string> name_override;
    std::optional<std::string> profile_folder;
    std::int64_t server_id = 0;
};
struct EditSaved {
    db::SavedServer server;
    std::vector<db::ServerGroup> groups;
};
struct EditFailed {
    std::int32_t code = 2;
};
struct ServerRemoved {
    std::int64_t server_id = 0;
};
struct ShowNotice {
    std::string text;
    std::uint32_t kind = 0;
};
struct ClearNotice {
    std::uint64_t seq = 0;
};
} // namespace dialog

struct DialogRequest {
    std::variant<dialog::CancelDialog, dialog::LookUpAddress, dialog::PickFoundServer,
                 dialog::RetryLookup, dialog::ShowSavedServer, dialog::ImportText,
                 dialog::OpenTnkFile, dialog::OpenImport, dialog::ShareAnswer,
                 dialog::ConfirmRemove, dialog::AnswerPrompt, dialog::OpenPromptLink,
                 dialog::SaveEdit, dialog::PickProfileFolder, dialog::EditOverlay,
                 dialog::LookupDone, dialog::ServerAdded, dialog::ServerAlreadySaved,
                 dialog::ShowImportFailed, dialog::EditFormLoaded, dialog::EditSaved,
                 dialog::EditFailed, dialog::ServerRemoved, dialog::ShowNotice, dialog::ClearNotice>
        request;
};

// A Dialog command's request, ready to send.
template <class R>
std::shared_ptr<DialogRequest> make_dialog(R request) {
    return std::make_shared<DialogRequest>(DialogRequest{std::move(request)});
}

// Runs one request on the list service's task; true to publish at once
// (after ShowSavedServer, ServerAdded, EditSaved and ServerRemoved).
bool dialog_dispatch(ListState& state, DialogRequest& request);

void post_open_panel(const ListState& state, std::int32_t panel);
// Shows the notice and clears it 4 seconds later unless a newer one
// replaced it.
void show_list_notice(ListState& state, std::int32_t kind, std::string text);

// How long a list notice stays.
inline constexpr std::chrono::seconds notice_lifetime{4};

} // namespace tarnik::app
