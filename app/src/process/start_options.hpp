#pragma once
// The command line of tarnik-client: the options it understands and the wait
// that --wait-pid performs before anything else starts.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnik::app {

struct StartOptions {
    std::optional<std::filesystem::path> data_folder;            // --data <dir>
    std::optional<std::uint64_t> seed;                           // --seed <n>
    bool tray = false;                                           // --tray
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size; // --size <W>x<H>
    std::optional<std::string> bench_report;                     // --bench <file>
    bool light = false;                                          // --light
    std::optional<std::uint32_t> wait_pid;                       // --wait-pid <pid>
    std::optional<std::filesystem::path> snapshot_list;          // --snapshots <file>

    bool operator==(const StartOptions&) const = default;
};

// Reads the arguments after the program name. Never fails and prints
// nothing: an unknown argument is passed over, a bad or missing value leaves
// its field empty, and the last occurrence of an option decides. Arguments
// are taken as raw bytes, so text that is not UTF-8 is harmless here.
StartOptions parse_start_options(std::span<const std::string> args);

// The arguments of main() after the program name, as byte strings.
std::vector<std::string> arguments_after_program(int argc, char** argv);

// True when the first argument after the program name is exactly
// "--overlay-child": the process is then the overlay's window and nothing else.
bool is_overlay_child(std::span<const std::string> args);

// Decimal digits with an optional leading '+', within the type's range.
std::optional<std::uint64_t> parse_unsigned_u64(std::string_view text);
std::optional<std::uint32_t> parse_unsigned_u32(std::string_view text);

// "<W>x<H>", split at the first lower-case 'x'.
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_window_size(std::string_view text);

// Window size from --size: a dimension above 65,535 falls back to 1366 (width)
// or 768 (height), each checked on its own.
std::pair<std::uint16_t, std::uint16_t>
clamp_window_size(std::pair<std::uint32_t, std::uint32_t> size);

// Returns once /proc/<pid> is gone, about 30 seconds have passed, or
// `stop` (when given) says the start was asked to stop. Writes nothing: it
// runs before logging exists. `poll` and `limit` are only shortened by
// tests.
void wait_for_process_end(std::uint32_t pid,
                          std::chrono::milliseconds poll = std::chrono::milliseconds(200),
                          std::chrono::seconds limit = std::chrono::seconds(30),
                          bool (*stop)() = nullptr);

} // namespace tarnik::app
