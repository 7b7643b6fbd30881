// A stand-in for Valve's libsteam_api.so, for the helper's tests. It exports
// the flat functions that the helper calls and behaves as a scenario file
// says (named by TARNIK_STANDIN_SCENARIO): the init result, the account's
// items with their states, downloads that progress over time, answers to
// subscribes and unsubscribes (late, refused, silent), apps, web tickets, and
// a call that blocks. Every call it receives is appended to the file named by
// TARNIK_STANDIN_CALLS, one line each.
//
// Time is a test clock that moves only when the helper sleeps (or a blocking
// call pushes it on), so that minutes of waiting pass in moments and the
// same scenario always plays out the same way. The helper uses the clock
// only when this library exports it.
//
// Scenario keys (all optional):
//   init: {result, message, delay_real_ms}  delay_real_ms: real time the call takes
//   clock: {real_us}                 real microseconds per helper sleep
//   record_polls: bool               also record GetItemState/-DownloadInfo/-InstallInfo
//   items: [{id, subscribed, state, install: {folder, size, time},
//            accept_download, subscribe: Answer, unsubscribe: Answer,
//            download: {total, duration_ms, forever, stuck, result,
//                       result_delay_ms, installs, install_time, folder, size,
//                       ignores_suspend, completes_after_unsubscribe_ms,
//                       writes: [{path, text}]}}]
//     writes: files made (with their folders) as the download installs, so
//     that what reads the disk afterwards finds the mod Steam put there
//     Answer: {result, delay_ms, silent, io_failure, no_handle}
//   results: [{at_ms, app, id, result}]  extra DownloadItemResult callbacks
//   apps: [{app, owned, dlc_installed, dir}]
//   ticket: {handle, responses: [{delay_ms, result, hex, count}]}
//   block: {call, advance_ms}        that call advances the clock, then never returns

#include "steam-op/src/steam_api.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using json = nlohmann::json;

// How a subscribe or unsubscribe of one item turns out. The flags are tested in start_call in a
// fixed order: no_handle wins over silent, and silent wins over the result, the delay and
// io_failure.
struct Answer {
    // Only 1 changes the item's subscription; any other value reaches the helper as a refusal and
    // leaves the item as it was.
    int result = 1;
    std::uint64_t delay_ms = 100;
    // The caller gets a valid handle, but no completion is ever scheduled for it, so the helper
    // has to give up by its own timeout.
    bool silent = false;
    // The call completes on time but carries a failure instead of a payload, and the item's
    // subscription stays unchanged.
    bool io_failure = false;
    bool no_handle = false;
};

struct Install {
    std::string folder;
    std::uint64_t size = 0;
    std::uint32_t time = 0;
};

// The course of one item's download, worked out by advance() from the time since it started. These
// defaults hold for keys that the scenario leaves out of a "download" object; an item without such
// an object has no plan at all.
struct DownloadPlan {
    std::uint64_t total = 1000;
    std::uint64_t duration_ms = 1000;
    bool forever = false; // keeps progressing, never ends
    bool stuck = false;   // shows as downloading, never moves
    int result = 1;       // 0: no DownloadItemResult at all
    std::uint64_t result_delay_ms = 0;
    bool installs = true;
    std::uint32_t install_time = 1800000000;
    std::string folder;
    std::uint64_t size = 0;
    bool ignores_suspend = false;
    // A download that Steam finishes anyway, this long after an unsubscribe.
    std::optional<std::uint64_t> completes_after_unsubscribe_ms;
    // (path, text): written as the download installs.
    std::vector<std::pair<std::string, std::string>> writes;
};

// One workshop item: its scripted behaviour together with its live state. The subscription is kept
// only in `subscribed`, never in `flags`, so the two can't disagree; GetItemState puts them
// together.
struct Item {
    std::uint64_t id = 0;
    bool subscribed = false;
    std::uint32_t flags = 0;
    std::optional<Install> install;
    bool accept_download = true;
    std::optional<DownloadPlan> download;
    Answer subscribe, unsubscribe;
    // What happens to it now.
    bool downloading = false;
    // Set once advance() has marked the download as held back by a suspend, so that the flags are
    // switched over just once.
    bool frozen = false;
    // Test clock time of the accepted DownloadItem. Progress is measured from here.
    std::uint64_t started_at = 0;
    std::uint64_t bytes = 0;
};

struct App {
    bool owned = false;
    bool dlc_installed = false;
    std::string dir;
};

struct TicketResponse {
    std::uint64_t delay_ms = 100;
    int result = 1;
    std::vector<std::uint8_t> bytes;
    // When set, it is reported as the ticket's length in place of the real number of bytes, so a
    // scenario can announce a length that doesn't match the data.
    std::optional<std::int32_t> count;
};

// Something that will reach the helper once the clock gets to `due`. With a handle of 0 the
// payload itself is posted; with any other handle the payload is stored for GetAPICallResult and
// only a completion notice is posted.
struct Callback {
    std::uint64_t due = 0;
    // Order of scheduling, which settles the order of callbacks due at the same time.
    std::uint64_t seq = 0;
    int id = 0;
    std::vector<std::uint8_t> payload;
    // For a call result: posted as a SteamAPICallCompleted_t for `handle`.
    SteamAPICall_t handle = 0;
    bool io_failure = false;
    std::uint64_t item = 0;
    bool subscribes = false; // the answer's effect on the item
    bool unsubscribes = false;
};

// A finished call's result, waiting under its handle until the helper fetches it.
struct CompletedCall {
    int id = 0;
    std::vector<std::uint8_t> payload;
    bool io_failure = false;
};

// The test clock in milliseconds, starting at 0. It is atomic because the clock functions use it
// without the mutex, so a watchdog thread can read the time even while another thread is inside a
// call.
std::atomic<std::uint64_t> g_now{0};
std::atomic<unsigned> g_real_us{1000};

// All state behind the exported functions, guarded by `mutex`, which enter() takes. A callback
// moves from `scheduled` to `ready` in advance(), then to `current` when the helper picks it up;
// results of calls wait in `completed` instead.
struct Standin {
    std::mutex mutex;
    bool loaded = false;
    std::string load_error;
    int init_result = 0;
    std::string init_message;
    std::uint64_t init_delay_real_ms = 0;
    bool record_polls = false;
    std::vector<Item> items;
    std::map<std::uint32_t, App> apps;
    std::uint32_t ticket_handle = 7;
    std::vector<TicketResponse> ticket_responses;
    std::string block_call;
    std::uint64_t block_advance_ms = 0;
    bool suspended = false;
    // Counts up from 1000, so a real handle is never 0, the value that means "no call" both to the
    // caller and in Callback.
    SteamAPICall_t next_handle = 1000;
    std::uint64_t next_seq = 0;
    std::vector<Callback> scheduled;
    std::deque<Callback> ready;
    // The callback last handed out. It owns the bytes that the helper's message points to.
    std::optional<Callback> current;
    std::map<SteamAPICall_t, CompletedCall> completed;

    // Null when the id is unknown. The pointer goes stale as soon as find_or_add appends an item,
    // since the vector may move its elements.
    Item* find(std::uint64_t id) {
        for (auto& i : items)
            if (i.id == id)
                return &i;
        return nullptr;
    }
    // Lets the helper act on ids that the scenario doesn't list. Such an item has the defaults:
    // subscribes succeed after 100 ms, and a download is accepted but never makes progress,
    // because there is no plan.
    Item& find_or_add(std::uint64_t id) {
        if (Item* i = find(id))
            return *i;
        Item i;
        i.id = id;
        items.push_back(i);
        return items.back();
    }
    void schedule(Callback c) {
        c.seq = next_seq++;
        scheduled.push_back(std::move(c));
    }
};

// Built on the first call, and thread-safe by the language's rules for local statics. Callers
// still need the lock from enter() before they touch the contents.
Standin& st() {
    static Standin s;
    return s;
}

// The object's bytes, as Steam lays them out (packed 4 on Linux).
template <class T>
std::vector<std::uint8_t> bytes_of(const T& v) {
    std::vector<std::uint8_t> out(sizeof v);
    std::memcpy(out.data(), &v, sizeof v);
    return out;
}

// Opens, appends and closes for each line, so that what was recorded survives even when the
// process is ended abruptly. Recording is best effort: without a path, or when the file can't be
// opened, the call goes on unrecorded.
void record(const std::string& line) {
    const char* path = std::getenv("TARNIK_STANDIN_CALLS");
    if (!path || !*path)
        return;
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    std::string l = line + "\n";
    // Text and newline go out in one write on an O_APPEND descriptor, which keeps lines from
    // different threads from mixing.
    [[maybe_unused]] auto n = ::write(fd, l.data(), l.size());
    ::close(fd);
}

std::vector<std::uint8_t> from_hex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    // Reads pairs of digits, so "00ff" gives the two bytes 0 and 255, and an odd last digit is
    // dropped. A pair that isn't hex throws, which load_scenario reports as a bad scenario.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

Answer read_answer(const json& j) {
    Answer a;
    // Anything but an object gives the default answer: success after 100 ms.
    if (!j.is_object())
        return a;
    a.result = j.value("result", 1);
    a.delay_ms = j.value("delay_ms", std::uint64_t{100});
    a.silent = j.value("silent", false);
    a.io_failure = j.value("io_failure", false);
    a.no_handle = j.value("no_handle", false);
    return a;
}

// Fills the state from the scenario. No exception may leave through the C functions, so a failure
// is kept in load_error and comes out as a failed SteamAPI_InitFlat. Without a scenario path the
// defaults stand: init succeeds and the account is empty.
void load_scenario(Standin& s) {
    const char* path = std::getenv("TARNIK_STANDIN_SCENARIO");
    if (!path || !*path)
        return;
    std::ifstream in(path);
    if (!in) {
        s.load_error = std::string("stand-in: can't open the scenario ") + path;
        return;
    }
    json j;
    try {
        j = json::parse(in);
        if (j.contains("init")) {
            s.init_result = j["init"].value("result", 0);
            s.init_message = j["init"].value("message", "");
            s.init_delay_real_ms = j["init"].value("delay_real_ms", std::uint64_t{0});
        }
        if (j.contains("clock"))
            g_real_us = j["clock"].value("real_us", 1000u);
        s.record_polls = j.value("record_polls", false);
        for (const auto& ji : j.value("items", json::array())) {
            Item i;
            i.id = ji.at("id").get<std::uint64_t>();
            i.subscribed = ji.value("subscribed", false);
            // The subscribed bit is dropped here because `subscribed` alone decides it. A state of
            // 5 is kept as 4, and GetItemState reports 5 again only while the item is subscribed.
            i.flags = ji.value("state", 0u) & ~1u;
            if (ji.contains("install") && ji["install"].is_object()) {
                const auto& in = ji["install"];
                i.install = Install{in.value("folder", ""), in.value("size", std::uint64_t{0}),
                                    in.value("time", 0u)};
            }
            i.accept_download = ji.value("accept_download", true);
            if (ji.contains("subscribe"))
                i.subscribe = read_answer(ji["subscribe"]);
            if (ji.contains("unsubscribe"))
                i.unsubscribe = read_answer(ji["unsubscribe"]);
            if (ji.contains("download")) {
                const auto& d = ji["download"];
                DownloadPlan p;
                p.total = d.value("total", p.total);
                p.duration_ms = d.value("duration_ms", p.duration_ms);
                p.forever = d.value("forever", false);
                p.stuck = d.value("stuck", false);
                p.result = d.value("result", 1);
                p.result_delay_ms = d.value("result_delay_ms", std::uint64_t{0});
                // A download with any result other than 1 installs nothing unless the scenario
                // says so, which makes "failed but installed" possible only on request.
                p.installs = d.value("installs", p.result == 1);
                p.install_time = d.value("install_time", p.install_time);
                p.folder = d.value("folder", "/workshop/content/221100/" + std::to_string(i.id));
                // Has to come after `total` is read, since the installed size falls back to it.
                p.size = d.value("size", p.total);
                p.ignores_suspend = d.value("ignores_suspend", false);
                if (d.contains("completes_after_unsubscribe_ms"))
                    p.completes_after_unsubscribe_ms =
                        d["completes_after_unsubscribe_ms"].get<std::uint64_t>();
                for (const auto& w : d.value("writes", json::array()))
                    p.writes.emplace_back(w.at("path").get<std::string>(),
                                          w.value("text", std::string()));
                i.download = p;
            }
            s.items.push_back(std::move(i));
        }
        for (const auto& jr : j.value("results", json::array())) {
            DownloadItemResult_t r{};
            r.m_unAppID = jr.value("app", 221100u);
            r.m_nPublishedFileId = jr.at("id").get<std::uint64_t>();
            r.m_eResult = jr.value("result", 1);
            // No handle is set, so it goes to the helper as a plain callback, whether or not a
            // download of that item was ever started.
            Callback c;
            c.due = jr.value("at_ms", std::uint64_t{0});
            c.id = k_iDownloadItemResult;
            c.payload = bytes_of(r);
            s.schedule(std::move(c));
        }
        for (const auto& ja : j.value("apps", json::array()))
            s.apps[ja.at("app").get<std::uint32_t>()] = App{
                ja.value("owned", false), ja.value("dlc_installed", false), ja.value("dir", "")};
        if (j.contains("ticket")) {
            const auto& t = j["ticket"];
            s.ticket_handle = t.value("handle", 7u);
            for (const auto& jr : t.value("responses", json::array())) {
                TicketResponse r;
                r.delay_ms = jr.value("delay_ms", std::uint64_t{100});
                r.result = jr.value("result", 1);
                r.bytes = from_hex(jr.value("hex", ""));
                if (jr.contains("count"))
                    r.count = jr["count"].get<std::int32_t>();
                s.ticket_responses.push_back(std::move(r));
            }
        }
        if (j.contains("block")) {
            s.block_call = j["block"].value("call", "");
            // The default of 45000 lies beyond the watchdog's limit of 40000 ms, so a blocked call
            // trips the watchdog without a real wait.
            s.block_advance_ms = j["block"].value("advance_ms", std::uint64_t{45000});
        }
    } catch (const std::exception& e) {
        // What was read before the error stays in place, but init then fails with this text.
        s.load_error = std::string("stand-in: bad scenario: ") + e.what();
    }
}

// The stand-in's state, loaded on first use and brought up to the clock.
std::unique_lock<std::mutex> enter(const char* call) {
    auto& s = st();
    std::unique_lock lk(s.mutex);
    if (!s.loaded) {
        // Set before loading, so a scenario that fails to load isn't tried again.
        s.loaded = true;
        load_scenario(s);
    }
    if (!s.block_call.empty() && s.block_call == call) {
        // Written before the endless wait, as the function's own record line is never reached.
        record(std::string(call) + " (blocks)");
        g_now += s.block_advance_ms;
        // The lock is let go first; otherwise other threads would hang on the mutex as well, and
        // the scenario would block more than the one call.
        lk.unlock();
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return lk;
}

// Moves every download on to the clock's time.
void advance(Standin& s) {
    std::uint64_t now = g_now.load();
    for (auto& i : s.items) {
        if (!i.downloading || !i.download)
            continue;
        const auto& p = *i.download;
        // While downloads are suspended the byte count stands still and the item shows as pending
        // (32) instead of downloading (16), unless its plan ignores the suspend.
        if (s.suspended && !p.ignores_suspend) {
            if (!i.frozen) {
                i.frozen = true;
                i.flags = (i.flags & ~16u) | 32u;
            }
            continue;
        }
        // Progress comes from the elapsed time and isn't added up step by step, so the number of
        // polls makes no difference to it.
        std::uint64_t e = now - i.started_at;
        if (p.stuck)
            continue;
        if (p.forever) {
            // Grows by 1000 bytes every 100 ms but stops one byte short of the total, so it never
            // looks complete. With a total of 10000, 250 ms give (2 + 1) * 1000 = 3000 bytes, and
            // from 900 ms on it stays at 9999.
            i.bytes = std::min(p.total - 1, (e / 100 + 1) * 1000);
            continue;
        }
        if (e < p.duration_ms) {
            // In proportion to the time: with a total of 2000 and a duration of 1000 ms, 250 ms
            // give 500 bytes.
            i.bytes = p.duration_ms ? p.total * e / p.duration_ms : p.total;
            continue;
        }
        // Reached once per started download, since the loop skips items that aren't downloading. A
        // plan with a duration of 0 gets here on the first pass.
        i.downloading = false;
        i.bytes = p.total;
        i.flags &= ~(8u | 16u | 32u);
        if (p.installs) {
            i.flags |= 4u;
            i.install = Install{p.folder, p.size, p.install_time};
            for (const auto& [path, text] : p.writes) {
                std::error_code ec;
                // An error is ignored here; the write below then simply produces no file. As files
                // are written before the result is scheduled, they are on disk by the time the
                // helper hears of the install.
                std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
                std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
            }
        }
        if (p.result != 0) {
            DownloadItemResult_t r{};
            r.m_unAppID = 221100;
            r.m_nPublishedFileId = i.id;
            r.m_eResult = p.result;
            Callback c;
            // Counted from the planned end and not from the time of this pass. A download started
            // at 500 that takes 1000 ms is due at 1500 even if the clock has jumped to 1600, so it
            // still comes before a callback due at 1550.
            c.due = i.started_at + p.duration_ms + p.result_delay_ms;
            c.id = k_iDownloadItemResult;
            c.payload = bytes_of(r);
            s.schedule(std::move(c));
        }
    }
    // Everything due becomes ready, in time order.
    std::stable_sort(s.scheduled.begin(), s.scheduled.end(), [](const auto& a, const auto& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    while (!s.scheduled.empty() && s.scheduled.front().due <= now) {
        Callback c = std::move(s.scheduled.front());
        s.scheduled.erase(s.scheduled.begin());
        // The answer to a call: its effect on the subscription happens now, when the answer is
        // due, and not when the call was made. It holds even if the helper never fetches the
        // result.
        if (c.handle) {
            if (!c.io_failure) {
                // May append to `items`, which is why it has to stay outside the loop over them
                // above.
                Item& item = s.find_or_add(c.item);
                if (c.subscribes)
                    item.subscribed = true;
                if (c.unsubscribes)
                    item.subscribed = false;
            }
            s.completed[c.handle] = CompletedCall{c.id, c.payload, c.io_failure};
            SteamAPICallCompleted_t done{};
            done.m_hAsyncCall = c.handle;
            done.m_iCallback = c.id;
            // Tells the helper which buffer size to bring to GetAPICallResult.
            done.m_cubParam = static_cast<std::uint32_t>(c.payload.size());
            Callback posted;
            posted.id = k_iSteamAPICallCompleted;
            posted.payload = bytes_of(done);
            s.ready.push_back(std::move(posted));
        } else {
            s.ready.push_back(std::move(c));
        }
    }
}

// Shared by subscribe and unsubscribe. It only schedules the answer; the item itself changes in
// advance() once the delay has passed.
SteamAPICall_t start_call(Standin& s, std::uint64_t id, bool subscribe) {
    Item& item = s.find_or_add(id);
    const Answer& a = subscribe ? item.subscribe : item.unsubscribe;
    // Returns before a handle is taken, so the numbering of later calls doesn't shift.
    if (a.no_handle)
        return 0;
    SteamAPICall_t h = s.next_handle++;
    if (a.silent)
        return h;
    RemoteStorageSubscribePublishedFileResult_t r{};
    r.m_eResult = a.result;
    r.m_nPublishedFileId = id;
    Callback c;
    c.due = g_now.load() + a.delay_ms;
    c.id = subscribe ? k_iRemoteStorageSubscribePublishedFileResult
                     : k_iRemoteStorageUnsubscribePublishedFileResult;
    c.payload = bytes_of(r);
    c.handle = h;
    c.io_failure = a.io_failure;
    c.item = id;
    // Decided here from the result, so a refused call has no effect when it comes due.
    c.subscribes = subscribe && a.result == 1;
    c.unsubscribes = !subscribe && a.result == 1;
    s.schedule(std::move(c));
    return h;
}

// An unset variable shows as "NAME=-" and an empty one as "NAME=", so a test can tell them apart.
std::string env_of(const char* name) {
    const char* v = std::getenv(name);
    return std::string(name) + "=" + (v ? v : "-");
}

// Made-up, distinct non-null addresses. The functions here ignore the interface they are given,
// and the pointers must never be dereferenced.
ISteamUGC* const ugc_handle = reinterpret_cast<ISteamUGC*>(0x1001);
ISteamApps* const apps_handle = reinterpret_cast<ISteamApps*>(0x1002);
ISteamUser* const user_handle = reinterpret_cast<ISteamUser*>(0x1003);

} // namespace

extern "C" {

// Takes no lock and skips enter(), so reading the time can neither be blocked by a scenario nor
// wait for another call.
__attribute__((visibility("default"))) std::uint64_t tarnik_test_clock_now_ms() {
    return g_now.load();
}

// The clock jumps by the full amount while the real pause stays the same whatever `ms` is: by
// default a sleep of 60000 ms takes about 1 ms. The short pause gives other threads a chance to
// run.
__attribute__((visibility("default"))) void tarnik_test_clock_sleep_ms(std::uint64_t ms) {
    g_now += ms;
    std::this_thread::sleep_for(std::chrono::microseconds(g_real_us.load()));
}

int SteamAPI_InitFlat(char* pOutErrMsg) {
    auto lk = enter("InitFlat");
    auto& s = st();
    // Records the environment as it is at the moment of init, which is when the helper must have
    // it set up.
    record("InitFlat " + env_of("SteamAppId") + " " + env_of("SteamGameId") + " " +
           env_of("SteamOverlayGameId") + " " + env_of("SteamClientLaunch") + " " + env_of("HOME"));
    int result = s.init_result;
    std::string message = s.init_message;
    if (!s.load_error.empty()) {
        result = k_ESteamAPIInitResult_FailedGeneric;
        message = s.load_error;
    }
    // Real time, not clock time, and the lock is held throughout, so other calls that use enter()
    // wait until init is over.
    if (s.init_delay_real_ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(s.init_delay_real_ms));
    std::memset(pOutErrMsg, 0, k_cchSteamErrMsg);
    // Copies at most one byte less than the buffer, which was zeroed first, so a long message is
    // cut but always ends in a zero.
    std::memcpy(pOutErrMsg, message.data(), std::min(message.size(), k_cchSteamErrMsg - 1));
    return result;
}

void SteamAPI_Shutdown() {
    auto lk = enter("Shutdown");
    record("Shutdown");
}

void SteamAPI_ManualDispatch_Init() {
    auto lk = enter("ManualDispatch_Init");
    record("ManualDispatch_Init");
}

HSteamPipe SteamAPI_GetHSteamPipe() {
    return 1;
}

// This is what normally makes callbacks available: GetNextCallback only empties the queue and
// doesn't look at the clock itself.
void SteamAPI_ManualDispatch_RunFrame(HSteamPipe) {
    auto lk = enter("RunFrame");
    advance(st());
}

bool SteamAPI_ManualDispatch_GetNextCallback(HSteamPipe, CallbackMsg_t* msg) {
    auto lk = enter("GetNextCallback");
    auto& s = st();
    if (s.ready.empty())
        return false;
    // Moved into `current` before its address is taken, because the helper reads the payload after
    // this function returns. The bytes stay valid until FreeLastCallback or the next callback that
    // is handed out.
    s.current = std::move(s.ready.front());
    s.ready.pop_front();
    msg->m_hSteamUser = 1;
    msg->m_iCallback = s.current->id;
    msg->m_pubParam = s.current->payload.data();
    msg->m_cubParam = static_cast<std::int32_t>(s.current->payload.size());
    return true;
}

void SteamAPI_ManualDispatch_FreeLastCallback(HSteamPipe) {
    auto lk = enter("FreeLastCallback");
    st().current.reset();
}

// Fetches the result that a completion notice announced. False means that there is nothing for
// this handle, or that the expected type or the buffer size doesn't fit.
bool SteamAPI_ManualDispatch_GetAPICallResult(HSteamPipe, SteamAPICall_t call, void* out, int size,
                                              int expected, bool* failed) {
    auto lk = enter("GetAPICallResult");
    auto& s = st();
    auto it = s.completed.find(call);
    if (it == s.completed.end())
        return false;
    CompletedCall c = std::move(it->second);
    // Removed before the checks, so each handle can be fetched once, and a second try returns
    // false.
    s.completed.erase(it);
    *failed = c.io_failure;
    // A failed call counts as fetched: the result is true, *failed is set, and `out` is left
    // untouched.
    if (c.io_failure)
        return true;
    if (c.id != expected || size < static_cast<int>(c.payload.size()))
        return false;
    std::memcpy(out, c.payload.data(), c.payload.size());
    return true;
}

ISteamUGC* SteamAPI_SteamUGC_v021() {
    return ugc_handle;
}
ISteamApps* SteamAPI_SteamApps_v009() {
    return apps_handle;
}
ISteamUser* SteamAPI_SteamUser_v023() {
    return user_handle;
}

// Counts what has taken effect so far, without moving to the clock's time first; a subscribe whose
// answer hasn't been processed isn't included. `all` is recorded but doesn't change the count.
std::uint32_t SteamAPI_ISteamUGC_GetNumSubscribedItems(ISteamUGC*, bool all) {
    auto lk = enter("GetNumSubscribedItems");
    record(std::string("GetNumSubscribedItems ") + (all ? "true" : "false"));
    auto& s = st();
    return static_cast<std::uint32_t>(
        std::count_if(s.items.begin(), s.items.end(), [](auto& i) { return i.subscribed; }));
}

std::uint32_t SteamAPI_ISteamUGC_GetSubscribedItems(ISteamUGC*, PublishedFileId_t* ids,
                                                    std::uint32_t max, bool all) {
    auto lk = enter("GetSubscribedItems");
    record(std::string("GetSubscribedItems ") + std::to_string(max) + " " +
           (all ? "true" : "false"));
    std::uint32_t n = 0;
    // Keeps the order of the items and writes no more than `max` ids. With three subscribed items
    // and a `max` of 2, the first two are returned.
    for (const auto& i : st().items)
        if (i.subscribed && n < max)
            ids[n++] = i.id;
    return n;
}

std::uint32_t SteamAPI_ISteamUGC_GetItemState(ISteamUGC*, PublishedFileId_t id) {
    auto lk = enter("GetItemState");
    auto& s = st();
    advance(s);
    // Polls repeat many times during a wait, so they are recorded only when the scenario asks for
    // it.
    if (s.record_polls)
        record("GetItemState " + std::to_string(id));
    Item* i = s.find(id);
    if (!i)
        return 0;
    // Joins the separately kept subscription to the other flags; an unknown id has state 0.
    std::uint32_t flags = i->flags | (i->subscribed ? 1u : 0u);
    if (i->downloading && !i->frozen)
        flags = (flags | 16u) & ~32u;
    return flags;
}

bool SteamAPI_ISteamUGC_GetItemDownloadInfo(ISteamUGC*, PublishedFileId_t id, std::uint64_t* bytes,
                                            std::uint64_t* total) {
    auto lk = enter("GetItemDownloadInfo");
    auto& s = st();
    advance(s);
    if (s.record_polls)
        record("GetItemDownloadInfo " + std::to_string(id));
    Item* i = s.find(id);
    // There is only something to report during a download. Before it starts and after it ends the
    // answer is false, and the outputs aren't written.
    if (!i || !i->downloading || !i->download)
        return false;
    *bytes = i->bytes;
    *total = i->download->total;
    return true;
}

bool SteamAPI_ISteamUGC_GetItemInstallInfo(ISteamUGC*, PublishedFileId_t id, std::uint64_t* size,
                                           char* folder, std::uint32_t cap, std::uint32_t* time) {
    auto lk = enter("GetItemInstallInfo");
    auto& s = st();
    advance(s);
    if (s.record_polls)
        record("GetItemInstallInfo " + std::to_string(id) + " " + std::to_string(cap));
    Item* i = s.find(id);
    if (!i || !i->install)
        return false;
    *size = i->install->size;
    *time = i->install->time;
    // `cap` has to be at least 1, since one byte is kept for the closing zero. A longer folder is
    // cut to fit.
    std::memset(folder, 0, cap);
    std::memcpy(folder, i->install->folder.data(),
                std::min<std::size_t>(i->install->folder.size(), cap - 1));
    return true;
}

SteamAPICall_t SteamAPI_ISteamUGC_SubscribeItem(ISteamUGC*, PublishedFileId_t id) {
    auto lk = enter("SubscribeItem");
    record("SubscribeItem " + std::to_string(id));
    return start_call(st(), id, true);
}

SteamAPICall_t SteamAPI_ISteamUGC_UnsubscribeItem(ISteamUGC*, PublishedFileId_t id) {
    auto lk = enter("UnsubscribeItem");
    record("UnsubscribeItem " + std::to_string(id));
    auto& s = st();
    Item* i = s.find(id);
    // Models a download that carries on after its item is unsubscribed. The plan is rewritten to
    // end a fixed time from now: started at 1000 and unsubscribed at 3000 with a value of 500, the
    // duration becomes 2500, so it ends at 3500. It applies whatever answer the unsubscribe gets.
    if (i && i->downloading && i->download && i->download->completes_after_unsubscribe_ms) {
        auto& p = *i->download;
        p.forever = false;
        p.duration_ms = g_now.load() - i->started_at + *p.completes_after_unsubscribe_ms;
    }
    return start_call(s, id, false);
}

bool SteamAPI_ISteamUGC_DownloadItem(ISteamUGC*, PublishedFileId_t id, bool high) {
    auto lk = enter("DownloadItem");
    record("DownloadItem " + std::to_string(id) + " " + (high ? "true" : "false"));
    auto& s = st();
    Item& i = s.find_or_add(id);
    if (!i.accept_download)
        return false;
    // A repeated request during a running download is accepted but doesn't restart it. Without a
    // plan the request is accepted too, and nothing follows.
    if (i.download && !i.downloading) {
        i.downloading = true;
        i.frozen = false;
        i.started_at = g_now.load();
        i.bytes = 0;
        i.flags = (i.flags | 16u) & ~32u;
    }
    return true;
}

void SteamAPI_ISteamUGC_SuspendDownloads(ISteamUGC*, bool suspend) {
    auto lk = enter("SuspendDownloads");
    record(std::string("SuspendDownloads ") + (suspend ? "true" : "false"));
    // Only notes the wish; running downloads are put on hold by the next advance().
    st().suspended = suspend;
}

bool SteamAPI_ISteamApps_BIsSubscribedApp(ISteamApps*, AppId_t app) {
    auto lk = enter("BIsSubscribedApp");
    record("BIsSubscribedApp " + std::to_string(app));
    auto& apps = st().apps;
    auto it = apps.find(app);
    // An app that the scenario doesn't list counts as not owned.
    return it != apps.end() && it->second.owned;
}

bool SteamAPI_ISteamApps_BIsDlcInstalled(ISteamApps*, AppId_t app) {
    auto lk = enter("BIsDlcInstalled");
    record("BIsDlcInstalled " + std::to_string(app));
    auto& apps = st().apps;
    auto it = apps.find(app);
    return it != apps.end() && it->second.dlc_installed;
}

std::uint32_t SteamAPI_ISteamApps_GetAppInstallDir(ISteamApps*, AppId_t app, char* folder,
                                                   std::uint32_t cap) {
    auto lk = enter("GetAppInstallDir");
    record("GetAppInstallDir " + std::to_string(app) + " " + std::to_string(cap));
    std::memset(folder, 0, cap);
    auto& apps = st().apps;
    auto it = apps.find(app);
    if (it == apps.end())
        return 0;
    const std::string& dir = it->second.dir;
    std::size_t n = std::min<std::size_t>(dir.size(), cap - 1);
    std::memcpy(folder, dir.data(), n);
    // The length includes the closing zero: "/dayz" gives 6. An app listed without a folder
    // therefore gives 1, and only an unlisted app gives 0.
    return static_cast<std::uint32_t>(n + 1);
}

HAuthTicket SteamAPI_ISteamUser_GetAuthTicketForWebApi(ISteamUser*, const char* identity) {
    auto lk = enter("GetAuthTicketForWebApi");
    record(std::string("GetAuthTicketForWebApi ") + identity);
    auto& s = st();
    // Every scripted response is scheduled by the one request, each with its own delay and all
    // with the same handle, so a scenario can send several. With none listed, the helper gets a
    // handle but never a ticket.
    for (const auto& r : s.ticket_responses) {
        GetTicketForWebApiResponse_t t{};
        t.m_hAuthTicket = s.ticket_handle;
        t.m_eResult = r.result;
        std::size_t n = std::min(r.bytes.size(), sizeof t.m_rgubTicket);
        if (n)
            std::memcpy(t.m_rgubTicket, r.bytes.data(), n);
        // The number of bytes copied, unless the scenario overrides it.
        t.m_cubTicket = r.count ? *r.count : static_cast<std::int32_t>(n);
        Callback c;
        c.due = g_now.load() + r.delay_ms;
        c.id = k_iGetTicketForWebApiResponse;
        c.payload = bytes_of(t);
        s.schedule(std::move(c));
    }
    return s.ticket_handle;
}

void SteamAPI_ISteamUser_CancelAuthTicket(ISteamUser*, HAuthTicket ticket) {
    // Scheduled responses aren't withdrawn, so one can still arrive after the cancel.
    auto lk = enter("CancelAuthTicket");
    record("CancelAuthTicket " + std::to_string(ticket));
}

} // extern "C"
