#pragma once
// Putting the build that ran before an update back at the AppImage's path,
// in the AppImage folder's lock, which the caller holds.
//
// Every put-back writes its note first, renames "<name>.previous" over the
// AppImage next and removes the marker last: one cut off between any two
// of them is finished by the next start, which finds the note. Only the
// install's own file is ever replaced: where the marker names the install
// by its bytes and another file stands at the path, nothing is put back.
// Blocking file work.

#include "rt/src/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

// What a put-back notes before it renames the previous build over the
// AppImage.
enum class PutBackNote {
    TakenBack,      // the version failed: never installed again
    UnrecordedStop, // stopped before its record: installed once more
};

struct PutBack {
    // Why the note couldn't be written; none once it is.
    std::optional<std::string> unnoted;
};

struct PutBackRefused {
    enum class Why {
        Failed,      // nothing to put back, or the rename failed (`text`)
        AnotherFile, // the AppImage isn't the install's file: it is kept
    };
    Why why = Why::Failed;
    std::string text;
};

// Whether the caller has looked at what stands at the AppImage's path, in
// the same lock, and found the install's file there: a start's check has,
// and the file isn't read again.
enum class InstallSeen { No, InPlace };

// How long a take-back's reason may be in the note: a short sentence.
inline constexpr std::size_t take_back_reason_limit = 200;

// Puts the kept "<name>.previous" back over the AppImage, noting `version`
// as `how` says (nothing is noted for an empty version), and removes the
// marker; a take-back also ends a row of stops before the record. Refused,
// the AppImage, the marker and the note are as they were.
// `reason`: why a take-back takes the build back, in a player's words, as
// the About card of the Tarnik that comes back says it after "Tarnik V was
// taken back: " ("it hung on its way in for 60 s and was stopped", "it ended
// with signal 11 before its window opened"), on one line, lower-case, with
// no full stop; cut to take_back_reason_limit. It goes on the rolled-back
// note's second line only where the marker says the build put back reads it
// (Marker::kept_reads_reasons): an older one reads the whole note as the
// version. Nothing is noted of it for a stop before the record.
Result<PutBack, PutBackRefused> put_back_previous(const std::filesystem::path& appimage,
                                                  const std::string& version, PutBackNote how,
                                                  InstallSeen seen = InstallSeen::No,
                                                  std::string_view reason = {});

} // namespace tarnik::app
