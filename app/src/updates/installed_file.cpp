#include "app/src/updates/installed_file.hpp"

#include "app/src/files/file_hash.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <sys/stat.h>

namespace tarnik::app {

namespace {

std::int64_t mtime_ns_of(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

std::optional<struct stat> regular_at(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st;
}

bool hex64(std::string_view s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A file's SHA-256, read through the regular file at its name; empty when
// it can't be read.
std::string sha256_of(const std::filesystem::path& path) {
    return file_sha256_hex(path).value_or(std::string());
}

} // namespace

std::string installed_file_text(const InstalledFile& file) {
    if (!file.size)
        return file_id_text(file.id);
    if (file.sha256.empty())
        return fmt::format("{} {} {}", file_id_text(file.id), *file.size, file.mtime_ns);
    return fmt::format("{} {} {} {}", file_id_text(file.id), *file.size, file.mtime_ns,
                       file.sha256);
}

std::optional<InstalledFile> parse_installed_file(std::string_view text) {
    const auto field = [&text]() {
        const auto end = std::min(text.find(' '), text.size());
        const auto out = text.substr(0, end);
        text.remove_prefix(end == text.size() ? end : end + 1);
        return out;
    };
    const auto id = parse_file_id(field());
    if (!id)
        return std::nullopt;
    InstalledFile file{*id, std::nullopt, 0, {}};
    if (text.empty())
        return file;
    const auto size = rt::parse_unsigned<std::uint64_t>(field());
    const auto mtime = field();
    const bool negative = mtime.starts_with('-');
    const auto magnitude = rt::parse_unsigned<std::uint64_t>(negative ? mtime.substr(1) : mtime);
    if (!size || !magnitude || *magnitude > std::uint64_t(INT64_MAX))
        return std::nullopt;
    file.size = *size;
    file.mtime_ns =
        negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
    if (text.empty())
        return file; // a file named by its place and time alone, as the kept build is
    const auto sha = field();
    if (!hex64(sha) || !text.empty())
        return std::nullopt;
    file.sha256 = std::string(sha);
    return file;
}

std::optional<InstalledFile> installed_file_at(const std::filesystem::path& path,
                                               const std::string& sha256) {
    const auto st = regular_at(path);
    if (!st)
        return std::nullopt;
    return InstalledFile{
        {static_cast<std::uint64_t>(st->st_dev), static_cast<std::uint64_t>(st->st_ino)},
        static_cast<std::uint64_t>(st->st_size),
        mtime_ns_of(*st),
        sha256};
}

std::optional<InstalledFile> installed_file_of(const std::filesystem::path& path) {
    auto sha = sha256_of(path);
    if (sha.empty())
        return std::nullopt;
    return installed_file_at(path, sha);
}

bool same_file_as_named(const struct stat& st, const InstalledFile& file) {
    return file.size && static_cast<std::uint64_t>(st.st_ino) == file.id.inode &&
           static_cast<std::uint64_t>(st.st_size) == *file.size && mtime_ns_of(st) == file.mtime_ns;
}

AtAppImage at_appimage(const std::filesystem::path& appimage, const std::filesystem::path& previous,
                       const InstalledFile& named, const std::optional<InstalledFile>& kept_file) {
    const auto at = regular_at(appimage);
    if (!at)
        return AtAppImage::Another;
    const auto kept = regular_at(previous);
    // One file under both names: the install linked the kept build and was
    // cut off before its rename.
    if (kept && at->st_dev == kept->st_dev && at->st_ino == kept->st_ino)
        return AtAppImage::KeptBuild;
    // The same place, time and size: the install's own file, untouched. A
    // copy over it in place keeps the place but not the time; a reboot may
    // change the device but not the bytes.
    if (named.names_bytes() && same_file_as_named(*at, named) &&
        static_cast<std::uint64_t>(at->st_dev) == named.id.device)
        return AtAppImage::Install;
    // The kept build renamed back keeps its inode, size and time; only the
    // device number may have changed since, at a reboot.
    if (!kept && kept_file && same_file_as_named(*at, *kept_file))
        return AtAppImage::KeptRenamedBack;
    // The AppImage is read once at most, whatever it is compared with. Its
    // size is only a shortcut to the install's own file above: the bytes
    // decide.
    std::optional<std::string> sha;
    const auto appimage_sha = [&]() -> const std::string& {
        if (!sha)
            sha = sha256_of(appimage);
        return *sha;
    };
    if (named.names_bytes() && !appimage_sha().empty() && appimage_sha() == named.sha256)
        return AtAppImage::Install;
    // Where links can't be made the kept build is a copy.
    if (kept && kept->st_size == at->st_size && !appimage_sha().empty() &&
        appimage_sha() == sha256_of(previous))
        return AtAppImage::KeptCopy;
    return AtAppImage::Another;
}

} // namespace tarnik::app
