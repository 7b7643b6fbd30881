#pragma once
// The snapshot list of --snapshots: one picture a line, as tab-separated
// fields (output path, size "<W>x<H>", theme, state tokens), and the rules
// by which the runner reads a line's state tokens.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// The longest side of a picture, in logical pixels.
inline constexpr std::uint16_t max_snapshot_side = 8192;

struct SnapshotJob {
    std::string name; // the output file's path, used as written
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool light = false;
    std::string detail; // the state tokens, separated by commas

    bool operator==(const SnapshotJob&) const = default;
};

// The next job read from `rest`, which it advances past the lines it used;
// nullopt once the lines are used up. Lines that give no job are passed
// over without a word, but for a size of 0 or past max_snapshot_side,
// which is skipped with a warning.
std::optional<SnapshotJob> next_snapshot_job(std::string_view& rest);

// Every job of a list file's text, in order.
std::vector<SnapshotJob> read_snapshot_jobs(std::string_view text);

// The state split at commas, each piece trimmed, empty pieces left out.
std::vector<std::string> snapshot_tokens(std::string_view state);

// The longest the runner waits for a state to settle after applying it
// before it takes the picture all the same: long when the state starts an
// address lookup (which waits for answers from the network).
std::chrono::milliseconds snapshot_settle_limit(std::string_view state);

// The page of a "page:N" token: N a decimal 32-bit number with an optional
// sign. nullopt when the token has no number after the prefix.
std::optional<std::int32_t> snapshot_page_token(std::string_view token);

} // namespace tarnik::app
