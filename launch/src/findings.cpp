/*
 * Turns what a launch has learned about DLC, the install, the mods and the server into an ordered
 * list of findings, and decides what to do about mods that aren't ready. Mod states pass through
 * group_mods_by_state into plan_mod_fix; build_findings doesn't call these, but takes its mods
 * finding ready-made from the input. The entries from dlc_from_mask carry no ownership yet, which
 * has to be filled in before build_findings reads it. Only first_hidden_folder touches the disk;
 * the other functions work on their arguments alone.
 */
#include "launch/src/findings.hpp"

#include "launch/src/profile_folder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace tarnik::launch {

// Gives one entry for each set bit, lowest first. A mask of 0x5 has bits 0 and 2 set and gives two
// entries: the first keeps its default name and app, the second is Badlands.
std::vector<DlcStatus> dlc_from_mask(std::uint16_t mask) {
    std::vector<DlcStatus> out;
    for (unsigned bit = 0; bit < 16; ++bit) {
        if ((mask & (1u << bit)) == 0)
            continue;
        DlcStatus d;
        if (bit == 2) {
            d.name = "Badlands";
            d.app = badlands_app;
        }
        out.push_back(std::move(d));
    }
    return out;
}

// Entries without an app id are skipped, so positions in the result don't match positions in dlc.
std::vector<std::uint32_t> dlc_apps(const std::vector<DlcStatus>& dlc) {
    std::vector<std::uint32_t> out;
    for (const auto& d : dlc)
        if (d.app)
            out.push_back(*d.app);
    return out;
}

// No states at all and an empty list are different answers: the first sets index_missing, the
// second leaves every group empty, which plan_mod_fix reads as nothing to do.
ModGroups group_mods_by_state(const std::optional<std::vector<mods::ModState>>& states) {
    ModGroups g;
    if (!states) {
        g.index_missing = true;
        return g;
    }
    using K = mods::ModStateKind;
    for (const auto& m : *states) {
        // Each mod goes into one group and keeps its order there. The switch has no default, so a
        // kind added without a case here would leave its mods out of every group.
        switch (m.kind) {
        case K::Ready:
            g.ready.push_back(m);
            break;
        case K::Missing:
        case K::OutOfDate:
            g.to_download.push_back(m);
            break;
        case K::Queued:
        case K::Downloading:
            g.downloading.push_back(m);
            break;
        case K::Mismatch:
            g.mismatch.push_back(m);
            break;
        case K::NotChecked:
            g.not_checked.push_back(m);
            break;
        }
    }
    return g;
}

// Unchecked mods are left out on purpose of the count of what isn't ready: when only they remain
// beside ready ones, plan_mod_fix gives NothingToDo.
std::vector<mods::ModState> not_ready_mods(const ModGroups& g) {
    std::vector<mods::ModState> out = g.to_download;
    out.insert(out.end(), g.downloading.begin(), g.downloading.end());
    out.insert(out.end(), g.mismatch.begin(), g.mismatch.end());
    return out;
}

// Keeps unchecked mods beside the ready ones, in line with not_ready_mods, which doesn't hold them
// back either.
std::vector<mods::ModState> linkable_mod_states(const std::vector<mods::ModState>& states) {
    std::vector<mods::ModState> out;
    for (const auto& m : states)
        if (m.kind == mods::ModStateKind::Ready || m.kind == mods::ModStateKind::NotChecked)
            out.push_back(m);
    return out;
}

// The missing index has to be tested first: its groups are empty and would otherwise pass for
// NothingToDo.
ModFixPlan plan_mod_fix(const ModGroups& g, ModFixBehaviour behaviour, bool auto_launch) {
    if (g.index_missing)
        return plan::CheckNotAvailable{};
    auto not_ready = not_ready_mods(g);
    if (not_ready.empty())
        return plan::NothingToDo{};
    // Only mods to download or already downloading can be fixed here. A mismatch alone gives
    // NotReady whatever the behaviour, and beside fixable mods it isn't carried in the two fixing
    // plans.
    const bool fixable = !g.to_download.empty() || !g.downloading.empty();
    if (fixable && behaviour == ModFixBehaviour::FixAutomatically)
        return plan::FixAutomatically{g.to_download, g.downloading, auto_launch};
    if (fixable && behaviour == ModFixBehaviour::Ask)
        return plan::AskFirst{g.to_download, g.downloading};
    // Reached with nothing fixable, or with a behaviour that neither fixes nor asks; the list then
    // holds all three groups of not_ready_mods.
    return plan::NotReady{std::move(not_ready)};
}

std::string mod_display_name(const mods::ModState& m) {
    return m.name.empty() ? std::to_string(m.workshop_id) : m.name;
}

std::vector<FindingMod> finding_mods(const std::vector<mods::ModState>& states,
                                     const std::vector<WorkshopSize>& workshop) {
    std::vector<FindingMod> out;
    out.reserve(states.size());
    for (const auto& m : states) {
        FindingMod f;
        f.name = mod_display_name(m);
        switch (m.kind) {
        case mods::ModStateKind::OutOfDate:
            f.state = FindingMod::OutOfDate;
            break;
        case mods::ModStateKind::Missing:
            f.state = FindingMod::Missing;
            break;
        case mods::ModStateKind::Mismatch:
            f.state = FindingMod::Mismatch;
            break;
        // Ready, queued, downloading and unchecked mods all end up here.
        default:
            f.state = FindingMod::Other;
            break;
        }
        auto it = std::find_if(workshop.begin(), workshop.end(), [&](const WorkshopSize& w) {
            return w.workshop_id == m.workshop_id;
        });
        // The size stays unset when the Workshop list has no entry for the mod, didn't find it or
        // gives a negative size, which the cast would turn into a huge number.
        if (it != workshop.end() && it->found && it->file_size >= 0)
            f.size = static_cast<std::uint64_t>(it->file_size);
        out.push_back(std::move(f));
    }
    return out;
}

// The first number differs for each kind of finding, and for a mods finding also by what it holds.
// The last branch takes whatever the others don't name, which is where DayzRunning gets its 13; a
// new finding type without a branch would get the same pair.
FindingLook finding_look(const PreLaunchFinding& f) {
    return std::visit(
        [](const auto& v) -> FindingLook {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, finding::DlcNotOwned>)
                return {1, 0};
            else if constexpr (std::is_same_v<T, finding::UpdateRunning>)
                return {2, 0};
            else if constexpr (std::is_same_v<T, finding::UpdatePending>)
                return {3, 1};
            else if constexpr (std::is_same_v<T, finding::DayzOlder>)
                return {4, 1};
            else if constexpr (std::is_same_v<T, finding::ServerOlder>)
                return {5, 1};
            else if constexpr (std::is_same_v<T, finding::Mods>) {
                if (std::holds_alternative<mods_finding::Ask>(v.mods))
                    return {6, 2};
                if (std::holds_alternative<mods_finding::NotReady>(v.mods))
                    return {7, 1};
                return {8, 1};
            } else if constexpr (std::is_same_v<T, finding::DlcNotInstalled>)
                return {9, 1};
            else if constexpr (std::is_same_v<T, finding::DlcUnchecked>)
                return {10, 1};
            else if constexpr (std::is_same_v<T, finding::NoAnswer>)
                return {11, 1};
            else if constexpr (std::is_same_v<T, finding::Full>)
                return {12, 1};
            else
                return {13, 1};
        },
        f);
}

// The order of the pushes is the order of the result. DLC is walked twice so that everything not
// owned comes before anything not installed.
std::vector<PreLaunchFinding> build_findings(const FindingsInput& in) {
    std::vector<PreLaunchFinding> out;
    for (const auto& d : in.dlc)
        if (d.owned == dlc_no)
            out.push_back(finding::DlcNotOwned{d.name, d.app});
    // Needs a certain yes for ownership and a certain no for the install; entries of unknown
    // ownership are gathered in one DlcUnchecked finding further down.
    for (const auto& d : in.dlc)
        if (d.owned == dlc_yes && d.installed == dlc_no && d.app)
            out.push_back(finding::DlcNotInstalled{d.name, *d.app});
    // An older DayZ is told once at most: a pending update carries the two versions itself, a
    // running update leaves them out, and only a Ready install gets a DayzOlder finding of its
    // own.
    const bool dayz_older = in.version.kind == VersionCheck::Kind::DayzOlder;
    switch (in.install_state) {
    case DayzInstallState::UpdatePending: {
        finding::UpdatePending f;
        if (dayz_older)
            f.versions = std::pair{in.version.server, in.version.installed};
        out.push_back(std::move(f));
        break;
    }
    case DayzInstallState::UpdateRunning:
        out.push_back(finding::UpdateRunning{});
        break;
    case DayzInstallState::Ready:
        break;
    }
    if (dayz_older && in.install_state == DayzInstallState::Ready)
        out.push_back(finding::DayzOlder{in.version.server, in.version.installed});
    if (in.version.kind == VersionCheck::Kind::ServerOlder)
        out.push_back(finding::ServerOlder{in.version.server, in.version.installed});
    if (auto names = unchecked_dlc_names(in.dlc); !names.empty())
        out.push_back(finding::DlcUnchecked{std::move(names)});
    if (in.mods)
        out.push_back(finding::Mods{*in.mods});
    if (in.info) {
        // Without the test of max, a server that reports 0 of 0 players would count as full. With
        // 60 of 60 and a queue of 0 the finding is Full with no queue.
        if (in.info->max >= 1 && in.info->players >= in.info->max) {
            std::optional<std::uint32_t> queue;
            if (in.info->queue && *in.info->queue != 0)
                queue = in.info->queue;
            out.push_back(finding::Full{in.info->players, in.info->max, queue});
        }
    } else if (in.joins_server) {
        // Missing server info matters only when the launch joins a server; offline play gets no
        // finding for it.
        out.push_back(finding::NoAnswer{});
    }
    if (in.dayz_running)
        out.push_back(finding::DayzRunning{});
    return out;
}

std::vector<std::string> unowned_dlc_names(const std::vector<PreLaunchFinding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings)
        if (const auto* d = std::get_if<finding::DlcNotOwned>(&f))
            out.push_back(d->name);
    return out;
}

std::vector<std::string> unchecked_dlc_names(const std::vector<DlcStatus>& dlc) {
    std::vector<std::string> out;
    for (const auto& d : dlc)
        if (d.owned == dlc_unknown)
            out.push_back(d.name);
    return out;
}

// Returns the message for the first folder that visible rejects, or nothing. Later folders aren't
// looked at, so several hidden folders come up one launch check at a time.
std::optional<std::string>
first_hidden_folder(const std::vector<std::filesystem::path>& folders,
                    const std::function<bool(const std::filesystem::path&)>& visible) {
    for (const auto& folder : folders) {
        std::error_code ec;
        // Resolves symbolic links, so that the test and the suggested command both use the real
        // location. A folder that can't be resolved, such as one that doesn't exist, is skipped
        // without a message.
        auto canonical = std::filesystem::canonical(folder, ec);
        if (ec)
            continue;
        // The path appears twice: plain in the sentence, and quoted for the shell in the command,
        // where a space would otherwise split it.
        if (!visible(canonical))
            return fmt::format("Flatpak Steam can't see {}. Run: flatpak override --user "
                               "--filesystem={} com.valvesoftware.Steam",
                               canonical.string(), shell_quote(canonical.string()));
    }
    return std::nullopt;
}

} // namespace tarnik::launch
