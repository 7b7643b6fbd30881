#include "app/src/updates/start_record.hpp"

#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace tarnik::app {

namespace {

// The words of `text` between spaces.
std::vector<std::string_view> record_words(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const auto end = std::min(text.find(' '), text.size());
        out.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return out;
}

} // namespace

// This boot's id: with a process's start it tells that process from any
// of an earlier boot that had the same number and started as long after
// its boot.
std::optional<std::string> this_boot_id() {
    auto text = rt::read_regular_file("/proc/sys/kernel/random/boot_id", 256);
    if (!text)
        return std::nullopt;
    const auto id = trim_ascii_space(*text);
    if (id.empty() || record_words(id).size() != 1)
        return std::nullopt;
    return std::string(id);
}

namespace {

// The fields of /proc/<pid>/stat after the name, the state first; none
// when it can't be read.
std::optional<std::vector<std::string>> stat_fields(pid_t pid) {
    auto stat = rt::read_regular_file(fmt::format("/proc/{}/stat", pid), 4096);
    if (!stat)
        return std::nullopt;
    // The name between brackets may hold anything, brackets and spaces too:
    // the fields that follow start after the last bracket.
    const auto name_end = stat->rfind(')');
    if (name_end == std::string::npos)
        return std::nullopt;
    std::vector<std::string> out;
    for (const auto w : record_words(std::string_view(*stat).substr(name_end + 1)))
        out.emplace_back(trim_ascii_space(w));
    return out;
}

bool ended_state(const std::string& state) {
    return state == "Z" || state == "X" || state == "x";
}

} // namespace

namespace {

// When process `pid` started, in clock ticks since the boot, while it
// runs; none once it has ended (a zombie has) or it can't be read. A
// number given again to a later process comes with a later start.
std::optional<std::uint64_t> running_since(pid_t pid) {
    const auto st = process_stat(pid);
    return st ? std::optional<std::uint64_t>(st->since) : std::nullopt;
}

} // namespace

Result<std::string, std::string> own_start_record() {
    return start_record_of(::getpid());
}

Result<std::string, std::string> start_record_of(pid_t pid) {
    const auto since = running_since(pid);
    if (!since)
        return err(fmt::format("/proc/{}/stat can't be read", pid));
    const auto boot = this_boot_id();
    if (!boot)
        return err(std::string("the boot's id can't be read"));
    return fmt::format("{} {} {}", pid, *since, *boot);
}

namespace {

// A record's process, its start and its boot; none for what isn't one.
struct RecordWords {
    pid_t pid = 0;
    std::uint64_t since = 0;
    std::string_view boot;
};

std::optional<RecordWords> record_of(std::string_view record) {
    const auto who = record_words(record);
    if (who.size() != 3)
        return std::nullopt;
    const auto pid = rt::parse_unsigned<std::uint32_t>(who[0]);
    const auto since = rt::parse_unsigned<std::uint64_t>(who[1]);
    if (!pid || *pid == 0 || *pid > std::uint32_t(std::numeric_limits<pid_t>::max()) || !since)
        return std::nullopt;
    return RecordWords{static_cast<pid_t>(*pid), *since, who[2]};
}

} // namespace

std::optional<pid_t> recorded_pid(std::string_view record) {
    const auto r = record_of(record);
    return r ? std::optional<pid_t>(r->pid) : std::nullopt;
}

std::optional<std::string> recorded_boot(std::string_view record) {
    const auto r = record_of(record);
    return r ? std::optional<std::string>(r->boot) : std::nullopt;
}

std::optional<std::uint64_t> recorded_since(std::string_view record) {
    const auto r = record_of(record);
    return r ? std::optional<std::uint64_t>(r->since) : std::nullopt;
}

std::optional<pid_t> running_record(std::string_view record) {
    const auto r = record_of(record);
    if (!r)
        return std::nullopt;
    const auto boot = this_boot_id();
    if (!boot || *boot != r->boot || running_since(r->pid) != r->since)
        return std::nullopt;
    return r->pid;
}

bool record_still_there(std::string_view record) {
    const auto r = record_of(record);
    if (!r)
        return false;
    const auto boot = this_boot_id();
    const auto fields = stat_fields(r->pid);
    if (!boot || *boot != r->boot || !fields || fields->size() < 20)
        return false;
    return rt::parse_unsigned<std::uint64_t>((*fields)[19]) == r->since;
}

bool process_runs(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    // A zombie has ended; one whose state can't be read is taken to run.
    const auto fields = stat_fields(pid);
    return !fields || fields->empty() || !ended_state((*fields)[0]);
}

std::optional<ProcessStat> process_stat(pid_t pid) {
    const auto fields = stat_fields(pid);
    if (!fields || fields->size() < 20 || ended_state((*fields)[0]))
        return std::nullopt;
    const auto parent = rt::parse_unsigned<std::uint32_t>((*fields)[1]);
    const auto session = rt::parse_unsigned<std::uint32_t>((*fields)[3]);
    const auto since = rt::parse_unsigned<std::uint64_t>((*fields)[19]);
    constexpr auto most = std::uint32_t(std::numeric_limits<pid_t>::max());
    if (!parent || !session || !since || *parent > most || *session > most)
        return std::nullopt;
    return ProcessStat{static_cast<pid_t>(*parent), static_cast<pid_t>(*session), *since,
                       (*fields)[0].empty() ? '?' : (*fields)[0][0]};
}

bool named_session_runs(pid_t sid, std::optional<std::uint64_t> leader_since) {
    if (sid <= 0)
        return false;
    if (const auto at = process_stat(sid))
        return leader_since && at->since == *leader_since && at->session == sid;
    return session_runs_besides(sid, {});
}

namespace {

// Each process number /proc lists.
template <typename Each>
void each_pid(Each&& each) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto pid = rt::parse_unsigned<std::uint32_t>(it->path().filename().string());
        if (pid && *pid > 0 && *pid <= std::uint32_t(std::numeric_limits<pid_t>::max()))
            each(static_cast<pid_t>(*pid));
    }
}

} // namespace

std::vector<std::pair<pid_t, ProcessStat>> running_processes() {
    std::vector<std::pair<pid_t, ProcessStat>> out;
    each_pid([&](pid_t pid) {
        if (auto st = process_stat(pid))
            out.emplace_back(pid, *st);
    });
    return out;
}

bool session_runs_besides(pid_t sid, std::initializer_list<pid_t> besides) {
    for (const auto& [pid, st] : running_processes())
        if (st.session == sid && std::find(besides.begin(), besides.end(), pid) == besides.end())
            return true;
    return false;
}

std::vector<pid_t> ended_children() {
    std::vector<pid_t> out;
    const auto self = std::to_string(::getpid());
    each_pid([&](pid_t pid) {
        if (const auto fields = stat_fields(pid);
            fields && fields->size() > 1 && ended_state((*fields)[0]) && (*fields)[1] == self)
            out.push_back(pid);
    });
    return out;
}

bool session_runs(pid_t sid) {
    if (sid <= 0)
        return false;
    // Mostly its leader still runs; otherwise every process is looked at.
    if (const auto leader = process_stat(sid); leader && leader->session == sid)
        return true;
    return session_runs_besides(sid, {});
}

} // namespace tarnik::app
