#pragma once
// The list's side of a launch: the launch's input gathered from the list's
// state and sent to the launch service (app/src/launch/service.hpp), the
// early refusal of a second launch on what the list has seen of the
// launch, and the summary's answer handed back to the waiting launch.

#include "app/src/list/dialogs.hpp"
#include "app/src/list_inbox/command.hpp"
#include "launch/src/pipeline.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {
struct SavedServer;
}

namespace tarnik::app {

struct ListState;
struct LaunchFindings;
struct OneTimeLaunch;

// The server's part of a launch of the saved server, from the list's
// state: its record and its group's choices.
launch::LaunchInput launch_input_of(const ListState& state, const db::SavedServer& server,
                                    std::optional<std::string> password);

// The summary's answer as the launch takes it.
launch::SummaryAnswer summary_answer_of(const FindingsAnswer& a);

// A launch runs or a mod fix can still ask, as the list last saw it, or a
// start the list sent hasn't been taken yet.
bool list_launch_busy(const ListState& state);

// Refuses `what` (a launch or a fix) while a launch runs or a mod fix can
// still ask, telling the user; false when it may start.
bool refuse_second_launch(ListState& state, const char* what);

// Tells the user that `what` waits for the launch under way.
void tell_launch_refused(ListState& state, const char* what);

// The launch service refused a start the list let through: the user is
// told as if the list had refused it.
void launch_refused(ListState& state, LaunchStart what);

// Starts the launch of a listed saved server; the caller refuses it while
// one runs.
void start_launch(ListState& state, std::int64_t server_id,
                  std::optional<std::string> password = std::nullopt);

// Starts the launch of a server joined by its address without saving it;
// refused while one runs. Nothing of it is stored.
void start_one_time_launch(ListState& state, OneTimeLaunch launch);

// Updates the mods of the saved server `server_id` named `name` through the
// mod fix, shown in the fix bar; the caller has made sure no launch or fix
// runs.
void start_update_mods(ListState& state, std::int64_t server_id, std::string name);

// A launch asks: the panel's answer will go back to it.
void launch_findings_arrived(ListState& state, std::shared_ptr<LaunchFindings> findings);

} // namespace tarnik::app
