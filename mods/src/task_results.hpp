#pragma once
// What the mods service's background tasks report to the Mods screen's
// service when they end: one record per task, handed to a sink the screen
// gives each task.

#include "mods/src/workshop_check.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::mods {

// Validation: the ids found damaged, in selection order, of `asked`.
struct ValidateFinished {
    std::vector<std::uint64_t> damaged;
    std::size_t asked = 0;
    bool operator==(const ValidateFinished&) const = default;
};

// One mod the uninstall panel lists.
struct UninstallEntry {
    std::optional<std::uint64_t> size;
    std::string name;
    std::vector<std::int64_t> servers;
    std::vector<std::int64_t> profiles;
    // Another Steam account on this PC is subscribed to it.
    bool other_account = false;
    std::uint32_t subscribed_by = 0;
    std::uint64_t workshop_id = 0;
    // The servers' and profiles' lists weren't read: the two may be short.
    bool lists_unknown = false;
    bool operator==(const UninstallEntry&) const = default;
};

struct UninstallListed {
    std::vector<UninstallEntry> entries;
    std::map<std::int64_t, std::string> profile_names;
    std::map<std::uint32_t, std::string> account_names;
    bool unused_only = false;
    bool operator==(const UninstallListed&) const = default;
};

namespace uninstall_outcome {
struct Unsubscribed {
    bool operator==(const Unsubscribed&) const = default;
};
struct StillSubscribed {
    bool operator==(const StillSubscribed&) const = default;
};
struct Failed {
    std::string message;
    bool operator==(const Failed&) const = default;
};
struct FilesStayed {
    std::string message;
    bool operator==(const FilesStayed&) const = default;
};
} // namespace uninstall_outcome

using UninstallOutcome =
    std::variant<uninstall_outcome::Unsubscribed, uninstall_outcome::StillSubscribed,
                 uninstall_outcome::Failed, uninstall_outcome::FilesStayed>;

struct UninstallFinished {
    std::map<std::uint64_t, UninstallOutcome> outcomes;
    bool operator==(const UninstallFinished&) const = default;
};

// A kept collection's members that aren't installed, and all of its
// members (each is subscribed in Steam, the installed ones too), in the
// collection's order.
struct CollectionKept {
    std::vector<std::uint64_t> to_download;
    std::vector<std::uint64_t> members;
    bool operator==(const CollectionKept&) const = default;
};

using ModsTaskResult = std::variant<ValidateFinished, UninstallListed, UninstallFinished,
                                    CollectionKept, CollectionLookedUp>;

// Where a task reports; false when the screen has gone (the result is then
// dropped).
using TaskResultSink = std::function<bool(ModsTaskResult)>;

} // namespace tarnik::mods
