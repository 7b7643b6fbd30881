/*
 * Turns a LaunchEnd into the number and the two texts that others show or log for it. The number
 * and the name come from tables read at the variant's index, while the payload is formatted by a
 * visit on the held type. The plain text and the debug form share that visit and differ in its
 * quoting.
 */
#include "launch/src/launch_end.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <string_view>

namespace tarnik::launch {

namespace {

// Entry n belongs to alternative n of LaunchEnd: Cancelled has index 7 and gives 11. A missing
// last entry still compiles and would read as 0, the number of a normal end.
constexpr std::array<std::uint32_t, std::variant_size_v<LaunchEnd>> kinds = {
    1, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18};

constexpr std::array<std::string_view, std::variant_size_v<LaunchEnd>> names = {
    "NotReady",    "NoSteam",          "NoDayz",      "Start",   "DidNotStart", "Crashed",
    "Links",       "Cancelled",        "DlcNotOwned", "Profile", "ModsReady",   "SteamDidNotOpen",
    "SteamClosed", "PlayingElsewhere", "EndUnseen"};

// Two mods a and b give "a, b" unquoted and ["a", "b"] quoted.
std::string payload(const LaunchEnd& e, bool quoted) {
    return std::visit(
        [quoted](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, end::NotReady>)
                return quoted ? fmt::format("{}", v.mods)
                              : fmt::format("{}", fmt::join(v.mods, ", "));
            else if constexpr (std::is_same_v<T, end::DlcNotOwned>)
                return quoted ? fmt::format("{}", v.names)
                              : fmt::format("{}", fmt::join(v.names, ", "));
            else if constexpr (std::is_same_v<T, end::Start> || std::is_same_v<T, end::Links> ||
                               std::is_same_v<T, end::Profile>)
                return quoted ? fmt::format("{:?}", v.text) : v.text;
            else
                return {};
        },
        e);
}

// Names the same five types that payload formats, so an empty payload still gets its brackets.
bool has_payload(const LaunchEnd& e) {
    return std::holds_alternative<end::NotReady>(e) ||
           std::holds_alternative<end::DlcNotOwned>(e) || std::holds_alternative<end::Start>(e) ||
           std::holds_alternative<end::Links>(e) || std::holds_alternative<end::Profile>(e);
}

} // namespace

std::uint32_t end_kind(const LaunchEnd& e) {
    return kinds[e.index()];
}

std::string end_text(const LaunchEnd& e) {
    return payload(e, false);
}

std::string end_debug_form(const LaunchEnd& e) {
    std::string out(names[e.index()]);
    if (has_payload(e))
        out += "(" + payload(e, true) + ")";
    return out;
}

} // namespace tarnik::launch
