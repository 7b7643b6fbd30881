#include "app/src/process/snapshot_list.hpp"
#include "rt/src/log.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

namespace tarnik::app {

namespace {

std::string_view take_line(std::string_view& rest) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The field up to the next tab; `line` moves past the tab. False when the
// line had no tab left (the field then runs to the end).
bool take_field(std::string_view& line, std::string_view& field) {
    const auto tab = line.find('\t');
    field = line.substr(0, tab);
    if (tab == std::string_view::npos) {
        line = {};
        return false;
    }
    line.remove_prefix(tab + 1);
    return true;
}

std::optional<SnapshotJob> job_of_line(std::string_view line) {
    if (trim_ascii_space(line).empty())
        return std::nullopt;
    std::string_view name, size, theme, detail;
    if (!take_field(line, name))
        return std::nullopt;
    if (!take_field(line, size))
        return std::nullopt; // no third field
    const bool more = take_field(line, theme);
    if (more)
        take_field(line, detail);
    size = trim_ascii_space(size);
    const auto x = size.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto w = rt::parse_unsigned<std::uint16_t>(size.substr(0, x));
    const auto h = rt::parse_unsigned<std::uint16_t>(size.substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    // A picture of no pixels can't be taken, and a larger one than any
    // screen would ask the software renderer for gigabytes.
    if (*w == 0 || *h == 0 || *w > max_snapshot_side || *h > max_snapshot_side) {
        tarnik::log::get("tarnik::snapshots")
            ->warn("a snapshot of {}x{} is skipped: each side must be 1 to {}", *w, *h,
                   max_snapshot_side);
        return std::nullopt;
    }
    SnapshotJob job;
    job.name = std::string(trim_ascii_space(name));
    job.width = *w;
    job.height = *h;
    job.light = trim_ascii_space(theme) == "light";
    job.detail = std::string(trim_ascii_space(detail));
    return job;
}

} // namespace

std::optional<SnapshotJob> next_snapshot_job(std::string_view& rest) {
    while (!rest.empty()) {
        if (auto job = job_of_line(take_line(rest)))
            return job;
    }
    return std::nullopt;
}

std::vector<SnapshotJob> read_snapshot_jobs(std::string_view text) {
    std::vector<SnapshotJob> jobs;
    while (auto job = next_snapshot_job(text))
        jobs.push_back(std::move(*job));
    return jobs;
}

std::vector<std::string> snapshot_tokens(std::string_view state) {
    std::vector<std::string> tokens;
    while (true) {
        const auto comma = state.find(',');
        const auto piece = trim_ascii_space(state.substr(0, comma));
        if (!piece.empty())
            tokens.emplace_back(piece);
        if (comma == std::string_view::npos)
            break;
        state.remove_prefix(comma + 1);
    }
    return tokens;
}

std::chrono::milliseconds snapshot_settle_limit(std::string_view state) {
    // An address looked up waits for its servers' answers, or for the
    // lookup to give up on them.
    const bool slow = state.find("add:") != std::string_view::npos;
    return std::chrono::milliseconds(slow ? 60000 : 20000);
}

std::optional<std::int32_t> snapshot_page_token(std::string_view token) {
    constexpr std::string_view prefix = "page:";
    if (token.size() <= 4 || token.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const auto v = rt::parse_signed_i64(token.substr(prefix.size()));
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

} // namespace tarnik::app
