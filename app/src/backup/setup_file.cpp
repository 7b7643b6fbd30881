/*
 * Holds the helpers the setup file's readers and writers share: which archive entries are read,
 * how the manifest is written and read back, how dates and file names are formed, where scratch
 * folders live, and which launch values would be refused. The functions keep no state between
 * calls beyond the logger; the scratch folders on disk are what links them. make_scratch_folder
 * names a folder, and remove_scratch_folder and clear_scratch_folders recognise by place or by
 * name what it made. Reading a manifest is lenient: a bad field stays empty and isn't an error.
 */
#include "app/src/backup/setup_file.hpp"

#include "app/src/share/server_file.hpp"
#include "app/src/startup/version.hpp"
#include "app/src/view/text_util.hpp"
#include "launch/src/command_line.hpp"
#include "rt/src/folder_deletion.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

namespace tarnik::app::backup {

namespace {

using json = nlohmann::json;

std::shared_ptr<spdlog::logger> setup_file_log() {
    static const auto l = log::get("tarnik::backup");
    return l;
}

bool digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects text that passed digits() and is at most nine digits long, or the int could overflow;
// parse_rfc3339_ms hands it two or four.
int number(std::string_view s) {
    int n = 0;
    for (char c : s)
        n = n * 10 + (c - '0');
    return n;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // The year is made to start in March, so the leap day falls at its end: January and February
    // count to the year before. For 1970-01-01 y is 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Rounds toward minus infinity; plain division would put year -1 into era 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Takes integers alone, so 2.0 and "2" give nothing. An unsigned value above 9223372036854775807
// gives nothing too, where a cast would turn it negative.
std::optional<std::int64_t> whole_number(const json& v) {
    if (!v.is_number_integer())
        return std::nullopt;
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    return v.get<std::int64_t>();
}

// A missing key and a value of another type both read as empty; get() on the latter would throw.
std::string string_member(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

archive::ZipReadRules setup_file_read_rules() {
    archive::ZipReadRules rules;
    rules.max_archive_bytes = max_setup_file_bytes;
    // Entries other than these three aren't asked for. The manifest has a size limit of its own;
    // the two databases are given none here.
    rules.only = {{std::string(manifest_entry), max_manifest_bytes},
                  {std::string(database_entry), std::nullopt},
                  {std::string(previous_database_entry), std::nullopt}};
    return rules;
}

// The first match counts. The pointer refers into `entries`, so the vector has to outlive it and
// stay unchanged.
const archive::ZipEntry* find_entry(const std::vector<archive::ZipEntry>& entries,
                                    std::string_view name) {
    for (const auto& e : entries)
        if (iequals_ascii(e.name, name))
            return &e;
    return nullptr;
}

SetupManifest manifest_for(const db::SetupContents& counts, std::string account,
                           std::uint64_t steam_id, std::int64_t created_utc_ms) {
    SetupManifest m;
    m.account = std::move(account);
    m.app_version = std::string(version_text);
    m.contains_credentials = counts.export_secrets > 0;
    m.names = counts.player_names;
    m.overlays = counts.overlay_items;
    m.profiles = counts.offline_profiles;
    m.servers = counts.servers;
    m.created_utc_ms = created_utc_ms;
    m.schema_version = counts.user_version;
    m.steam_id = steam_id;
    return m;
}

std::string manifest_text(const SetupManifest& m) {
    // nlohmann's objects keep their keys in byte order.
    json j = json::object();
    j["account"] = m.account;
    j["appVersion"] = m.app_version;
    j["containsCredentials"] = m.contains_credentials;
    j["contents"] = {{"names", m.names},
                     {"overlays", m.overlays},
                     {"profiles", m.profiles},
                     {"servers", m.servers}};
    j["createdUtc"] = m.created_utc_ms;
    j["formatVersion"] = m.format_version;
    j["schemaVersion"] = m.schema_version;
    // Written as text: a 64-bit id can exceed 2^53, past which readers that hold numbers as
    // doubles lose digits.
    j["steamId"] = std::to_string(m.steam_id);
    j["type"] = "Setup";
    // Bytes that aren't UTF-8 become the replacement character; by default dump() would throw on
    // such an account name. The -1 asks for one line without indentation.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

ManifestFacts read_manifest(std::optional<std::string_view> bytes) {
    ManifestFacts facts;
    // The nesting is measured before parsing, so a deeply nested text isn't handed to the parser
    // at all.
    if (!bytes || !share::json_nesting_within(*bytes, max_manifest_nesting))
        return facts;
    const json j = json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object())
        return facts;
    facts.app_version = string_member(j, "appVersion");
    facts.account = string_member(j, "account");
    if (const auto it = j.find("createdUtc"); it != j.end())
        facts.created = created_date_text(*it);
    if (const auto it = j.find("formatVersion"); it != j.end())
        facts.format_version = whole_number(*it);
    return facts;
}

// Accepts a date written as RFC 3339 text or as milliseconds since 1970, which is what
// manifest_text writes.
std::string created_date_text(const json& value) {
    std::optional<std::int64_t> ms;
    if (value.is_string())
        ms = parse_rfc3339_ms(value.get_ref<const std::string&>());
    else
        ms = whole_number(value);
    return ms ? local_date_text(*ms) : std::string();
}

// Checks the fixed positions first, then the ranges, then an optional fraction and the zone, which
// is required. "2025-03-05T10:20:30.5+01:00" has fraction 500 and offset 60 and so means
// 09:20:30.500 UTC.
std::optional<std::int64_t> parse_rfc3339_ms(std::string_view t) {
    // 2025-03-05T10:20:30[.123](Z|+01:00)
    if (t.size() < 20 || t[4] != '-' || t[7] != '-' || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    if (t[10] != 'T' && t[10] != 't' && t[10] != ' ')
        return std::nullopt;
    const auto year = t.substr(0, 4), month = t.substr(5, 2), day = t.substr(8, 2);
    const auto hour = t.substr(11, 2), minute = t.substr(14, 2), second = t.substr(17, 2);
    for (auto part : {year, month, day, hour, minute, second})
        if (!digits(part))
            return std::nullopt;
    const int y = number(year), mo = number(month), d = number(day);
    const int h = number(hour), mi = number(minute), s = number(second);
    static constexpr std::array<int, 12> month_days = {31, 28, 31, 30, 31, 30,
                                                       31, 31, 30, 31, 30, 31};
    // Second 60 is let in for leap seconds; 23:59:60 comes out as the midnight after it.
    if (mo < 1 || mo > 12 || d < 1 ||
        d > month_days[static_cast<std::size_t>(mo - 1)] + (mo == 2 && leap(y) ? 1 : 0) || h > 23 ||
        mi > 59 || s > 60)
        return std::nullopt;
    std::size_t at = 19;
    std::int64_t fraction_ms = 0;
    if (at < t.size() && t[at] == '.') {
        std::size_t end = at + 1;
        while (end < t.size() && t[end] >= '0' && t[end] <= '9')
            ++end;
        const auto frac = t.substr(at + 1, end - at - 1);
        if (frac.empty())
            return std::nullopt;
        // Three digits make milliseconds: "5" is padded to 500, and "123456" is cut to 123.
        for (std::size_t i = 0; i < 3; ++i)
            fraction_ms = fraction_ms * 10 + (i < frac.size() ? frac[i] - '0' : 0);
        at = end;
    }
    std::int64_t offset_minutes = 0;
    const auto zone = t.substr(at);
    if (zone == "Z" || zone == "z") {
        offset_minutes = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':' &&
               digits(zone.substr(1, 2)) && digits(zone.substr(4, 2))) {
        const int oh = number(zone.substr(1, 2)), om = number(zone.substr(4, 2));
        if (oh > 23 || om > 59)
            return std::nullopt;
        offset_minutes = (zone[0] == '-' ? -1 : 1) * (oh * 60 + om);
    } else {
        return std::nullopt;
    }
    const std::int64_t seconds =
        days_from_civil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 +
        mi * 60 + s - offset_minutes * 60;
    return seconds * 1000 + fraction_ms;
}

std::string local_date_text(std::int64_t unix_ms) {
    static constexpr std::array<const char*, 12> months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Whole seconds, rounded down (an instant before the epoch too).
    std::int64_t seconds = unix_ms / 1000;
    // -1 ms divides to 0 with remainder -1, so it is stepped down to second -1.
    if (unix_ms % 1000 < 0)
        --seconds;
    if (seconds < std::numeric_limits<std::time_t>::min() ||
        seconds > std::numeric_limits<std::time_t>::max())
        return {};
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!::localtime_r(&t, &tm) || tm.tm_mon < 0 || tm.tm_mon > 11)
        return {};
    return fmt::format("{} {} {:04}", tm.tm_mday, months[static_cast<std::size_t>(tm.tm_mon)],
                       static_cast<std::int64_t>(tm.tm_year) + 1900);
}

std::filesystem::path scratch_root(const db::DataPaths& paths) {
    return paths.cache / "backup-scratch";
}

Result<std::filesystem::path, std::string> make_scratch_folder(const db::DataPaths& paths) {
    const auto root = scratch_root(paths);
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    if (ec)
        return err(ec.message());
    ::chmod(root.c_str(), 0700);
    const auto name = std::to_string(db::now_unix_ms());
    // Two folders made in the same millisecond get different names: mkdir fails with EEXIST on a
    // taken one, and the next try adds "-1", then "-2". A failure of another kind ends the search
    // at once.
    for (int n = 0; n < 100; ++n) {
        auto folder = root / (n == 0 ? name : fmt::format("{}-{}", name, n));
        if (::mkdir(folder.c_str(), 0700) == 0)
            return folder;
        if (errno != EEXIST)
            return err(std::string(std::strerror(errno)));
    }
    return err(std::string(std::strerror(EEXIST)));
}

// The comparison works on the path's text, so ".." parts are folded away before the parent is
// looked at. The scratch root itself is refused, its parent being the cache folder.
void remove_scratch_folder(const db::DataPaths& paths, const std::filesystem::path& folder) {
    // Only a folder this code made: one level below the scratch root.
    if (folder.empty() ||
        folder.lexically_normal().parent_path() != scratch_root(paths).lexically_normal())
        return;
    // The shared deletion: by descriptor, never through a link.
    if (auto removed = rt::remove_tree(folder, {}); !removed)
        setup_file_log()->warn("a backup scratch folder couldn't be removed: {} folder={}",
                               removed.error().text, folder.string());
}

// Meant to run before this run makes a folder, as it can't tell a left copy from one in use.
std::size_t clear_scratch_folders(const db::DataPaths& paths) {
    const auto root_path = scratch_root(paths);
    std::error_code ec;
    if (!std::filesystem::is_directory(root_path, ec))
        return 0;
    auto root = rt::DeletionRoot::open(root_path, {});
    if (!root) {
        setup_file_log()->warn("the backup scratch folders couldn't be looked at: {}",
                               root.error().display());
        return 0;
    }
    // "1765856000000" or "1765856000000-2", as make_scratch_folder names them.
    auto ours = [](std::string_view name) {
        // "1765856000000-" and "-2" don't pass, for digits() wants at least one digit on both
        // sides of a dash.
        const auto dash = name.find('-');
        return digits(name.substr(0, dash)) &&
               (dash == std::string_view::npos || digits(name.substr(dash + 1)));
    };
    std::size_t removed = 0;
    for (const auto& folder : root->find_folders(0, ours)) {
        if (auto r = root->remove(folder); !r)
            setup_file_log()->warn("a backup scratch folder couldn't be removed: {}",
                                   r.error().display());
        else if (*r)
            ++removed;
    }
    if (removed > 0)
        setup_file_log()->info("setup scratch copies an earlier run left were removed count={}",
                               removed);
    return removed;
}

std::string count_phrase(std::uint64_t count, std::string_view singular, std::string_view plural) {
    return fmt::format("{} {}", count, count == 1 ? singular : plural);
}

std::string export_file_name(std::string_view display_name, const std::tm& local_date) {
    std::string base = to_lower_unicode(display_name);
    // Each space on its own, and every "/": the name names one file in the
    // folder the user picks, never a folder below or above it.
    std::replace(base.begin(), base.end(), ' ', '-');
    std::replace(base.begin(), base.end(), '/', '-');
    if (base.find_first_not_of('.') == std::string::npos)
        base = "tarnik"; // empty, or only dots
    // "Big Base" on 5 March 2025 gives "big-base-setup-2025-03-05.tnk"; tm counts years from 1900
    // and months from 0.
    return fmt::format("{}-setup-{:04}-{:02}-{:02}.tnk", base, local_date.tm_year + 1900,
                       local_date.tm_mon + 1, local_date.tm_mday);
}

std::string export_file_name_now(std::string_view display_name) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    ::localtime_r(&now, &tm);
    return export_file_name(display_name, tm);
}

// Goes by the wording of the error's text, so a change to that wording changes which refusal
// run_preview gives.
bool archive_error_is_damage(const archive::ZipReadError& error) {
    const auto text = error.display();
    return text.find("damaged") != std::string::npos || text.find("cut short") != std::string::npos;
}

std::vector<LaunchValueNote> note_launch_values(const std::vector<db::SetupLaunchValue>& values) {
    std::vector<LaunchValueNote> out;
    out.reserve(values.size());
    for (const auto& v : values) {
        LaunchValueNote note{v, {}, false};
        // A mod folder is judged as one path, so spaces in it don't split it and refused_words
        // stays empty. Other values are split into arguments, and one launch-owned word is enough
        // to refuse the value.
        if (v.kind == db::SetupLaunchValue::Kind::LocalModFolder) {
            note.refused = launch::refuse_mod_folder(v.text).has_value();
        } else {
            for (auto& word : launch::split_extra_arguments(v.text))
                if (launch::is_launch_owned_word(word))
                    note.refused_words.push_back(std::move(word));
            note.refused = !note.refused_words.empty();
        }
        out.push_back(std::move(note));
    }
    return out;
}

} // namespace tarnik::app::backup
