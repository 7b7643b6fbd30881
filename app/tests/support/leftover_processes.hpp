#pragma once
// A test ends every process it caused before its folder goes. A program
// whose build lists leftover_processes.cpp checks that after each of its
// tests: a process still running that the test started (a child of the
// test program, or any process whose command line, working folder, program
// or environment names a folder a TempDir made during the test, as
// everything a user-path run starts does) is ended, with what it started,
// and the test fails naming it. A test that hands work to a process that
// outlives its start (Steam's client started again, a game) waits for it
// itself, with the helpers below.

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnik::app::test {

// A process still running, and why it counts as the test's.
struct LeftProcess {
    pid_t pid = -1;
    std::string command;
    std::string why;
};

// The running children of this program (its zombies not counted).
std::set<pid_t> running_children();

// The processes still running that the test caused: the children not in
// `children_before`, every process that names one of `folders`, and what
// those started; never this program.
std::vector<LeftProcess> processes_left(const std::vector<std::string>& folders,
                                        const std::set<pid_t>& children_before);

// Ends `left` at once (SIGKILL) and waits until each has ended, reaping
// those that are this program's children.
void end_processes(const std::vector<LeftProcess>& left);

// The running processes started as `program` (their first argument its
// path), as the launcher finds Steam's client.
std::vector<pid_t> running_as(const std::filesystem::path& program);

// Whether each of `pids` (children or not) has ended within `limit`.
bool ended_within(const std::vector<pid_t>& pids, std::chrono::milliseconds limit);

} // namespace tarnik::app::test
