/*
 * Collects the newest program log and DayZ's reports, hides passwords, tokens and stored secrets
 * in them, and packs them into a ZIP. write_support_archive reads each file through read_entry,
 * which keeps only the file's tail and runs redact_support_text on it. That cleaning first hides
 * values by the key in front of them (hide_after) and then the named secrets wherever they occur
 * (hide_secret). read_newest_log gives the log alone through the same cleaning.
 */
#include "app/src/support/support_archive.hpp"

#include "app/src/archive/zip_writer.hpp"
#include "app/src/crashreport/crash_report.hpp"
#include "app/src/files/dayz_folders.hpp"
#include "app/src/files/file_write.hpp"
#include "app/src/logging/log_files.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <sys/stat.h>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t support_file_limit = 8u << 20;

// Bytes from 0x80 up count as word characters, so a letter outside ASCII, which UTF-8 writes with
// such bytes, also joins a short secret to its word.
bool word_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

bool value_end(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'' || c == ',' ||
           c == ';';
}

// Hides what follows each `key` (ASCII case ignored) up to the value's end.
std::string hide_after(std::string_view text, std::string_view key, bool skip_spaces) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + key.size() <= text.size() && iequals_ascii(text.substr(i, key.size()), key)) {
            // The key is copied from the text and keeps its spelling: "-Password=abc -x" becomes
            // "-Password=[hidden] -x".
            out.append(text.substr(i, key.size()));
            i += key.size();
            if (skip_spaces)
                while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                    out.push_back(text[i++]);
            const std::size_t start = i;
            while (i < text.size() && !value_end(text[i]))
                ++i;
            // A key with nothing behind it gets no mark, as there is nothing to hide.
            if (i > start)
                out.append(hidden_mark);
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

// `secret` must not be empty: an empty one would be found at i again and again and the loop
// wouldn't end. redact_support_text drops those first.
std::string hide_secret(std::string_view text, std::string_view secret) {
    std::string out;
    out.reserve(text.size());
    // With the secret "1", "slot 1, port 2310" becomes "slot [hidden], port 2310", since the 1 in
    // 2310 has digits on both sides.
    const bool alone_only = secret.size() < 4;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto at = text.find(secret, i);
        if (at == std::string_view::npos)
            break;
        const bool alone =
            (at == 0 || !word_char(text[at - 1])) &&
            (at + secret.size() == text.size() || !word_char(text[at + secret.size()]));
        out.append(text.substr(i, at - i));
        if (!alone_only || alone)
            out.append(hidden_mark);
        else
            out.append(secret);
        i = at + secret.size();
    }
    out.append(text.substr(i));
    return out;
}

struct ReadEntry {
    std::string name;
    std::string data;
};

// `folder` brings its own slash, as it is put straight before the file's name: "dayz/" and "a.log"
// give "dayz/a.log".
Result<ReadEntry, std::string> read_entry(const fs::path& path, std::string_view folder,
                                          const std::vector<std::string>& secrets) {
    auto data = read_file_tail(path, support_file_limit);
    if (!data)
        return err(fmt::format("{} couldn't be read", utf8_lossy(path.native())));
    return ReadEntry{std::string(folder) + utf8_lossy(path.filename().native()),
                     redact_support_text(*data, secrets)};
}

} // namespace

std::string redact_support_text(std::string_view text, const std::vector<std::string>& secrets) {
    std::string out = hide_after(text, "-password=", false);
    out = hide_after(out, "bearer ", true);
    // Longer secrets first, so that one holding another goes whole.
    std::vector<std::string_view> sorted;
    // A secret equal to the mark is left out, as replacing it would change nothing.
    for (const auto& s : secrets)
        if (!s.empty() && s != hidden_mark)
            sorted.push_back(s);
    // With "abcd" before "abcdef", the text "abcdef" would become "[hidden]ef" and show the end of
    // the longer secret.
    std::sort(sorted.begin(), sorted.end(),
              [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    for (auto s : sorted)
        out = hide_secret(out, s);
    return out;
}

std::optional<std::string> read_newest_log(const fs::path& logs_folder,
                                           const std::vector<std::string>& secrets) {
    const auto newest = newest_file_with_prefix(logs_folder, log_file_prefix);
    if (!newest)
        return std::nullopt;
    auto data = read_file_tail(*newest, support_file_limit);
    if (!data)
        return std::nullopt;
    return redact_support_text(utf8_lossy(*data), secrets);
}

Result<void, std::string> write_support_archive(const fs::path& state_folder,
                                                const fs::path& target,
                                                const std::optional<fs::path>& profile_folder,
                                                const std::vector<std::string>& secrets) {
    std::vector<ReadEntry> entries;
    // Having no log is no error, but one that is found and can't be read ends the whole call. With
    // neither a log nor reports, the ZIP writer is given an empty list.
    if (auto log = newest_file_with_prefix(state_folder / "logs", log_file_prefix)) {
        auto entry = read_entry(*log, "tarnik/", secrets);
        if (!entry)
            return err(entry.error());
        entries.push_back(std::move(entry).value());
    }
    if (profile_folder)
        for (const auto& report : find_dayz_reports(*profile_folder, timespec{0, 0})) {
            auto entry = read_entry(report, "dayz/", secrets);
            if (!entry)
                return err(entry.error());
            entries.push_back(std::move(entry).value());
        }
    std::vector<archive::ZipWriteEntry> zip;
    zip.reserve(entries.size());
    for (const auto& e : entries)
        zip.push_back({e.name, e.data});
    return replace_file_with(
        target,
        [&zip](int fd) -> Result<void, std::string> {
            // The ZIP writer's error is turned into text here, as the callback's error is a
            // string.
            auto written = archive::write_stored_zip(fd, zip);
            if (!written)
                return err(written.error().display());
            return {};
        },
        0600);
}

} // namespace tarnik::app
