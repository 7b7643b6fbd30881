#pragma once
// The first-run setup service's window side: the first-run flow, the
// funding notice and the tour. The bridge implements it on the interface
// thread; the service reaches it only through WindowPosts<SetupWindow>.
// Every argument is a plain record the closure owns.

#include "app/src/services/window_posts.hpp"
#include "app/src/setup/command.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::app {

// What the first-run flow shows when it opens.
struct FirstRunOpening {
    std::vector<std::string> format_choices;
    std::int32_t chosen_format = 0;
    std::string format_sample;
    std::string player_name;      // the account's default name, or empty
    bool name_taken_over = false; // that name came from Tarnik 3
    std::int32_t other_name_count = 0;
    // No Steam account is known: the name waits for the one that signs in.
    bool name_waits = false;
    bool operator==(const FirstRunOpening&) const = default;
};

struct SetupWindow {
    virtual ~SetupWindow() = default;
    // Opens the flow at its first step, with the tour chosen.
    virtual void first_run_opens(FirstRunOpening opening) = 0;
    virtual void date_format(std::int32_t chosen, std::string sample) = 0;
    // The check runs (`running`) with these lines; when it has ended, with
    // its two findings.
    virtual void check_running(std::vector<CheckRow> placeholders) = 0;
    virtual void check_result(std::vector<CheckRow> rows, bool needs_attention,
                              bool steam_missing) = 0;
    virtual void first_run_closed() = 0;
    // The funding notice is due: it shows now unless the first-run flow
    // is open (the flow's end then shows it).
    virtual void funding_notice_due() = 0;
    virtual void funding_notice(bool open) = 0;
    // The add-server panel opens with an empty address.
    virtual void open_add_server() = 0;
    // The tour starts at its first step.
    virtual void start_tour() = 0;
    // Whether the name typed waits for a Steam account still to be seen.
    virtual void name_waits(bool waits) = 0;
};

using SetupPosts = WindowPosts<SetupWindow>;

} // namespace tarnik::app
