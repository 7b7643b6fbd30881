#pragma once
// SIGTERM, SIGINT and SIGHUP (a terminal that closes, a logout) end the
// program in order, as a close does: the shutdown runs, the log keeps its
// last lines and the instance's socket goes. They are caught from the very
// top of the start, before anything that takes time, so that a stop that
// comes while the program is on its way to its window ends it in order
// too: the start looks for it at each step that can take a while, and the
// event loop ends at once on one that came before it ran. A stop signal
// that was ignored when the program started (nohup's SIGHUP, the SIGINT of
// a job a non-interactive shell put in the background) stays ignored.
//
// However stuck a start is, a stop ends it. A second stop ends the process
// at once by that signal's default action, as terminal programs do; so
// does a first one that came before the event loop ran and that the start
// hasn't begun to act on within three seconds (a display that accepts the
// connection and never answers holds Qt in its connect). An orderly end
// already under way is never cut short by that rule. Ended so, an update's
// first start still counts as the outside stop it was: a thread of its own,
// which nothing else holds, marks the marker first. The instance's socket
// and lock are left as after a crash, which the next start clears.
//
// The AppImage's runtime passes on every signal it gets to the program,
// which a signal sent to the whole group (a terminal's Ctrl+C) also
// reaches itself: a copy passed on by the parent and one that came
// otherwise count as one stop, and it takes two of either to end at once.

#include <filesystem>
#include <functional>
#include <optional>

namespace tarnik::app {

// Installs the handlers and the thread that ends a stuck start. Called
// first thing in the program's start.
void catch_stop_signals();

// Whether a stop has come, and which signal it was (0 while none has).
bool stop_asked();
int stop_signal();

// The descriptor the event loop watches for a stop; -1 without one.
int stop_signal_pipe();

// The start has begun to act on the stop, or an orderly end is under way
// for any reason: a stop from here on is no longer ended by the three
// second rule.
void ending_in_order();

// An orderly end that a second stop has overtaken ends at once, as that
// stop asks, whichever of the two is further on: called where an orderly
// end would write what the end at once writes (the marker's "stopped"),
// and before it returns. It doesn't return once a second stop has come.
void end_at_once_after_a_second_stop();

// Whether the event loop runs, which acts on a stop at once.
void event_loop_runs(bool runs);

// The AppImage of an update whose first start this is, whose marker is set
// to "stopped" before an end at once; none once it has settled.
void set_first_start_image(std::optional<std::filesystem::path> image);

// Run just before an end at once (the log written out). Set once, and set
// to nothing before what it uses goes, which waits for a run under way.
void set_before_end_at_once(std::function<void()> last);

} // namespace tarnik::app
