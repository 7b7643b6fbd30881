#pragma once
// A display connection that breaks under the window (a logout that closes
// it, a display server that dies) ends the process in Qt's platform code
// with exit(1): static data then goes under threads still at work. Qt says
// so first, in a warning of its own; this hook acts on that warning, so
// that the program ends its own way before exit() is reached.

#include <functional>

namespace tarnik::app {

// Calls `end` on the thread that reports the broken connection, once; `end`
// isn't expected to return. A later report, or an `end` that returns, ends
// the process at once with status 1. Installed once; a later call replaces
// `end`.
void on_display_lost(std::function<void()> end);

// Whether Qt's message says that the display connection broke.
bool says_display_lost(const char* message);

} // namespace tarnik::app
