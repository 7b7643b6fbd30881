#include "app/src/updates/start_token.hpp"

#include "app/src/files/file_hash.hpp"
#include "app/src/updates/install_files.hpp"
#include "app/src/updates/start_record.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t token_digits = 32;
constexpr std::size_t token_file_limit = 4096;
constexpr std::string_view token_part = ".start-";

const char* kind_word(MadeStart kind) {
    switch (kind) {
    case MadeStart::StepBuild:
        return "step-build";
    case MadeStart::HandedOn:
        return "handed-on";
    case MadeStart::InstallTried:
        return "install-tried";
    case MadeStart::ApplyStep:
        return "apply-step";
    }
    return "";
}

// Milliseconds since the boot, suspended time included: a word's age, told
// apart from a wall clock the player may set.
std::int64_t boot_ms() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// When this process began, near enough: before main, as its statics are
// made.
const std::int64_t process_began = boot_ms();

bool token_value(std::string_view value) {
    return value.size() == token_digits && std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

fs::path token_file(const fs::path& appimage, std::string_view value) {
    return appimage.parent_path() /
           fmt::format(".{}{}{}", appimage.filename().string(), token_part, value);
}

// A detail on one line.
std::string one_line(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\n', '?');
    return out;
}

// Who claimed a word: the session of the start that did, or, for a start
// that can't see its own session, that start's process. A pid namespace
// whose session leader stays outside it (a sandbox that keeps its caller's
// session) shows every session as 0, which names none.
struct Claimant {
    pid_t session = 0;  // > 0: the session
    std::string record; // otherwise the start's record (start_record.hpp)
    bool operator==(const Claimant&) const = default;
};

std::optional<Claimant> this_claimant() {
    if (const pid_t sid = ::getsid(0); sid > 0)
        return Claimant{sid, {}};
    auto record = own_start_record();
    if (!record)
        return std::nullopt;
    return Claimant{0, std::move(*record)};
}

bool claimant_runs(const Claimant& c) {
    return c.session > 0 ? session_runs(c.session) : running_record(c.record).has_value();
}

std::string claim_line(const Claimant& c) {
    return c.session > 0 ? fmt::format("claimed {}\n", c.session)
                         : fmt::format("claimed-by {}\n", c.record);
}

// The process a record names, to be shown.
std::string_view record_pid(const std::string& record) {
    return std::string_view(record).substr(0, record.find(' '));
}

// A word's file as it was written and claimed.
struct TokenFile {
    std::string kind;
    std::string boot;
    std::int64_t made = 0;
    pid_t maker = -1; // the session of the start that gave it
    // The process that gave it (a start record), where it could be read:
    // until it notes the start it made, that start can only come while it
    // runs.
    std::string giver;
    std::string detail;
    std::optional<Claimant> claimed;
    // The session of the start it was given to, as its maker noted it once
    // that start ran.
    std::optional<pid_t> started;
};

std::optional<TokenFile> parse_token_file(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // cut short
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() < 4)
        return std::nullopt;
    TokenFile t;
    t.kind = lines[0];
    t.boot = lines[1];
    // "<made> <maker's session>", then the giver's record where it could
    // be read.
    const auto space = lines[2].find(' ');
    const auto made = rt::parse_unsigned<std::uint64_t>(lines[2].substr(0, space));
    if (space == std::string_view::npos)
        return std::nullopt;
    const auto rest = lines[2].substr(space + 1);
    const auto giver_at = rest.find(' ');
    const auto maker = rt::parse_unsigned<std::uint32_t>(rest.substr(0, giver_at));
    if (!made || !maker || *maker > std::uint32_t(std::numeric_limits<pid_t>::max()))
        return std::nullopt;
    t.made = static_cast<std::int64_t>(*made);
    t.maker = static_cast<pid_t>(*maker);
    if (giver_at != std::string_view::npos)
        t.giver = rest.substr(giver_at + 1);
    t.detail = lines[3];
    // What follows, in either order: the claim, and the maker's note of the
    // start it made.
    for (std::size_t i = 4; i < lines.size(); ++i) {
        const auto space_at = lines[i].find(' ');
        const auto what = lines[i].substr(0, space_at);
        if (what == "claimed-by" && space_at != std::string_view::npos && !t.claimed) {
            t.claimed = Claimant{0, std::string(lines[i].substr(space_at + 1))};
            continue;
        }
        const auto sid = space_at == std::string_view::npos
                             ? std::nullopt
                             : rt::parse_unsigned<std::uint32_t>(lines[i].substr(space_at + 1));
        if (!sid || *sid == 0 || *sid > std::uint32_t(std::numeric_limits<pid_t>::max()))
            return std::nullopt;
        if (what == "claimed" && !t.claimed)
            t.claimed = Claimant{static_cast<pid_t>(*sid), {}};
        else if (what == "started" && !t.started)
            t.started = static_cast<pid_t>(*sid);
        else
            return std::nullopt;
    }
    return t;
}

// The word's file open for its claim: a regular file of this user's, never
// through a link, never waited on.
Result<rt::UniqueFd, int> open_token_file(const fs::path& file) {
    rt::UniqueFd fd(::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return err(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return err(errno);
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return err(EPERM);
    return fd;
}

// The word's file as it stands; none past token_file_limit.
Result<std::string, std::error_code> read_token_file(int fd) {
    return rt::read_open_file(fd, token_file_limit);
}

// Whether a word can't count any more, whoever shows it.
std::optional<std::string> spent(const TokenFile& t, const std::optional<std::string>& boot,
                                 std::int64_t now) {
    if (!boot || t.boot != *boot)
        return std::string("was given before this boot");
    if (t.claimed) {
        if (claimant_runs(*t.claimed))
            return std::nullopt;
        if (t.claimed->session > 0)
            return fmt::format("was given to a start whose session ({}) has ended",
                               t.claimed->session);
        return fmt::format("was given to a start (process {}) that has ended",
                           record_pid(t.claimed->record));
    }
    if (now - t.made > start_token_limit.count())
        return fmt::format("was given {} s ago to a start that never came", (now - t.made) / 1000);
    return std::nullopt;
}

// Whether the start a word was given to may still come up or runs: its
// claim's session runs; or, unclaimed, the session its maker started it in
// runs; or, with neither known yet, it is fresh and whoever gave it still
// runs. A giver killed between its word and the start it makes (the step
// ended from outside) leaves a word no start comes to: later starts don't
// wait out its limit for it.
bool under_way(const TokenFile& t, const std::optional<std::string>& boot, std::int64_t now) {
    if (!boot || t.boot != *boot)
        return false;
    if (t.claimed)
        return claimant_runs(*t.claimed);
    if (t.started)
        return session_runs(*t.started);
    return now - t.made <= start_token_limit.count() &&
           (t.giver.empty() || running_record(t.giver).has_value());
}

// Appends `line` to the word's file, in its turn with a claim.
void append_to_token(const fs::path& file, const std::string& line) {
    auto fd = open_token_file(file);
    if (!fd)
        return;
    while (::flock(fd->get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st {};
    if (::fstat(fd->get(), &st) == 0)
        (void)::pwrite(fd->get(), line.data(), line.size(), st.st_size);
}

// Every word's file beside `appimage`, with its value.
template <typename Each>
void each_token_file(const fs::path& appimage, Each&& each) {
    const std::string own = "." + appimage.filename().string() + std::string(token_part);
    std::error_code ec;
    for (fs::directory_iterator it(appimage.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(own) || !token_value(std::string_view(name).substr(own.size())))
            continue;
        each(it->path());
    }
}

} // namespace

std::string_view made_start_variable(MadeStart kind) {
    switch (kind) {
    case MadeStart::StepBuild:
        return "TARNIK_STEP_BUILD";
    case MadeStart::HandedOn:
        return "TARNIK_HANDED_ON";
    case MadeStart::InstallTried:
        return "TARNIK_INSTALL_TRIED";
    case MadeStart::ApplyStep:
        return "--step-word";
    }
    return {};
}

std::string StartToken::entry() const {
    return fmt::format("{}={}", made_start_variable(kind), value);
}

Result<StartToken, std::string> give_start_token(const fs::path& appimage, MadeStart kind,
                                                 std::string_view detail) {
    unsigned char raw[token_digits / 2];
    if (RAND_bytes(raw, sizeof raw) != 1)
        return err(std::string("no random bytes could be had for it"));
    StartToken token;
    token.kind = kind;
    token.value = hex_lower(raw, sizeof raw);
    token.file = token_file(appimage, token.value);
    const auto boot = this_boot_id();
    if (!boot)
        return err(std::string("the boot's id can't be read"));
    const auto giver = own_start_record();
    const auto text =
        fmt::format("{}\n{}\n{} {}{}\n{}\n", kind_word(kind), *boot, boot_ms(), ::getsid(0),
                    giver ? " " + *giver : std::string(), one_line(detail));
    rt::UniqueFd fd(
        ::open(token.file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return err(install_files::sys_error(token.file));
    // Written whole before anyone is given its value.
    if (::write(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        const auto why =
            errno == 0 ? std::string("it was cut short") : install_files::sys_error(token.file);
        fd.reset();
        ::unlink(token.file.c_str());
        return err(why);
    }
    if (::close(fd.release()) != 0) {
        const auto why = install_files::sys_error(token.file);
        ::unlink(token.file.c_str());
        return err(why);
    }
    return token;
}

void note_start_token_started(const StartToken& token, pid_t session) {
    if (session > 0)
        append_to_token(token.file, fmt::format("started {}\n", session));
}

void withdraw_start_token(const StartToken& token) {
    struct stat st {};
    if (!token.file.empty() && ::lstat(token.file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)::unlink(token.file.c_str());
}

TokenHeld take_start_token(const std::optional<fs::path>& appimage, MadeStart kind,
                           std::string_view value) {
    TokenHeld held;
    const auto refuse = [&](const std::string& why) {
        held.refused = fmt::format("{} is \"{}\", which {}, so it counts for nothing",
                                   made_start_variable(kind), shown_on_a_line(value, 40), why);
        return held;
    };
    if (!token_value(value))
        return refuse("isn't a word Tarnik gives");
    if (!appimage)
        return refuse("Tarnik only gives beside an AppImage, and this start has none");
    const auto file = token_file(*appimage, value);
    auto fd = open_token_file(file);
    if (!fd)
        return refuse(fd.error() == ENOENT
                          ? "names no start that Tarnik made from " +
                                install_files::shown(*appimage) +
                                " (a value left over, copied or made up)"
                          : "names a file that isn't Tarnik's word: " + install_files::shown(file) +
                                ": " + std::strerror(fd.error()));
    // Two starts of one launcher may claim it at once: one claims, the other
    // finds it claimed for their session.
    while (::flock(fd->get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    const auto text = read_token_file(fd->get());
    const auto t = text ? parse_token_file(*text) : std::nullopt;
    if (!t || t->kind != kind_word(kind))
        return refuse("names no start of that kind that Tarnik made");
    if (const auto why = spent(*t, this_boot_id(), boot_ms()))
        return refuse(*why);
    const auto self = this_claimant();
    if (!self)
        return refuse("can't be claimed: this start can't read its own process's start");
    if (t->claimed && *t->claimed != *self) {
        const auto whose = [](const Claimant& c) {
            return c.session > 0 ? fmt::format("{}", c.session)
                                 : fmt::format("hidden, of process {}", record_pid(c.record));
        };
        return refuse(fmt::format("was given to a start of another session ({}; this start's is "
                                  "{})",
                                  whose(*t->claimed), whose(*self)));
    }
    if (!t->claimed) {
        // Claimed where it can be; a word that can't be claimed is still
        // Tarnik's, for this start.
        const auto claim = claim_line(*self);
        (void)::pwrite(fd->get(), claim.data(), claim.size(), static_cast<off_t>(text->size()));
    }
    held.holds = true;
    held.detail = t->detail;
    return held;
}

std::optional<std::string> claim_step_word(const fs::path& appimage, std::string_view value,
                                           std::string& refused) {
    const auto held = take_start_token(appimage, MadeStart::ApplyStep, value);
    if (!held.holds) {
        refused = held.refused;
        return std::nullopt;
    }
    // Of two steps shown it, the one whose removal takes it has it.
    if (::unlink(token_file(appimage, value).c_str()) != 0) {
        refused = fmt::format("the apply step's word {} was taken by another step of the same "
                              "install",
                              shown_on_a_line(value, 40));
        return std::nullopt;
    }
    return held.detail;
}

namespace {

// Whether a word of `kind` for `data` beside `appimage` answers `counts`.
template <typename Counts>
bool any_word_for(const fs::path& appimage, MadeStart kind, std::string_view data,
                  Counts&& counts) {
    const auto boot = this_boot_id();
    const auto now = boot_ms();
    const auto wanted = one_line(data);
    bool found = false;
    each_token_file(appimage, [&](const fs::path& file) {
        if (found)
            return;
        auto fd = open_token_file(file);
        if (!fd)
            return;
        const auto text = read_token_file(fd->get());
        const auto t = text ? parse_token_file(*text) : std::nullopt;
        found = t && t->kind == kind_word(kind) && t->detail == wanted && boot &&
                t->boot == *boot && counts(*t, boot, now);
    });
    return found;
}

} // namespace

bool hand_on_under_way(const fs::path& appimage, std::string_view data) {
    const auto live = [](const TokenFile& t, const auto& boot, std::int64_t now) {
        return under_way(t, boot, now);
    };
    return any_word_for(appimage, MadeStart::HandedOn, data, live) ||
           any_word_for(appimage, MadeStart::StepBuild, data, live);
}

bool hand_on_made_for_this_start(const fs::path& appimage, std::string_view data) {
    // A start that can't see its session (0) can't tell another's from its own.
    const pid_t session = ::getsid(0);
    return hand_on_under_way(appimage, data) ||
           (session > 0 && any_word_for(appimage, MadeStart::HandedOn, data,
                                        [session](const TokenFile& t, const auto&, std::int64_t) {
                                            return t.maker == session && t.made >= process_began;
                                        }));
}

void drop_spent_start_tokens(const fs::path& appimage) {
    const auto boot = this_boot_id();
    const auto now = boot_ms();
    each_token_file(appimage, [&](const fs::path& file) {
        auto fd = open_token_file(file);
        if (!fd)
            return;
        const auto text = read_token_file(fd->get());
        const auto t = text ? parse_token_file(*text) : std::nullopt;
        if (t) {
            if (spent(*t, boot, now))
                (void)::unlink(file.c_str());
            return;
        }
        // A word cut off while it was written never counts; one being
        // written now has its lines a moment later.
        struct stat st {};
        if (::fstat(fd->get(), &st) == 0 &&
            std::time(nullptr) - st.st_mtime >= start_token_limit.count() / 1000)
            (void)::unlink(file.c_str());
    });
}

} // namespace tarnik::app
