/*
 * Runs a whole launch coroutine inside a test and plays the user, DayZ's end and the program's end
 * around it. SetUp builds the folders, the FIFO and the store rows, then fills `input` and `env`,
 * which the launch reads. follow joins the launch with one reader for its statuses and one for its
 * questions; both stop when the launch lets go of its channels. end_program_at instead puts the
 * launch on a runtime's pool and reads the statuses on the test's thread. Both append to
 * `statuses`, so a test that launches again clears it first if it looks at them.
 */
#include "launch/tests/pipeline_fixture.hpp"

#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <future>

namespace tarnik::launch::test {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;
using mods::ModState;

namespace {

// Awaits `a` and keeps its value. The launches and their readers are joined
// as awaitable<void>s: joining values compiles a spawn and a group of
// Asio's for every pair of value types.
template <class T>
asio::awaitable<void> keep(asio::awaitable<T> a, std::optional<T>& out) {
    auto value = co_await std::move(a);
    out.emplace(std::move(value));
}

// The launch as a task of the program's, its end kept for the test's thread.
asio::awaitable<void> launch_into(asio::awaitable<std::optional<LaunchEnd>> launch,
                                  std::shared_ptr<std::promise<std::optional<LaunchEnd>>> out) {
    try {
        auto end = co_await std::move(launch);
        out->set_value(std::move(end));
    } catch (...) {
        // Carried over to end.get(), which rethrows it on the test's thread. end_program_at keeps
        // its own share of the promise, so one left unset would not break but keep get() waiting.
        out->set_exception(std::current_exception());
    }
}

} // namespace

// `first` goes in front so that its `steam` and `flatpak` links are found before installed ones.
std::string path_with(const fs::path& first) {
    const char* old = std::getenv("PATH");
    return first.string() + ":" + (old ? old : "/usr/bin:/bin");
}

ModState mod(mods::ModStateKind kind, std::uint64_t id, std::string name) {
    ModState m;
    m.kind = kind;
    m.workshop_id = id;
    m.name = std::move(name);
    return m;
}

void PipelineTest::SetUp() {
    for (const auto& d : {bin, proc, records, profiles, dayz})
        fs::create_directories(d);
    for (const char* name : {"steam", "flatpak", "DayZ_x64.exe"})
        fs::create_symlink(TARNIK_FAKE_STEAM, bin / name);
    // A failed ASSERT in SetUp keeps the test's body from running, so no launch waits on a FIFO
    // that isn't there.
    ASSERT_EQ(::mkfifo(hold.c_str(), 0600), 0);

    configure(*env);

    input.server.id = insert_server("10.0.0.5", 2302);
    input.server.name = "Alpha";
    input.server.address = "10.0.0.5";
    input.server.game_port = 2302;
    input.server.query_port = 27016;
    account = insert_account(76561198000000001);
    input.account.id = account;
    input.account.player = LaunchPlayer{"Survivor", std::nullopt, 76561198000000001};
    input.profiles.profiles = profiles;
}

// Leaves the mod states, the counters and what was recorded as they are: a test that wants a clean
// environment makes a new ScriptedEnv and configures that.
void PipelineTest::configure(ScriptedEnv& e) {
    steam_install::SteamInstall s;
    s.root = steam_root;
    s.home = t.path();
    s.libraries = {steam_root};
    s.dayz_dir = dayz;
    e.install = s;
    e.store = &db;
    e.proc = proc;
    e.timings.poll_interval = std::chrono::milliseconds(2);
    e.timings.start_timeout = std::chrono::hours(1);
    e.timings.end_grace = std::chrono::milliseconds(0);
    e.timings.quit_early_limit = std::chrono::milliseconds(0);
    e.timings.steam_hold = std::chrono::hours(1);
    e.info = InfoAnswer{false, "1.30.164289", 10, 60, std::nullopt};
    e.rules = RulesAnswer{};
    // A test's own end of the program, never the process's.
    e.stop = rt::CancelToken();
}

void PipelineTest::release(const fs::path& fifo) {
    // Without O_NONBLOCK this open waits until a reader has the FIFO open; closing again then
    // gives that reader its end of file.
    int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

asio::awaitable<bool> PipelineTest::read_statuses(rt::Receiver<LaunchStatus> rx) {
    for (;;) {
        auto s = co_await rx.receive();
        if (!s)
            break;
        // DayZ runs: let it end, as a player quitting would, or end the
        // program while it runs.
        if (s->phase == LaunchPhase::Running &&
            (statuses.empty() || statuses.back().phase != LaunchPhase::Running)) {
            if (stop_once_running) {
                env->stop.cancel();
            } else if (lose_proc_once_running) {
                fs::rename(proc, proc_lost);
            } else {
                auto let_go = [fifo = hold] { release(fifo); };
                // release can block, and the launch has to go on meanwhile, so it runs off the
                // coroutine's thread.
                co_await rt::spawn_blocking(std::move(let_go));
            }
        }
        if (cancel_at && s->phase == *cancel_at)
            input.cancel.cancel();
        statuses.push_back(std::move(*s));
    }
    co_return true;
}

asio::awaitable<bool> PipelineTest::answer_questions(rt::Receiver<SummaryRequest> rx) {
    for (;;) {
        auto q = co_await rx.receive();
        if (!q)
            break;
        // Taken out so that the reply goes at the end of this pass, while `questions` keeps the
        // request for the test's checks.
        auto reply = std::move(q->reply);
        questions.push_back(std::move(*q));
        if (!answers.empty()) {
            reply->send(answers.front());
            answers.pop_front();
        }
        // No answer left: the reply slot goes unanswered.
    }
    // keep() stores a value, so both readers return a bool; nobody looks at it.
    co_return true;
}

std::optional<LaunchEnd> PipelineTest::launch() {
    return follow(
        [this](LaunchChannels channels) { return launch_task(input, env, std::move(channels)); });
}

std::optional<LaunchEnd> PipelineTest::launch_offline(const OfflineLaunchInput& offline) {
    return follow([this, &offline](LaunchChannels channels) {
        return offline_launch_task(offline, env, std::move(channels));
    });
}

std::optional<LaunchEnd> PipelineTest::follow(
    std::function<asio::awaitable<std::optional<LaunchEnd>>(LaunchChannels)> start) {
    std::optional<LaunchEnd> ended;
    auto body = [&]() -> asio::awaitable<void> {
        auto [status_tx, status_rx] = rt::channel<LaunchStatus>();
        auto [summary_tx, summary_rx] = rt::channel<SummaryRequest>();
        // The senders move on into the launch. One left in this frame would keep its reader
        // waiting, and the join below would not finish.
        LaunchChannels channels{std::move(status_tx), std::move(summary_tx)};
        auto task = start(std::move(channels));
        auto reading = read_statuses(std::move(status_rx));
        auto answering = answer_questions(std::move(summary_rx));
        // The outer optional says the launch returned at all, the inner one is its result: nullopt
        // when DayZ was played to its end or the program stopped.
        std::optional<std::optional<LaunchEnd>> end;
        std::optional<bool> read, answered;
        auto task_kept = keep(std::move(task), end);
        auto reading_kept = keep(std::move(reading), read);
        auto answering_kept = keep(std::move(answering), answered);
        // `&&` waits for all three and rethrows if one fails, so past this line `end` holds a
        // value.
        co_await (std::move(task_kept) && std::move(reading_kept) && std::move(answering_kept));
        ended = std::move(*end);
    };
    run(body());
    return ended;
}

std::optional<LaunchEnd> PipelineTest::end_program_at(
    rt::Runtime& runtime, LaunchPhase phase, rt::Sender<std::uint8_t> answers,
    std::function<asio::awaitable<std::optional<LaunchEnd>>(LaunchChannels)> start) {
    auto [status_tx, status_rx] = rt::channel<LaunchStatus>();
    // A question goes unanswered: its request is dropped with the channel.
    auto [summary_tx, summary_rx] = rt::channel<SummaryRequest>();
    summary_rx.close();
    LaunchChannels channels{std::move(status_tx), std::move(summary_tx)};
    auto ended = std::make_shared<std::promise<std::optional<LaunchEnd>>>();
    auto end = ended->get_future();
    rt::spawn_detached(runtime.make_strand(), "launch_task",
                       launch_into(start(std::move(channels)), ended));
    bool stopped = false;
    // The status channel closes with the launch's frame.
    while (auto s = status_rx.receive_blocking()) {
        // Worked out before the status is moved into `statuses` on the next line.
        const bool now = !stopped && s->phase == phase;
        statuses.push_back(std::move(*s));
        if (now) {
            stopped = true;
            env->stop.cancel();
            // This is the parameter, which hides the fixture's `answers` of summary replies.
            answers.reset();
        }
    }
    // An EXPECT, as a fatal ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(stopped) << "the launch never posted phase " << static_cast<int>(phase);
    return end.get();
}

nlohmann::json PipelineTest::steam_record() const {
    return nlohmann::json::parse(read_file(records / "steam.json"));
}
// The record outlives the launch that wrote it: a test that launches again removes it first, or
// this stays true.
bool PipelineTest::steam_started() const {
    return fs::exists(records / "steam.json");
}

// Folds neighbouring repeats only: Checking, Checking, WaitingAnswer, Checking gives Checking,
// WaitingAnswer, Checking.
std::vector<LaunchPhase> PipelineTest::phases() const {
    std::vector<LaunchPhase> out;
    for (const auto& s : statuses)
        if (out.empty() || out.back() != s.phase)
            out.push_back(s.phase);
    return out;
}

// An offline profile with a stored row, as the offline profiles service
// hands it to the list.
OfflineLaunchInput offline_input(const LaunchInput& server_input, std::int64_t profile_id) {
    OfflineLaunchInput in;
    in.profile.id = profile_id;
    in.profile.name = "Solo";
    in.account = server_input.account;
    in.profiles = server_input.profiles;
    return in;
}

} // namespace tarnik::launch::test
