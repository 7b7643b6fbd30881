#pragma once
// What the checks before a launch found, as the pre-launch summary lists
// it: the DLC the server needs and whether Steam says they are owned, the
// launch's mods split by state with the plan for fixing them, and the
// findings in the order the summary shows them.

#include "launch/src/dayz_install.hpp"
#include "mods/src/mod_state.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::launch {

// Ownership and install flags: 0 no, 1 yes, 2 unknown.
inline constexpr std::uint8_t dlc_no = 0;
inline constexpr std::uint8_t dlc_yes = 1;
inline constexpr std::uint8_t dlc_unknown = 2;

struct DlcStatus {
    std::string name; // empty for a DLC the program doesn't know
    std::optional<std::uint32_t> app;
    std::uint8_t owned = dlc_unknown;
    std::uint8_t installed = dlc_unknown;
    bool operator==(const DlcStatus&) const = default;
};

inline constexpr std::uint32_t badlands_app = 3816030;

// One entry per set bit, from bit 0 up, ownership and install unknown.
std::vector<DlcStatus> dlc_from_mask(std::uint16_t mask);

// The app ids of the entries that have one, in list order.
std::vector<std::uint32_t> dlc_apps(const std::vector<DlcStatus>& dlc);

struct ModGroups {
    std::vector<mods::ModState> ready;       // 0
    std::vector<mods::ModState> to_download; // missing, out of date
    std::vector<mods::ModState> downloading; // queued, downloading
    std::vector<mods::ModState> mismatch;
    std::vector<mods::ModState> not_checked;
    // The installed mods haven't been read: no states at all.
    bool index_missing = false;
};

ModGroups group_mods_by_state(const std::optional<std::vector<mods::ModState>>& states);

// The mods no fix can make ready as they stand: to download, downloading,
// then mismatched.
std::vector<mods::ModState> not_ready_mods(const ModGroups& g);

// What a launch that skips the fix links: ready and not-checked mods.
std::vector<mods::ModState> linkable_mod_states(const std::vector<mods::ModState>& states);

// How a launch treats mods that aren't ready.
enum class ModFixBehaviour : std::uint8_t { FixAutomatically = 0, Ask = 1, DontFix = 2 };

namespace plan {
struct NothingToDo {
    bool operator==(const NothingToDo&) const = default;
};
struct FixAutomatically {
    std::vector<mods::ModState> to_download;
    std::vector<mods::ModState> downloading;
    bool auto_launch = false;
    bool operator==(const FixAutomatically&) const = default;
};
struct AskFirst {
    std::vector<mods::ModState> to_download;
    std::vector<mods::ModState> downloading;
    bool operator==(const AskFirst&) const = default;
};
struct NotReady {
    std::vector<mods::ModState> mods;
    bool operator==(const NotReady&) const = default;
};
struct CheckNotAvailable {
    bool operator==(const CheckNotAvailable&) const = default;
};
} // namespace plan

using ModFixPlan = std::variant<plan::NothingToDo, plan::FixAutomatically, plan::AskFirst,
                                plan::NotReady, plan::CheckNotAvailable>;

ModFixPlan plan_mod_fix(const ModGroups& g, ModFixBehaviour behaviour, bool auto_launch);

// The mod's name, or its Workshop id when it has none.
std::string mod_display_name(const mods::ModState& m);

// A mod line of a mods finding.
struct FindingMod {
    enum State : std::uint8_t { OutOfDate = 0, Missing = 1, Mismatch = 2, Other = 3 };
    std::optional<std::uint64_t> size;
    std::string name;
    std::uint8_t state = Other;
    bool operator==(const FindingMod&) const = default;
};

// A stored Workshop answer, as far as a finding's sizes need it.
struct WorkshopSize {
    std::uint64_t workshop_id = 0;
    bool found = false;
    std::int64_t file_size = -1;
};

std::vector<FindingMod> finding_mods(const std::vector<mods::ModState>& states,
                                     const std::vector<WorkshopSize>& workshop);

namespace mods_finding {
struct Ask {
    std::vector<FindingMod> mods;
    bool operator==(const Ask&) const = default;
};
struct NotReady {
    std::vector<FindingMod> mods;
    bool operator==(const NotReady&) const = default;
};
struct ListUnknown {
    bool operator==(const ListUnknown&) const = default;
};
} // namespace mods_finding
using ModsFinding =
    std::variant<mods_finding::Ask, mods_finding::NotReady, mods_finding::ListUnknown>;

namespace finding {
struct DlcNotOwned {
    std::string name;
    std::optional<std::uint32_t> app;
    bool operator==(const DlcNotOwned&) const = default;
};
struct UpdateRunning {
    bool operator==(const UpdateRunning&) const = default;
};
struct UpdatePending {
    // (server, installed) when DayZ is older than the server.
    std::optional<std::pair<std::string, std::string>> versions;
    bool operator==(const UpdatePending&) const = default;
};
struct DayzOlder {
    std::string server;
    std::string installed;
    bool operator==(const DayzOlder&) const = default;
};
struct ServerOlder {
    std::string server;
    std::string installed;
    bool operator==(const ServerOlder&) const = default;
};
struct Mods {
    ModsFinding mods;
    bool operator==(const Mods&) const = default;
};
struct DlcNotInstalled {
    std::string name;
    std::uint32_t app = 0;
    bool operator==(const DlcNotInstalled&) const = default;
};
struct DlcUnchecked {
    std::vector<std::string> names;
    bool operator==(const DlcUnchecked&) const = default;
};
struct NoAnswer {
    bool operator==(const NoAnswer&) const = default;
};
struct Full {
    std::uint32_t players = 0;
    std::uint32_t max = 0;
    std::optional<std::uint32_t> queue;
    bool operator==(const Full&) const = default;
};
struct DayzRunning {
    bool operator==(const DayzRunning&) const = default;
};
} // namespace finding

using PreLaunchFinding =
    std::variant<finding::DlcNotOwned, finding::UpdateRunning, finding::UpdatePending,
                 finding::DayzOlder, finding::ServerOlder, finding::Mods, finding::DlcNotInstalled,
                 finding::DlcUnchecked, finding::NoAnswer, finding::Full, finding::DayzRunning>;

// How the summary shows a finding: its kind (1 to 13; 14 and 15 are the
// password and cache rows the summary adds) and severity (0 stops the join,
// 1 warns, 2 needs a choice, 3 is a notice).
struct FindingLook {
    std::uint8_t kind = 0;
    std::uint8_t severity = 0;
    bool operator==(const FindingLook&) const = default;
};
FindingLook finding_look(const PreLaunchFinding& f);

// What the server answered to INFO, as far as the findings need it.
struct InfoFacts {
    std::uint32_t players = 0;
    std::uint32_t max = 0;
    std::optional<std::uint32_t> queue;
};

struct FindingsInput {
    std::optional<ModsFinding> mods;
    VersionCheck version;
    std::vector<DlcStatus> dlc;
    std::optional<InfoFacts> info; // none: the server gave no usable answer
    bool dayz_running = false;
    DayzInstallState install_state = DayzInstallState::Ready;
    // Offline play joins no server, so no answer is missing.
    bool joins_server = true;
};

std::vector<PreLaunchFinding> build_findings(const FindingsInput& in);

std::vector<std::string> unowned_dlc_names(const std::vector<PreLaunchFinding>& findings);
std::vector<std::string> unchecked_dlc_names(const std::vector<DlcStatus>& dlc);

// "Flatpak Steam can't see {}. Run: flatpak override ..." for the first
// folder (canonical form; folders that can't be made canonical are skipped)
// that `visible` rejects. Blocking.
std::optional<std::string>
first_hidden_folder(const std::vector<std::filesystem::path>& folders,
                    const std::function<bool(const std::filesystem::path&)>& visible);

} // namespace tarnik::launch
