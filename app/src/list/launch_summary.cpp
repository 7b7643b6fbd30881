/*
 * Builds what the window shows when a launch has a question. show_launch_question is the entry: it
 * keeps what later answers need in the list's actions, then posts either the skip panel or a
 * summary. For the summary, summary_rows turns each finding into a row with its link and adds the
 * password and caches rows. The blocker, the verdict and the note are then worked out from those
 * finished rows and links, not from the findings, so the added rows count as well.
 */
#include "app/src/list/launch_summary.hpp"

#include "app/src/list/actions_posts.hpp"
#include "app/src/list/publish.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/state.hpp"
#include "app/src/view/display.hpp"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

namespace tarnik::app {

namespace {

constexpr std::int32_t max_s32 = std::numeric_limits<std::int32_t>::max();

// Clamps instead of wrapping to a negative number: 3,000,000,000 becomes 2,147,483,647.
std::int32_t saturated(std::uint64_t n) {
    return n > static_cast<std::uint64_t>(max_s32) ? max_s32 : static_cast<std::int32_t>(n);
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty())
            out += ", ";
        out += n;
    }
    return out;
}

// The total size of the mods, or empty as soon as one has no known size.
std::string total_size(const std::vector<launch::FindingMod>& mods) {
    std::uint64_t sum = 0;
    for (const auto& m : mods) {
        if (!m.size)
            return {};
        // Compared with the room left below the maximum, because adding first could wrap round to
        // a small sum. A total that doesn't fit stays at the maximum.
        sum = *m.size > std::numeric_limits<std::uint64_t>::max() - sum
                  ? std::numeric_limits<std::uint64_t>::max()
                  : sum + *m.size;
    }
    return format_byte_size(sum);
}

std::string install_link(std::uint32_t app) {
    return "steam://install/" + std::to_string(app);
}

// Row and link travel as a pair until the rows are complete, so that inserting the password row in
// the middle can't shift one against the other.
struct RowAndLink {
    ui::FindingView row;
    std::optional<std::string> link;
};

// Kind and severity come from launch::finding_look for every finding; the visitor only fills in
// the details. A finding type without a branch here still gets its row, with the other fields at
// their defaults. `game_app` is used where the game itself has to be installed or updated, while a
// DLC's link names the DLC's own app.
RowAndLink finding_row(const launch::PreLaunchFinding& f, std::uint32_t game_app) {
    RowAndLink out;
    const auto look = launch::finding_look(f);
    out.row.kind = look.kind;
    out.row.severity = look.severity;
    auto& row = out.row;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            namespace fnd = launch::finding;
            if constexpr (std::is_same_v<T, fnd::DlcNotOwned>) {
                row.subject = v.name;
                if (v.app) {
                    row.number = saturated(*v.app);
                    out.link = "steam://store/" + std::to_string(*v.app);
                }
            } else if constexpr (std::is_same_v<T, fnd::UpdatePending>) {
                // The versions may be unknown. The row then has no subject or detail but keeps its
                // link.
                if (v.versions) {
                    row.subject = v.versions->first;
                    row.detail = v.versions->second;
                }
                out.link = install_link(game_app);
            } else if constexpr (std::is_same_v<T, fnd::DayzOlder>) {
                row.subject = v.server;
                row.detail = v.installed;
                out.link = install_link(game_app);
            } else if constexpr (std::is_same_v<T, fnd::ServerOlder>) {
                row.subject = v.server;
                row.detail = v.installed;
            } else if constexpr (std::is_same_v<T, fnd::Mods>) {
                // Only mods that can be asked about get a total size; mods that aren't ready get
                // their number and their lines.
                if (const auto* ask = std::get_if<launch::mods_finding::Ask>(&v.mods)) {
                    row.number = saturated(ask->mods.size());
                    row.detail = total_size(ask->mods);
                    row.items = mod_lines(ask->mods);
                } else if (const auto* nr = std::get_if<launch::mods_finding::NotReady>(&v.mods)) {
                    row.number = saturated(nr->mods.size());
                    row.items = mod_lines(nr->mods);
                }
            } else if constexpr (std::is_same_v<T, fnd::DlcNotInstalled>) {
                row.subject = v.name;
                out.link = install_link(v.app);
            } else if constexpr (std::is_same_v<T, fnd::DlcUnchecked>) {
                row.subject = joined(v.names);
            } else if constexpr (std::is_same_v<T, fnd::Full>) {
                row.number = saturated(v.players);
                row.limit = saturated(v.max);
                row.queue = v.queue ? saturated(*v.queue) : 0;
            }
        },
        f);
    return out;
}

// The row kinds that the password row must stand above. 11 is no_answer_row_kind, and 12 is the
// kind findings_verdict takes for joining the queue.
bool stops_for_password(std::int32_t kind) {
    return kind == 11 || kind == 12 || kind == 13;
}

// The mods "Launch without them" moves to the skip panel: those of the
// first finding that asks whether to download them.
std::optional<std::vector<ui::ModItemView>> mods_to_ask(const launch::SummaryRequest& r) {
    for (const auto& f : r.findings)
        if (const auto* m = std::get_if<launch::finding::Mods>(&f))
            if (const auto* ask = std::get_if<launch::mods_finding::Ask>(&m->mods))
                return mod_lines(ask->mods);
    // None, as opposed to an empty list, tells that no finding asked about mods.
    return std::nullopt;
}

} // namespace

std::vector<ui::ModItemView> mod_lines(const std::vector<launch::FindingMod>& mods) {
    std::vector<ui::ModItemView> out;
    out.reserve(mods.size());
    for (const auto& m : mods) {
        ui::ModItemView line;
        line.name = m.name;
        line.size_text = format_byte_size(m.size);
        line.state = m.state;
        out.push_back(std::move(line));
    }
    return out;
}

// With findings of kinds 6 and 12, a password to ask for and trouble to clear, the rows come out
// as 6, 14, 12, 15. Without a row of kind 11, 12 or 13 the search ends at the end of the list, and
// the password row follows the findings. The caches row is added after that, which keeps it last.
SummaryRows summary_rows(const launch::SummaryRequest& request, std::uint32_t game_app) {
    std::vector<RowAndLink> all;
    all.reserve(request.findings.size() + 2);
    for (const auto& f : request.findings)
        all.push_back(finding_row(f, game_app));
    if (request.password != launch::PasswordNeed::Known) {
        RowAndLink password;
        password.row.kind = password_row_kind;
        password.row.severity = 2;
        // The row's number tells the window which need it is: 1 when the launch asks for a
        // password, 0 for the other need.
        password.row.number = request.password == launch::PasswordNeed::Ask ? 1 : 0;
        auto at = std::find_if(all.begin(), all.end(),
                               [](const RowAndLink& r) { return stops_for_password(r.row.kind); });
        all.insert(at, std::move(password));
    }
    if (request.trouble) {
        RowAndLink caches;
        caches.row.kind = caches_row_kind;
        caches.row.severity = 3;
        caches.row.number = request.trouble_did_not_start ? trouble_did_not_start : trouble_crashed;
        all.push_back(std::move(caches));
    }
    // Split only now that the order is final: index i means the same row in both lists.
    SummaryRows out;
    out.rows.reserve(all.size());
    out.links.reserve(all.size());
    for (auto& r : all) {
        out.rows.push_back(std::move(r.row));
        out.links.push_back(std::move(r.link));
    }
    return out;
}

std::int32_t findings_verdict(const std::vector<ui::FindingView>& rows) {
    const auto has_kind = [&](std::int32_t k) {
        return std::any_of(rows.begin(), rows.end(), [k](const auto& r) { return r.kind == k; });
    };
    // Severity 0 stops the join and 1 warns, so this holds when no row does either. The password
    // row (2) and the caches row (3) don't get in its way.
    const bool all_choices =
        std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r.severity >= 2; });
    // The order of the tests decides. Kind 6 beside a severity 1 row fails here and ends as 1, or
    // as 2 if a row of kind 12 is there too. Rows that only stop the join reach the final 0.
    if (has_kind(6) && all_choices)
        return 3;
    if (has_kind(12))
        return 2;
    if (std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.severity == 1; }))
        return 1;
    return 0;
}

std::int32_t first_blocker(const std::vector<ui::FindingView>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].severity == 0)
            return saturated(i);
    return -1;
}

// A link wins over the verdict: with verdict 3 and one linked row the note is 1, and 2 comes only
// when no row has a link.
std::int32_t summary_note_kind(const std::vector<std::optional<std::string>>& links,
                               std::int32_t verdict) {
    if (std::any_of(links.begin(), links.end(), [](const auto& l) { return l.has_value(); }))
        return 1;
    return verdict == 3 ? 2 : 0;
}

std::int32_t seconds_since(std::optional<std::int64_t> since_ms, std::int64_t now_ms) {
    if (!since_ms || now_ms <= *since_ms)
        return 0;
    // Both are Unix milliseconds; a difference past int64 can't come from
    // real clocks, but a stored value might be anything.
    const auto diff = static_cast<std::uint64_t>(now_ms) - static_cast<std::uint64_t>(*since_ms);
    return saturated(diff / 1000);
}

bool asks_only_to_skip(const launch::SummaryRequest& request) {
    // The size check also makes the front() below valid, since a question may come without
    // findings.
    if (request.findings.size() != 1 || request.password != launch::PasswordNeed::Known)
        return false;
    const auto* m = std::get_if<launch::finding::Mods>(&request.findings.front());
    return m && std::holds_alternative<launch::mods_finding::NotReady>(m->mods);
}

void show_launch_question(ListState& state, const launch::SummaryRequest& request) {
    auto& a = state.actions;
    const auto label = server_label(state, request.server_id);
    const auto* row = list_row_by_id(state, request.server_id);

    // These fields are replaced for each question, so that an answer can't act on the mods or the
    // saved items of an earlier one.
    a.prompt_mode = static_cast<std::int32_t>(request.password);
    a.prompt_items = mods_to_ask(request);
    a.prompt_items_saved.reset();

    if (asks_only_to_skip(request)) {
        // The skip panel has no link buttons, so links from an earlier summary are dropped.
        a.prompt_links.clear();
        // asks_only_to_skip has just checked both alternatives, so neither std::get can throw. A
        // change to that check has to keep this true.
        const auto& m = std::get<launch::finding::Mods>(request.findings.front());
        auto lines = mod_lines(std::get<launch::mods_finding::NotReady>(m.mods).mods);
        post_to_actions(state.window, [name = label.name, address = label.address_line,
                                       lines = std::move(lines)](ActionsWindow& w) mutable {
            w.skip_panel(std::move(name), std::move(address), std::move(lines));
        });
        return;
    }

    // A server that isn't in the list has no row; its install links then name the stable game.
    const auto game_app = row && row->server.branch == 1 ? dayz_experimental_app : dayz_app;
    auto built = summary_rows(request, game_app);
    const auto now = list_now_ms(state);
    // Filled in here because summary_rows sees neither the list's row nor its clock. Without a
    // row, or without a last contact, the number is 0.
    for (auto& r : built.rows)
        if (r.kind == no_answer_row_kind)
            r.number = row ? seconds_since(row->server.last_known.last_reachable_at, now) : 0;

    LaunchSummaryView view;
    view.name = label.name;
    view.address_line = label.address_line;
    // The blocker and the verdict are read before the rows are moved into the view, and the note
    // before the links are moved into the state. The note also needs the verdict, so these lines
    // can't be reordered freely.
    view.blocker = first_blocker(built.rows);
    view.verdict = findings_verdict(built.rows);
    view.note = summary_note_kind(built.links, view.verdict);
    view.rows = std::move(built.rows);
    a.prompt_links = std::move(built.links);
    post_to_actions(state.window, [view = std::move(view)](ActionsWindow& w) mutable {
        w.launch_summary(std::move(view));
    });
}

} // namespace tarnik::app
