/*
 * Carries the first-run setup both ways between its service and the interface. The service's posts
 * arrive as calls on SetupWindowBridge, which writes them into the interface's globals; the user's
 * actions arrive on three action classes, which send them back as SetupCommand values.
 * connect_setup_bridge ties the two directions together. The globals are held through QPointer,
 * which turns null when its object is destroyed, so each one is tested before use. A failed send
 * is ignored.
 */
#include "app/src/setup/bridge/setup_bridge_side.hpp"

#include "app/src/desktop/desktop_tools.hpp"

namespace tarnik::app {

namespace {

// Reads the bytes as UTF-8; finish() goes the other way with toStdString, which writes UTF-8.
QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The braces fill ui::CheckLine by position, so the order here must follow that type's fields; a
// swap of two ints would still compile.
std::vector<ui::CheckLine> check_lines(const std::vector<CheckRow>& rows) {
    std::vector<ui::CheckLine> lines;
    lines.reserve(rows.size());
    for (const auto& r : rows)
        lines.push_back({static_cast<int>(r.kind), static_cast<int>(r.state),
                         static_cast<int>(r.steam_state), r.value, r.folder, r.count, r.name_count,
                         r.profile_count});
    return lines;
}

} // namespace

void SetupWindowBridge::name_waits(bool waits) {
    if (global_)
        global_->post_name_waits(waits);
}

void SetupWindowBridge::first_run_opens(FirstRunOpening opening) {
    if (!global_)
        return;
    QStringList choices;
    for (const auto& c : opening.format_choices)
        choices.push_back(text(c));
    // The flow is shown by the last call only, once every value is in place, so it doesn't open on
    // what an earlier run left behind.
    global_->post_format_choices(choices);
    global_->post_chosen_format(static_cast<ui::RegionChoice>(opening.chosen_format));
    global_->post_format_sample(text(opening.format_sample));
    global_->set_player_name(text(opening.player_name));
    global_->set_step(ui::FirstRunStep::Welcome);
    global_->set_show_tour(true);
    global_->post_name_taken_over(opening.name_taken_over);
    global_->post_other_name_count(opening.other_name_count);
    global_->post_name_waits(opening.name_waits);
    // Findings and lines of an earlier check are cleared here, because first_run_closed() only
    // hides the flow and leaves them standing.
    global_->post_check_running(false);
    global_->post_needs_attention(false);
    global_->post_steam_missing(false);
    global_->check_line_rows().replace({});
    global_->post_first_run_open(true);
}

void SetupWindowBridge::date_format(std::int32_t chosen, std::string sample) {
    if (!global_)
        return;
    // The number is the enum's own value: set_date_format() casts the other way, so a choice of 2
    // leaves as SetDateFormat{2}. Renumbering the enum would change what the service receives.
    global_->post_chosen_format(static_cast<ui::RegionChoice>(chosen));
    global_->post_format_sample(text(sample));
}

void SetupWindowBridge::check_running(std::vector<CheckRow> placeholders) {
    if (!global_)
        return;
    // Placeholders replace the old lines and both findings are reset before the check shows as
    // running, so a second check doesn't run under the first one's warnings.
    global_->check_line_rows().replace(check_lines(placeholders));
    global_->post_needs_attention(false);
    global_->post_steam_missing(false);
    global_->post_check_running(true);
}

void SetupWindowBridge::check_result(std::vector<CheckRow> rows, bool needs_attention,
                                     bool steam_missing) {
    if (!global_)
        return;
    // The running flag drops last, when the lines and findings it was holding back are already
    // written.
    global_->check_line_rows().replace(check_lines(rows));
    global_->post_needs_attention(needs_attention);
    global_->post_steam_missing(steam_missing);
    global_->post_check_running(false);
}

void SetupWindowBridge::first_run_closed() {
    if (global_)
        global_->post_first_run_open(false);
}

// With the setup global gone the flow counts as closed, and the notice shows.
void SetupWindowBridge::funding_notice_due() {
    // Over the first-run flow the notice waits: the flow's end shows it.
    if (targets_.funding && !(global_ && global_->first_run_open()))
        targets_.funding->post_funding_notice_shown(true);
}

// Sets the flag as told, without looking at the first-run flow.
void SetupWindowBridge::funding_notice(bool open) {
    if (targets_.funding)
        targets_.funding->post_funding_notice_shown(open);
}

void SetupWindowBridge::open_add_server() {
    // As the Servers page's own "Add server" does.
    if (targets_.panels)
        targets_.panels->open_add_entry();
}

void SetupWindowBridge::start_tour() {
    if (targets_.tour)
        targets_.tour->start_tour();
}

void SetupActionsBridge::set_date_format(ui::RegionChoice choice) {
    (void)setup_.send(setup_cmd::SetDateFormat{static_cast<std::int32_t>(choice)});
}
void SetupActionsBridge::run_pc_check() {
    (void)setup_.send(setup_cmd::RunPcCheck{});
}
void SetupActionsBridge::finish(const QString& player_name, ui::FinishChoice choice,
                                bool show_tour) {
    (void)setup_.send(setup_cmd::Finish{player_name.toStdString(), choice, show_tour});
}
// Handled on this side: no command goes to the service.
void SetupActionsBridge::open_steam_page() {
    open_web_link(steam_download_page, {"tarnik::setup", "Steam's page couldn't be opened"});
}

void FundingActionsBridge::funding_closed() {
    (void)setup_.send(setup_cmd::FundingNoticeClosed{});
}

void TourActionsBridge::tour_finished() {
    (void)setup_.send(setup_cmd::TourEnded{});
}

std::shared_ptr<SetupWindow> connect_setup_bridge(SetupWindowTargets targets,
                                                  rt::Sender<SetupCommand> setup) {
    // Both earlier bridges take a copy of the sender, since the last one moves it away. A bridge
    // added later has to come before that move.
    if (targets.tour)
        targets.tour->set_actions(std::make_shared<TourActionsBridge>(setup));
    if (targets.funding)
        targets.funding->set_actions(std::make_shared<FundingActionsBridge>(setup));
    if (targets.setup)
        targets.setup->set_actions(std::make_shared<SetupActionsBridge>(std::move(setup)));
    return std::make_shared<SetupWindowBridge>(std::move(targets));
}

} // namespace tarnik::app
