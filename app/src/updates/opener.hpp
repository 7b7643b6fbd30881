#pragma once
// What the updates service opens on the desktop: the maker's pages in the
// browser and the log folder in the file manager.

#include "rt/src/result.hpp"

#include <string>

namespace tarnik::app {

// Opens an "https://" address in the desktop's browser and anything else as
// a folder. Blocking (it waits for the opener), so the service runs it on
// the blocking pool; why it couldn't, which the service logs in its words.
Result<void, std::string> open_for_updates(const std::string& what);

} // namespace tarnik::app
