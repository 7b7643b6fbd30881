#include "app/src/updates/start_token.hpp"

#include "app/src/files/file_hash.hpp"
#include "app/src/updates/install_files.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/start_tree.hpp"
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

// When this process began, in milliseconds since the boot: the kernel's
// own start of it (its fork, which an exec keeps), never a moment of its
// own way in. A launcher's second tree may be slow to load and reach its
// first line long after the other tree handed on for the same click; it
// still began before that. None when /proc can't tell.
std::optional<std::int64_t> process_began() {
    static const std::optional<std::int64_t> began = []() -> std::optional<std::int64_t> {
        const auto st = process_stat(::getpid());
        const long ticks = ::sysconf(_SC_CLK_TCK);
        if (!st || ticks <= 0)
            return std::nullopt;
        // Whole ticks, rounded down: a word given in the tick this process
        // began in counts as given since.
        return static_cast<std::int64_t>(st->since * 1000 / static_cast<std::uint64_t>(ticks));
    }();
    return began;
}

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

// This process alone, for a word that counts while this very process runs.
std::optional<TokenClaim> own_process_claimant() {
    auto record = own_start_record();
    if (!record)
        return std::nullopt;
    return TokenClaim{0, false, std::nullopt, std::move(*record)};
}

std::optional<TokenClaim> this_claimant() {
    if (const pid_t sid = ::getsid(0); sid > 0) {
        TokenClaim c{sid, true, std::nullopt, {}};
        if (const auto leader = process_stat(sid); leader && leader->session == sid)
            c.leader_since = leader->since;
        return c;
    }
    return own_process_claimant();
}

std::string claim_line(const TokenClaim& c) {
    if (c.session <= 0)
        return fmt::format("claimed-by {}\n", c.record);
    return fmt::format("claimed {} {}\n", c.session,
                       c.leader_since ? std::to_string(*c.leader_since) : std::string("-"));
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
    std::optional<TokenClaim> claimed;
    // The session of the start it was given to, as its maker noted it once
    // that start ran.
    std::optional<pid_t> started;
    // Its giver waited for the claim in vain, and started the build itself.
    bool given_up = false;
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
        if (lines[i] == "given-up" && !t.claimed) {
            t.given_up = true;
            continue;
        }
        if (what == "claimed-by" && space_at != std::string_view::npos && !t.claimed) {
            t.claimed =
                TokenClaim{0, false, std::nullopt, std::string(lines[i].substr(space_at + 1))};
            continue;
        }
        auto rest =
            space_at == std::string_view::npos ? std::string_view() : lines[i].substr(space_at + 1);
        // "claimed <sid> <leader's start>": the leader named, "-" for one
        // that had ended.
        const auto leader_at = rest.find(' ');
        std::optional<std::string_view> leader;
        if (what == "claimed" && leader_at != std::string_view::npos) {
            leader = rest.substr(leader_at + 1);
            rest = rest.substr(0, leader_at);
        }
        const auto sid = rt::parse_unsigned<std::uint32_t>(rest);
        if (!sid || *sid == 0 || *sid > std::uint32_t(std::numeric_limits<pid_t>::max()))
            return std::nullopt;
        if (what == "claimed" && !t.claimed) {
            TokenClaim c{static_cast<pid_t>(*sid), leader.has_value(), std::nullopt, {}};
            if (leader && *leader != "-") {
                c.leader_since = rt::parse_unsigned<std::uint64_t>(*leader);
                if (!c.leader_since)
                    return std::nullopt;
            }
            t.claimed = std::move(c);
        } else if (what == "started" && !t.started)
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

// The word's file as it stands, from its start whatever was read of it
// before; none past token_file_limit.
Result<std::string, std::error_code> read_token_file(int fd) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return err(std::error_code(errno, std::system_category()));
    return rt::read_open_file(fd, token_file_limit);
}

// Why a word can't count (any more), whoever asks: the start shown it,
// which claims it; a start that would hand on, or waits for the hand-on it
// left to another; and the sweep. None while it can. A claimed word counts
// while the start that claimed it runs. An unclaimed one counts while it is
// fresh and the start it was given to may still come: its giver follows
// whatever came of that start until it claims the word or ends
// (start_followed), so a giver that has ended leaves nothing that could.
// A word of an earlier build, whose giver didn't follow, counts while the
// session it noted for its start runs, and one that names neither by its
// age alone.
std::optional<std::string> cant_count(const TokenFile& t, const std::optional<std::string>& boot,
                                      std::int64_t now) {
    if (!boot || t.boot != *boot)
        return std::string("was given before this boot");
    if (t.given_up)
        return std::string("was given up by the start that gave it, which waited for its start "
                           "in vain and started the build itself");
    if (t.claimed) {
        if (t.claimed->runs())
            return std::nullopt;
        if (t.claimed->session > 0)
            return fmt::format("was given to a start whose session ({}) has ended",
                               t.claimed->session);
        return fmt::format("was given to a start (process {}) that has ended",
                           record_pid(t.claimed->record));
    }
    if (now - t.made > start_token_limit.count())
        return fmt::format("was given {} s ago to a start that never came", (now - t.made) / 1000);
    if (t.giver.empty() && !t.started)
        return std::nullopt;
    if ((!t.giver.empty() && running_record(t.giver)) || (t.started && session_runs(*t.started)))
        return std::nullopt;
    return std::string("was given to a start that ended, with whatever came of it, before it "
                       "claimed the word");
}

// The word's lock, which its claim and the sweep take: the sweep never
// removes a word claimed meanwhile, and a claim never holds a word removed
// meanwhile. Each holds it for a read and a write; one held for longer than
// `until` leaves is held by a process stopped or hung in its claim, which no
// start waits for.
enum class TokenLock {
    Held,
    Gone, // the file is no longer the word at its name
    Busy, // another process held it past `until`
};

TokenLock lock_token_file(int fd, std::chrono::steady_clock::time_point until) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until)
            return TokenLock::Busy;
        ::usleep(5'000);
    }
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0 ? TokenLock::Held : TokenLock::Gone;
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

namespace {
constexpr std::string_view folder_held_mark = " folder-held";
constexpr std::string_view refused_mark = " refused ";
} // namespace

std::string install_tried_detail(const InstallTried& tried) {
    auto detail =
        tried.version + (tried.folder_held ? std::string(folder_held_mark) : std::string());
    if (!tried.refused.empty())
        detail += std::string(refused_mark) +
                  std::string(utf8_prefix(one_line(tried.refused), install_refused_limit));
    return detail;
}

InstallTried install_tried_of(std::string_view detail) {
    InstallTried tried;
    // The version is the line up to its first space; what follows, fields.
    const auto space = detail.find(' ');
    tried.version = detail.substr(0, space);
    auto rest = space == std::string_view::npos ? std::string_view() : detail.substr(space);
    if (rest.starts_with(folder_held_mark) &&
        (rest.size() == folder_held_mark.size() || rest[folder_held_mark.size()] == ' ')) {
        tried.folder_held = true;
        rest.remove_prefix(folder_held_mark.size());
    }
    if (rest.starts_with(refused_mark))
        tried.refused = utf8_lossy(rest.substr(refused_mark.size()));
    return tried;
}

fs::path start_token_file(const fs::path& appimage, std::string_view value) {
    return token_value(value) ? token_file(appimage, value) : fs::path();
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
    // The giver of a start is named: until that start claims the word, the
    // word counts while its giver runs, which follows what came of it.
    auto own = own_start_record();
    if (!own)
        return err("its giver can't be named: " + own.error());
    const std::string giver = " " + *own;
    token.made = boot_ms();
    const auto text = fmt::format("{}\n{}\n{} {}{}\n{}\n", kind_word(kind), *boot, token.made,
                                  ::getsid(0), giver, one_line(detail));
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

namespace {

// The word as it stands at its name; none once it is gone or can't be read.
std::optional<TokenFile> token_as_it_stands(const StartToken& token) {
    auto fd = open_token_file(token.file);
    if (!fd)
        return std::nullopt;
    const auto text = read_token_file(fd->get());
    return text ? parse_token_file(*text) : std::nullopt;
}

} // namespace

std::optional<std::error_code> start_followed(rt::ChildOptions options, const StartToken& word,
                                              const std::function<void()>& let_go,
                                              std::chrono::milliseconds elsewhere) {
    using Clock = std::chrono::steady_clock;
    options.environment = rt::current_environment();
    options.environment->push_back(word.entry());
    StartTree tree;
    if (auto started = tree.start(options); !started) {
        withdraw_start_token(word);
        return started.error();
    }
    if (let_go)
        let_go();
    // Once nothing of it runs here, a launcher may have handed it to a
    // process elsewhere, which brings it up a moment later: the word counts
    // meanwhile.
    std::optional<Clock::time_point> nothing_here;
    for (;;) {
        const auto runs = tree.runs();
        if (!runs || boot_ms() - word.made > start_token_limit.count())
            return std::nullopt;
        if (!*runs && !nothing_here)
            nothing_here = Clock::now();
        if (nothing_here && Clock::now() - *nothing_here >= elsewhere)
            return std::nullopt;
        const auto t = token_as_it_stands(word);
        if (!t || t->claimed)
            return std::nullopt;
        ::usleep(20'000);
    }
}

bool TokenClaim::same_start(const TokenClaim& o) const {
    return session > 0 ? o.session == session : o.session == 0 && o.record == record;
}

bool TokenClaim::runs() const {
    if (session <= 0)
        return running_record(record).has_value();
    return leader_named ? named_session_runs(session, leader_since) : session_runs(session);
}

std::optional<TokenClaim> start_token_claim(const StartToken& token) {
    auto t = token_as_it_stands(token);
    if (!t)
        return std::nullopt;
    return std::move(t->claimed);
}

namespace {

// A word's file goes; anything else at its name stays.
void remove_word_file(const fs::path& file) {
    struct stat st {};
    if (!file.empty() && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)::unlink(file.c_str());
}

} // namespace

void withdraw_start_token(const StartToken& token) {
    remove_word_file(token.file);
}

TokenHeld take_start_token(const std::optional<fs::path>& appimage, MadeStart kind,
                           std::string_view value) {
    TokenHeld held;
    const auto refuse = [&](const std::string& why,
                            WordRefused kind_of = WordRefused::CountsForNothing) {
        held.refused = fmt::format("{} is \"{}\", which {}, so it counts for nothing",
                                   made_start_variable(kind), shown_on_a_line(value, 40), why);
        held.why = kind_of;
        return held;
    };
    if (!token_value(value))
        return refuse("isn't a word Tarnik gives");
    if (!appimage)
        return refuse("Tarnik only gives beside an AppImage, and this start has none");
    const auto file = token_file(*appimage, value);
    // The apply step's word goes when its giver gives it up: a step that
    // comes that late finds none, and touches nothing.
    const auto gone = kind == MadeStart::ApplyStep
                          ? "names no apply step that Tarnik asked for from " +
                                install_files::shown(*appimage) +
                                " any more (its giver waited for it in vain and gave it up, or "
                                "it is a value left over, copied or made up)"
                          : std::string();
    auto fd = open_token_file(file);
    if (!fd)
        return refuse(fd.error() != ENOENT
                          ? "names a file that isn't Tarnik's word: " + install_files::shown(file) +
                                ": " + std::strerror(fd.error())
                      : !gone.empty() ? gone
                                      : "names no start that Tarnik made from " +
                                            install_files::shown(*appimage) +
                                            " (a value left over, copied or made up)");
    // Two starts of one launcher may claim it at once: one claims, the other
    // finds it claimed for their session. A sweep that removed it meanwhile
    // found it couldn't count.
    switch (lock_token_file(fd->get(), std::chrono::steady_clock::now() + token_lock_limit)) {
    case TokenLock::Held:
        break;
    case TokenLock::Gone:
        return refuse(!gone.empty() ? gone
                                    : "names no start that Tarnik made from " +
                                          install_files::shown(*appimage) +
                                          " any more (its word was swept away as one that can't "
                                          "count)");
    case TokenLock::Busy: {
        // Read all the same, unlocked (it was written whole before it was
        // given), for what the word was for: never for a claim. The apply
        // step notes its claim unlocked where none is there, so that the
        // start that asked for it sees it came: nothing else writes the word
        // while that lock is held, the sweep included.
        const auto text = read_token_file(fd->get());
        if (const auto t = text ? parse_token_file(*text) : std::nullopt;
            t && t->kind == kind_word(kind)) {
            held.detail = t->detail;
            const bool may_be_ours = !t->claimed && !cant_count(*t, this_boot_id(), boot_ms());
            if (may_be_ours)
                held.giver = t->giver;
            if (kind == MadeStart::ApplyStep && may_be_ours)
                if (const auto self = own_process_claimant()) {
                    const auto claim = claim_line(*self);
                    held.noted = ::pwrite(fd->get(), claim.data(), claim.size(),
                                          static_cast<off_t>(text->size())) ==
                                 static_cast<ssize_t>(claim.size());
                }
        }
        return refuse(fmt::format("can't be claimed: another process has held its file {} for "
                                  "over {:g} s, as a start stopped in its claim would",
                                  install_files::shown(file),
                                  std::chrono::duration<double>(token_lock_limit).count()),
                      WordRefused::Busy);
    }
    }
    const auto text = read_token_file(fd->get());
    const auto t = text ? parse_token_file(*text) : std::nullopt;
    if (!t || t->kind != kind_word(kind))
        return refuse("names no start of that kind that Tarnik made");
    held.detail = t->detail;
    if (const auto why = cant_count(*t, this_boot_id(), boot_ms()))
        return refuse(*why, t->given_up  ? WordRefused::GivenUp
                            : t->claimed ? WordRefused::CountsForNothing
                                         : WordRefused::Spent);
    // The apply step's word is taken once, by the step's own process, and
    // counts while that runs: a launcher that ran the step twice has the
    // second end at once, and a start that finds it under way leaves the
    // install to it.
    const bool step_word = kind == MadeStart::ApplyStep;
    if (step_word && t->claimed)
        return refuse(fmt::format("was taken by another step of the same install (process {})",
                                  record_pid(t->claimed->record)),
                      WordRefused::TakenByAnother);
    auto self = step_word ? own_process_claimant() : this_claimant();
    if (!self)
        return refuse("can't be claimed: this start can't read its own process's start");
    if (t->claimed && !t->claimed->same_start(*self)) {
        const auto whose = [](const TokenClaim& c) {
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
    held.giver = t->giver;
    return held;
}

StepWord claim_step_word(const fs::path& appimage, std::string_view value) {
    auto held = take_start_token(appimage, MadeStart::ApplyStep, value);
    StepWord step;
    step.detail = std::move(held.detail);
    step.refused = std::move(held.refused);
    step.why = held.why;
    step.noted = held.noted;
    if (held.holds) {
        step.outcome = StepWord::Outcome::Claimed;
        return step;
    }
    switch (held.why) {
    case WordRefused::TakenByAnother:
    case WordRefused::GivenUp:
    case WordRefused::CountsForNothing:
        step.outcome = StepWord::Outcome::End;
        break;
    case WordRefused::Busy:
    case WordRefused::Spent:
        // Without a word the step can't tell a second step of its install
        // from itself: the folder's lock, taken on its own, keeps them apart.
        step.outcome = StepWord::Outcome::GoOn;
        break;
    }
    return step;
}

WordStands start_token_stands(const StartToken& token) {
    const auto t = token_as_it_stands(token);
    if (!t)
        return WordStands::Gone;
    return t->claimed ? WordStands::Claimed : WordStands::Unclaimed;
}

WordStands give_up_start_token(const StartToken& token) {
    auto fd = open_token_file(token.file);
    if (!fd)
        return WordStands::Gone;
    switch (lock_token_file(fd->get(), std::chrono::steady_clock::now() + token_lock_limit)) {
    case TokenLock::Held:
        break;
    case TokenLock::Gone:
        return WordStands::Gone;
    case TokenLock::Busy: {
        // Nobody can claim it meanwhile, nor be told it was given up: what
        // holds its lock was stopped in its claim. A step behind that busy
        // lock notes its claim unlocked, and goes on: read so, it came.
        const auto text = read_token_file(fd->get());
        if (const auto t = text ? parse_token_file(*text) : std::nullopt; t && t->claimed)
            return WordStands::Claimed;
        remove_word_file(token.file);
        return WordStands::Unclaimed;
    }
    }
    const auto text = read_token_file(fd->get());
    const auto t = text ? parse_token_file(*text) : std::nullopt;
    if (t && t->claimed)
        return WordStands::Claimed;
    // Removed while its lock is held: a start that opened it meanwhile and
    // waits for that lock finds it gone once it has it, and counts it for
    // nothing. No mark is written, which a full disk could refuse.
    remove_word_file(token.file);
    return t ? WordStands::Unclaimed : WordStands::Gone;
}

void withdraw_step_word(const fs::path& appimage, std::string_view value) {
    if (token_value(value))
        remove_word_file(token_file(appimage, value));
}

namespace {

// Whether a word of one of `kinds` for `data` beside `appimage`, other than
// those of `own`, answers `counts`: one look through the folder.
template <typename Counts>
bool any_word_for(const fs::path& appimage, std::initializer_list<MadeStart> kinds,
                  std::string_view data, const OwnWords& own, Counts&& counts) {
    const auto boot = this_boot_id();
    const auto now = boot_ms();
    const auto wanted = one_line(data);
    const auto is_own = [](const std::vector<std::string>& of, std::string_view what) {
        return !what.empty() && std::find(of.begin(), of.end(), what) != of.end();
    };
    bool found = false;
    each_token_file(appimage, [&](const fs::path& file) {
        if (found)
            return;
        const auto name = file.filename().string();
        if (is_own(own.values, std::string_view(name).substr(name.size() - token_digits)))
            return;
        auto fd = open_token_file(file);
        if (!fd)
            return;
        const auto text = read_token_file(fd->get());
        const auto t = text ? parse_token_file(*text) : std::nullopt;
        // Given, or claimed for its own process, by what made this start.
        if (t && (is_own(own.givers, t->giver) || (t->claimed && t->claimed->session <= 0 &&
                                                   is_own(own.givers, t->claimed->record))))
            return;
        found = t &&
                std::any_of(kinds.begin(), kinds.end(),
                            [&](MadeStart kind) { return t->kind == kind_word(kind); }) &&
                t->detail == wanted && boot && t->boot == *boot && counts(*t, boot, now);
    });
    return found;
}

// The words a start that would hand on weighs: a hand-on's, the apply
// step's start of its build, and the apply step's own.
constexpr std::initializer_list<MadeStart> under_way_kinds = {
    MadeStart::HandedOn, MadeStart::StepBuild, MadeStart::ApplyStep};

bool can_count(const TokenFile& t, const std::optional<std::string>& boot, std::int64_t now) {
    return !cant_count(t, boot, now);
}

// A hand-on's word for `data` given since this process began, by a start
// of this one's session: one made for its own click (a launcher's other
// tree of it), whose Tarnik is this one's too, so this start makes none of
// its own. A start of another session that began earlier and was slow (one
// a killed step left behind) isn't that click's. Where sessions can't be
// seen (every one is 0), the time alone tells.
bool given_since_this_start(const TokenFile& t, std::int64_t now) {
    const auto began = process_began();
    return t.kind == kind_word(MadeStart::HandedOn) && began && t.made >= *began &&
           now - t.made <= start_token_limit.count() && t.maker == ::getsid(0);
}

} // namespace

bool apply_step_under_way(const fs::path& appimage, std::string_view data, const OwnWords& own) {
    return any_word_for(appimage, {MadeStart::ApplyStep}, data, own, can_count);
}

bool hand_on_under_way(const fs::path& appimage, std::string_view data, const OwnWords& own) {
    return any_word_for(appimage, under_way_kinds, data, own, can_count);
}

bool hand_on_made_for_this_start(const fs::path& appimage, std::string_view data,
                                 const OwnWords& own) {
    return any_word_for(appimage, under_way_kinds, data, own,
                        [](const TokenFile& t, const auto& boot, std::int64_t now) {
                            return can_count(t, boot, now) || given_since_this_start(t, now);
                        });
}

namespace {

// Whether a hand-on's word that can't count any more is still the record
// that a click handed on: a launcher's other tree of the same click, slower
// than the hand-on's build was to end, reads it (hand_on_made_for_this_start)
// and makes no hand-on of its own. It is kept within the word's limit; it
// counts for nothing meanwhile. Only a start of the session that gave it
// reads it so: once nothing of that session runs, no start of its click is
// left to come, and it goes. Where sessions can't be seen (every one is 0),
// the time alone tells.
bool click_record(const TokenFile& t, const std::optional<std::string>& boot, std::int64_t now) {
    return t.kind == kind_word(MadeStart::HandedOn) && boot && t.boot == *boot &&
           now - t.made <= start_token_limit.count() && (t.maker <= 0 || session_runs(t.maker));
}

} // namespace

void let_go_of_hand_on(const fs::path& appimage, std::string_view value, pid_t runtime) {
    if (!token_value(value))
        return;
    const auto file = token_file(appimage, value);
    auto fd = open_token_file(file);
    if (!fd || lock_token_file(fd->get(), std::chrono::steady_clock::now() + token_lock_limit) !=
                   TokenLock::Held)
        return;
    const auto text = read_token_file(fd->get());
    const auto t = text ? parse_token_file(*text) : std::nullopt;
    const auto self = this_claimant();
    if (!t || t->kind != kind_word(MadeStart::HandedOn) || !t->claimed || !self ||
        !t->claimed->same_start(*self))
        return;
    // A slower tree of its click (the launcher's other start, in the giver's
    // session), or a second start of this one's launcher (in its session),
    // may still come to read it.
    const auto ends_with_it = {::getpid(), runtime};
    if (t->maker <= 0 || session_runs_besides(t->maker, ends_with_it) ||
        (t->claimed->session > 0 && session_runs_besides(t->claimed->session, ends_with_it)))
        return;
    remove_word_file(file);
}

std::vector<std::string> drop_spent_start_tokens(const fs::path& appimage) {
    const auto boot = this_boot_id();
    const auto now = boot_ms();
    // One limit for the whole sweep: it runs in the folder's lock, which
    // every other start waits for.
    const auto until = std::chrono::steady_clock::now() + token_lock_limit;
    std::vector<std::string> held;
    const auto stays = [&](const TokenFile& t) {
        return !cant_count(t, boot, now) || click_record(t, boot, now);
    };
    each_token_file(appimage, [&](const fs::path& file) {
        auto fd = open_token_file(file);
        if (!fd)
            return;
        // One that counts as it stands stays: a claim being written can only
        // make it count for longer. Its lock is waited for only where it
        // would go.
        if (const auto text = read_token_file(fd->get()))
            if (const auto t = parse_token_file(*text); t && stays(*t))
                return;
        switch (lock_token_file(fd->get(), until)) {
        case TokenLock::Held:
            break;
        case TokenLock::Gone:
            return;
        case TokenLock::Busy:
            held.push_back(install_files::shown(file));
            return;
        }
        const auto text = read_token_file(fd->get());
        const auto t = text ? parse_token_file(*text) : std::nullopt;
        if (t) {
            if (!stays(*t))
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
    return held;
}

} // namespace tarnik::app
