/*
 * Turns the command line into a StartOptions and holds the helpers a start needs around it: number
 * and size parsing, the overlay check and the wait for another process. arguments_after_program
 * makes the list that the other functions take as a span. A size passes through two steps, since
 * parse_window_size keeps 32-bit values and clamp_window_size narrows them to 16 bits.
 */
#include "app/src/process/start_options.hpp"
#include "rt/src/numbers.hpp"

#include <sys/stat.h>

#include <chrono>
#include <limits>
#include <thread>

namespace tarnik::app {

std::optional<std::uint64_t> parse_unsigned_u64(std::string_view text) {
    return rt::parse_unsigned<std::uint64_t>(text);
}

std::optional<std::uint32_t> parse_unsigned_u32(std::string_view text) {
    return rt::parse_unsigned<std::uint32_t>(text);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_window_size(std::string_view text) {
    auto x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    auto w = parse_unsigned_u32(text.substr(0, x));
    // A second 'x' lands in the height and makes it unreadable, so "800x600x2" gives nullopt.
    auto h = parse_unsigned_u32(text.substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    return std::pair{*w, *h};
}

std::pair<std::uint16_t, std::uint16_t>
clamp_window_size(std::pair<std::uint32_t, std::uint32_t> size) {
    constexpr std::uint32_t max16 = std::numeric_limits<std::uint16_t>::max();
    // Checked before the casts, which would otherwise wrap: 70000x600 becomes 1366x600, not
    // 4464x600.
    auto w = size.first > max16 ? 1366u : size.first;
    auto h = size.second > max16 ? 768u : size.second;
    return {static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)};
}

std::vector<std::string> arguments_after_program(int argc, char** argv) {
    std::vector<std::string> out;
    // A null entry becomes an empty string, so the arguments after it keep their positions.
    for (int i = 1; i < argc; ++i)
        out.emplace_back(argv[i] ? argv[i] : "");
    return out;
}

bool is_overlay_child(std::span<const std::string> args) {
    // Only the first place counts; later in the list the same word is an unknown argument to
    // parse_start_options.
    return !args.empty() && args.front() == "--overlay-child";
}

StartOptions parse_start_options(std::span<const std::string> args) {
    StartOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--tray") {
            o.tray = true;
            continue;
        }
        if (a == "--light") {
            o.light = true;
            continue;
        }
        bool is_value_option = a == "--data" || a == "--seed" || a == "--size" || a == "--bench" ||
                               a == "--wait-pid" || a == "--snapshots";
        if (!is_value_option)
            continue;
        // A value option takes the next argument whatever it is.
        const std::string* value = i + 1 < args.size() ? &args[i + 1] : nullptr;
        // Stepping over the value keeps it from being read as an option: "--data --tray" names a
        // folder "--tray" and leaves `tray` false.
        if (value)
            ++i;
        // Each branch assigns even when the value is missing or unreadable, so "--seed 5 --seed
        // abc" ends with no seed.
        if (a == "--data")
            o.data_folder = value ? std::optional<std::filesystem::path>(*value) : std::nullopt;
        else if (a == "--snapshots")
            o.snapshot_list = value ? std::optional<std::filesystem::path>(*value) : std::nullopt;
        else if (a == "--bench")
            o.bench_report = value ? std::optional<std::string>(*value) : std::nullopt;
        else if (a == "--seed")
            o.seed = value ? parse_unsigned_u64(*value) : std::nullopt;
        else if (a == "--wait-pid")
            o.wait_pid = value ? parse_unsigned_u32(*value) : std::nullopt;
        else if (a == "--size")
            o.size = value ? parse_window_size(*value) : std::nullopt;
    }
    return o;
}

void wait_for_process_end(std::uint32_t pid, std::chrono::milliseconds poll,
                          std::chrono::seconds limit, bool (*stop)()) {
    auto start = std::chrono::steady_clock::now();
    std::string path = "/proc/" + std::to_string(pid);
    for (;;) {
        struct stat st {};
        // Checked before the first sleep, so a process already gone costs no wait.
        if (::stat(path.c_str(), &st) != 0 || (stop && stop()))
            return;
        auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::steady_clock::now() - start);
        // Elapsed time is cut to whole seconds: with a limit of 30, 29.9 s counts as 29 and
        // polling goes on, while 30 ends it.
        if (elapsed.count() > limit.count() - 1)
            return;
        std::this_thread::sleep_for(poll);
    }
}

} // namespace tarnik::app
