#pragma once
// The installed-mods check: the program's audit of its uninstall marks. It
// reads every Steam library afresh, clears the marks of mods Steam lists
// subscribed again (so they show again), reads and hashes the installed
// mods, and stores a short result.

#include "mods/src/service.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::mods {

struct FoundMod {
    std::uint64_t workshop_id = 0;
    std::string name;
    bool operator==(const FoundMod&) const = default;
};

struct ModCheckRun {
    std::int64_t checked_at = 0;
    std::int64_t installed = 0;
    // Mods the program wasn't showing, by ascending id.
    std::vector<FoundMod> found;
    // Libraries that couldn't be read, as text.
    std::vector<std::string> unreadable;
    bool operator==(const ModCheckRun&) const = default;
};

// One check, stored in the database (a failed store is only logged).
boost::asio::awaitable<ModCheckRun> check_installed_mods(std::shared_ptr<ModsService> svc);

} // namespace tarnik::mods
