#pragma once
// The list's shared handles for a test: the test's store and nothing else
// running, with an empty process table of the test's own, so that no DayZ
// runs for its launches whatever other tests start meanwhile.

#include "app/src/list/links.hpp"

#include <filesystem>

namespace tarnik::app::test {

inline SharedServices list_services(db::DatabaseService db, const std::filesystem::path& dir) {
    SharedServices s{std::move(db), std::nullopt, nullptr, nullptr, std::nullopt};
    s.proc = dir / "proc";
    std::filesystem::create_directories(s.proc);
    return s;
}

} // namespace tarnik::app::test
