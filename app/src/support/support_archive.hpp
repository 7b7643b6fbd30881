#pragma once
// The support file: a ZIP of the program's newest log and DayZ's newest
// reports, so that the user can hand them to whoever helps. Nothing else
// goes in (no database, no settings, no crash dumps), and what goes in is
// cleaned first: a "-password=" value (any case), a bearer token and every
// stored secret the caller names are hidden. The same cleaning serves
// "Copy latest log". Blocking file work.

#include "rt/src/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// What stands where a hidden value was.
inline constexpr std::string_view hidden_mark = "[hidden]";

// `text` with "-password=<value>" (ASCII case ignored), "Bearer <token>"
// and each of `secrets` hidden. A secret shorter than 4 bytes is hidden
// only where it stands alone (between characters that aren't letters or
// digits), so that a one-digit password doesn't wipe every digit.
std::string redact_support_text(std::string_view text, const std::vector<std::string>& secrets);

// The newest log's text ("tarnik-4..." in `logs_folder`), cleaned; none
// when there is none or it can't be read.
std::optional<std::string> read_newest_log(const std::filesystem::path& logs_folder,
                                           const std::vector<std::string>& secrets);

// Writes the support file at `target`: "tarnik/<log>" (the newest log of
// the state folder's "logs"), then "dayz/<file>" for DayZ's newest script
// log, crash report and crash log in `profile_folder`. Only regular files,
// at most their last 8 MiB each. Every file is read before the target is
// touched; the archive is written to a temporary file beside it (0600,
// since logs are the user's own) and renamed over it once whole, so a
// failure leaves no partial file. The error is its display text.
Result<void, std::string>
write_support_archive(const std::filesystem::path& state_folder,
                      const std::filesystem::path& target,
                      const std::optional<std::filesystem::path>& profile_folder,
                      const std::vector<std::string>& secrets);

} // namespace tarnik::app
