#pragma once
// The installed-mods check's outcome as the window's check status shows it,
// and the posts around a check: started, Steam not found, a result, and the
// end of the event loop after a restart.

#include "app/src/services/app_window.hpp"

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace tarnik::app {

// What one check run found.
struct ModCheckOutcome {
    std::vector<std::string> found;      // installed mods the program wasn't showing, sorted
    std::vector<std::string> unreadable; // Steam libraries the check couldn't read
    std::int64_t checked_at_ms = 0;      // wall clock, since the Unix epoch
    std::uint64_t checked = 0;           // how many mods were checked
};

struct FirstThree {
    std::array<std::string, 3> first; // empty texts where the list is shorter
    std::int32_t more = 0;            // entries beyond the third
    bool operator==(const FirstThree&) const = default;
};

FirstThree first_three_and_more(const std::vector<std::string>& texts);

// The record the window shows: counts capped at the largest 32-bit signed
// number; the date ("5 Mar") and time ("14:07") in local time, both empty
// when the time doesn't convert; the day 0 today, 1 yesterday, 2 any other
// day. `now` decides "today".
ModCheckResult mod_check_status(const ModCheckOutcome& outcome, std::time_t now);

// The posts of the check (the mod check service and its run call them).
void post_mod_check_started(const AppPosts& posts, std::uint64_t count);
void post_mod_check_status(const AppPosts& posts, const ModCheckOutcome& outcome);
void post_steam_not_found(const AppPosts& posts);
void post_quit_event_loop(const AppPosts& posts);

} // namespace tarnik::app
