#pragma once
// How a launch ended when DayZ wasn't played to a normal end, with the
// kind and text the window shows for it.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::launch {

namespace end {
struct NotReady {
    std::vector<std::string> mods;
    bool operator==(const NotReady&) const = default;
};
struct NoSteam {
    bool operator==(const NoSteam&) const = default;
};
struct NoDayz {
    bool operator==(const NoDayz&) const = default;
};
struct Start {
    std::string text;
    bool operator==(const Start&) const = default;
};
struct DidNotStart {
    bool operator==(const DidNotStart&) const = default;
};
struct Crashed {
    bool operator==(const Crashed&) const = default;
};
struct Links {
    std::string text;
    bool operator==(const Links&) const = default;
};
struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};
struct DlcNotOwned {
    std::vector<std::string> names;
    bool operator==(const DlcNotOwned&) const = default;
};
struct Profile {
    std::string text;
    bool operator==(const Profile&) const = default;
};
struct ModsReady {
    bool operator==(const ModsReady&) const = default;
};
struct SteamDidNotOpen {
    bool operator==(const SteamDidNotOpen&) const = default;
};
struct SteamClosed {
    bool operator==(const SteamClosed&) const = default;
};
struct PlayingElsewhere {
    bool operator==(const PlayingElsewhere&) const = default;
};
// DayZ was handed over, but the watch ended before it saw the game end (the
// process list was lost), so nothing is known of how the session went.
struct EndUnseen {
    bool operator==(const EndUnseen&) const = default;
};
} // namespace end

// New ends go last: the index orders the kinds and names below, and a
// kind, once posted to the window, keeps its number.
using LaunchEnd = std::variant<end::NotReady, end::NoSteam, end::NoDayz, end::Start,
                               end::DidNotStart, end::Crashed, end::Links, end::Cancelled,
                               end::DlcNotOwned, end::Profile, end::ModsReady, end::SteamDidNotOpen,
                               end::SteamClosed, end::PlayingElsewhere, end::EndUnseen>;

// The kind the window words the end by (0: played to a normal end).
std::uint32_t end_kind(const LaunchEnd& e);
// The text that fills the end's words: a payload text, or names joined
// with ", ".
std::string end_text(const LaunchEnd& e);
// "Start(...)", "Cancelled": the variant's name, its payload in brackets.
std::string end_debug_form(const LaunchEnd& e);

} // namespace tarnik::launch
