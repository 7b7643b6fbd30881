#pragma once
// The messages of the list's dialogs and panels, in one variant: the
// panels' answers (adding by address, importing, sharing, editing,
// removing, the launch's question, joining by address, clearing DayZ's
// caches) and the reports of the tasks they start. The list service visits
// each once (dialog_dispatch, dialogs.hpp).

#include "a2s/src/resolve.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_groups.hpp"
#include "rt/src/cancel.hpp"
#include "ui/bridge/enums/servers_enums.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

using ui::OutcomeKind;

// What the edit form sends with Save; the server is the pending dialog's.
struct EditSubmission {
    std::optional<std::int64_t> wipe_at; // the typed date at 00:00 local time
    bool wipe_kept = false;              // the date wasn't changed: keep the stored one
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
    // The server was written but a later step (group, password, player name,
    // folder) failed: the form stays open to try again.
    bool later_step_failed = false;
};
struct EditFailed {
    std::int32_t code = 2;
};
struct ServerRemoved {
    std::int64_t server_id = 0;
};
struct ShowNotice {
    std::string text;
    OutcomeKind kind = OutcomeKind::None;
};
struct ClearNotice {
    std::uint64_t seq = 0;
};
} // namespace dialog

// Joining a server once by its address.
namespace join {
struct Start {
    std::string address;
    bool save = false;
    std::optional<std::string> password;
};
struct LookupDone {
    std::string address;
    std::variant<std::vector<a2s::QueryPortAnswer>, std::string> outcome;
    // The token the lookup ran under: only the current lookup's report counts.
    rt::CancelToken lookup;
};
struct Pick {
    std::int32_t row = 0;
};
struct Retry {};
struct Cancel {};
} // namespace join

// Clearing DayZ's caches: counting the profiles and checking that DayZ
// isn't running, then clearing.
namespace fixbugs {
struct Open {};
struct Found {
    bool dayz_running = false;
    std::uint64_t profile_count = 0;
};
struct Confirm {};
// The clearing's end; not run when DayZ was found running at the start.
struct Done {
    bool ran = true;
    std::uint64_t cleared = 0;
    std::uint64_t failed = 0;
};
} // namespace fixbugs

struct DialogRequest {
    using Message = std::variant<
        dialog::CancelDialog, dialog::LookUpAddress, dialog::PickFoundServer, dialog::RetryLookup,
        dialog::ShowSavedServer, dialog::ImportText, dialog::OpenTnkFile, dialog::OpenImport,
        dialog::ShareAnswer, dialog::ConfirmRemove, dialog::AnswerPrompt, dialog::OpenPromptLink,
        dialog::SaveEdit, dialog::PickProfileFolder, dialog::EditOverlay, dialog::LookupDone,
        dialog::ServerAdded, dialog::ServerAlreadySaved, dialog::ShowImportFailed,
        dialog::EditFormLoaded, dialog::EditSaved, dialog::EditFailed, dialog::ServerRemoved,
        dialog::ShowNotice, dialog::ClearNotice, join::Start, join::LookupDone, join::Pick,
        join::Retry, join::Cancel, fixbugs::Open, fixbugs::Found, fixbugs::Confirm, fixbugs::Done>;

    template <class R>
    explicit DialogRequest(R message) : request(std::in_place_type<R>, std::move(message)) {}
    DialogRequest(const DialogRequest&) = delete;
    DialogRequest& operator=(const DialogRequest&) = delete;
    // Out of line (dialogs.cpp): destroying the variant visits every one of
    // its alternatives, code that each file making a request would
    // otherwise compile again.
    ~DialogRequest();

    Message request;
};

// A Dialog command's request, ready to send.
template <class R>
std::shared_ptr<DialogRequest> make_dialog(R request) {
    return std::make_shared<DialogRequest>(std::move(request));
}

} // namespace tarnik::app
