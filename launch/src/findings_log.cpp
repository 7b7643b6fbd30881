/*
 * Turns the pre-launch findings into log text, from the outside in: the list form joins the forms
 * of its findings, a finding that carries a mods verdict hands it to the verdict's own form, and a
 * mod line ends in the name of its state. The two variants are taken apart with std::visit, one
 * compile-time branch per alternative. Nothing here keeps state, so the functions can be called in
 * whatever order suits the caller.
 */
#include "launch/src/findings_log.hpp"

#include "rt/src/log_form.hpp"

#include <type_traits>
#include <variant>

namespace tarnik::launch {

namespace {

std::string versions_debug_form(const std::optional<std::pair<std::string, std::string>>& v) {
    if (!v)
        return "None";
    return "Some((" + log::debug_form(v->first) + ", " + log::debug_form(v->second) + "))";
}

} // namespace

// Takes the plain number because FindingMod keeps its state as one. Other (3) and a number outside
// the enum, say 7, both end in the default.
std::string mod_state_debug_form(std::uint8_t state) {
    switch (state) {
    case FindingMod::OutOfDate:
        return "OutOfDate";
    case FindingMod::Missing:
        return "Missing";
    case FindingMod::Mismatch:
        return "Mismatch";
    default:
        return "NotReady";
    }
}

// This function's own name hides log::debug_form inside the namespace, so the using declaration is
// needed to reach the overloads for the string and the optional size.
std::string debug_form(const FindingMod& line) {
    using log::debug_form;
    return "ModLine(" +
           log::debug_struct("FindingMod", {{"name", debug_form(line.name)},
                                            {"size", debug_form(line.size)},
                                            {"state", mod_state_debug_form(line.state)}}) +
           ")";
}

std::string mods_verdict_debug_form(const ModsFinding& verdict) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            using log::debug_form;
            // The test has to be constexpr: ListUnknown has no mods member, so a plain if would
            // not compile for it. The last else takes whatever alternative is left, so a new one
            // needs its own branch above it.
            if constexpr (std::is_same_v<T, mods_finding::Ask>)
                return log::debug_struct("Ask", {{"mods", debug_form(v.mods)}});
            else if constexpr (std::is_same_v<T, mods_finding::NotReady>)
                return log::debug_struct("NotReady", {{"mods", debug_form(v.mods)}});
            else
                return "ListUnknown";
        },
        verdict);
}

std::string finding_debug_form(const PreLaunchFinding& finding) {
    return std::visit(
        [](const auto& f) -> std::string {
            using T = std::decay_t<decltype(f)>;
            using log::debug_form;
            // The app id is optional here, so it can read None, while DlcNotInstalled below holds
            // a plain number. As in the verdict, the closing else stands for the one alternative
            // not named, DayzRunning.
            if constexpr (std::is_same_v<T, finding::DlcNotOwned>)
                return log::debug_struct(
                    "DlcNotOwned", {{"name", debug_form(f.name)}, {"app", debug_form(f.app)}});
            else if constexpr (std::is_same_v<T, finding::UpdateRunning>)
                return "UpdateRunning";
            else if constexpr (std::is_same_v<T, finding::UpdatePending>)
                return log::debug_struct("UpdatePending",
                                         {{"versions", versions_debug_form(f.versions)}});
            else if constexpr (std::is_same_v<T, finding::DayzOlder>)
                return log::debug_struct("DayzOlder", {{"server", debug_form(f.server)},
                                                       {"installed", debug_form(f.installed)}});
            else if constexpr (std::is_same_v<T, finding::ServerOlder>)
                return log::debug_struct("ServerOlder", {{"server", debug_form(f.server)},
                                                         {"installed", debug_form(f.installed)}});
            else if constexpr (std::is_same_v<T, finding::Mods>)
                return "Mods(" + mods_verdict_debug_form(f.mods) + ")";
            else if constexpr (std::is_same_v<T, finding::DlcNotInstalled>)
                return log::debug_struct(
                    "DlcNotInstalled", {{"name", debug_form(f.name)}, {"app", debug_form(f.app)}});
            else if constexpr (std::is_same_v<T, finding::DlcUnchecked>)
                return log::debug_struct("DlcUnchecked", {{"names", debug_form(f.names)}});
            else if constexpr (std::is_same_v<T, finding::NoAnswer>)
                return "NoAnswer";
            else if constexpr (std::is_same_v<T, finding::Full>)
                return log::debug_struct("Full", {{"players", debug_form(f.players)},
                                                  {"max", debug_form(f.max)},
                                                  {"queue", debug_form(f.queue)}});
            else
                return "DayzRunning";
        },
        finding);
}

std::string findings_debug_form(const std::vector<PreLaunchFinding>& findings) {
    std::string out = "[";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        // The separator goes before each entry but the first, so no findings give "[]" and a
        // single one has no comma.
        if (i)
            out += ", ";
        out += finding_debug_form(findings[i]);
    }
    return out + "]";
}

} // namespace tarnik::launch
