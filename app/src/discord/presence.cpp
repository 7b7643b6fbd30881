/*
 * Carries presence states from a channel to Discord's local socket. The coroutine
 * `forward_presence` moves each state into a `StateQueue`, and a detached thread takes them out,
 * so the blocking socket calls stay off the runtime's executor. On each connection the thread
 * sends the handshake, reads the reply, then sends one activity at a time and reads its reply
 * before the next. A failure drops the connection but keeps the current state for the next one.
 * When the channel ends, the queue is closed, and that stops the thread.
 */
#include "app/src/discord/presence.hpp"

#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "rt/src/unique_fd.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tarnik::app::discord {

namespace {

namespace asio = boost::asio;

const std::shared_ptr<spdlog::logger>& presence_log() {
    static const auto log = tarnik::log::get("tarnik::discord");
    return log;
}

// The build's application id; a setting (TARNIK_DISCORD_CLIENT_ID) replaces it.
constexpr const char* built_in_client_id = "1296421850093715526";

// The thread's side of the states: the newest first, with a timed wait.
class StateQueue {
public:
    // The lock is released before the notify so the woken thread can take it at once; one notify
    // is enough, as a single thread waits.
    void push(PresenceState s) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(s));
        }
        cv_.notify_one();
    }
    // Wakes a waiting thread at once. States still queued are taken into `current`, but the false
    // result ends the thread before it shows them.
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        cv_.notify_one();
    }
    // Takes what is queued into `current`; false once closed and empty.
    bool drain(std::optional<PresenceState>& current) {
        std::lock_guard lock(mutex_);
        return drain_locked(current);
    }
    // Waits up to `limit` (forever without one) for a state; false once
    // closed and empty.
    bool wait(std::optional<PresenceState>& current,
              std::optional<std::chrono::milliseconds> limit) {
        std::unique_lock lock(mutex_);
        // The predicate also covers a push or close that came before the wait began, which would
        // otherwise be missed.
        const auto ready = [&] { return closed_ || !items_.empty(); };
        if (limit)
            cv_.wait_for(lock, *limit, ready);
        else
            cv_.wait(lock, ready);
        // After a timeout with nothing queued, `current` keeps its old value and the result is
        // true, so the caller simply tries again.
        return drain_locked(current);
    }

private:
    // The caller holds `mutex_`. Each item overwrites the one before: with A, B and C queued,
    // `current` ends as C and the others are never shown.
    bool drain_locked(std::optional<PresenceState>& current) {
        while (!items_.empty()) {
            current = std::move(items_.front());
            items_.pop_front();
        }
        return !closed_;
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<PresenceState> items_;
    bool closed_ = false;
};

// Counts characters, not bytes: a UTF-8 continuation byte (10xxxxxx) isn't counted, so the cut
// falls before a whole character. With 130 two-byte letters, the 129th starts at byte 256 and the
// first 256 bytes are returned.
std::string cut(std::string_view text) {
    constexpr std::size_t most = 128;
    const std::string valid = utf8_lossy(text);
    std::size_t chars = 0;
    for (std::size_t i = 0; i < valid.size(); ++i)
        if ((static_cast<unsigned char>(valid[i]) & 0xC0) != 0x80 && chars++ == most)
            return valid.substr(0, i);
    return valid;
}

// Splits the limit into seconds and microseconds: 1500 ms becomes 1 s and 500000 µs. A limit of 0
// would mean no timeout at all to the socket.
void set_timeouts(int fd, std::chrono::milliseconds limit) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(limit.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// A connection to a socket whose peer runs as this user; another user's
// socket in a shared folder (/tmp) is passed over.
rt::UniqueFd connect_socket(const std::filesystem::path& path, std::chrono::milliseconds io_limit) {
    const auto& text = path.native();
    sockaddr_un addr{};
    // The path needs room for its closing NUL, so one that exactly fills `sun_path` is refused
    // too.
    if (text.size() >= sizeof addr.sun_path)
        return {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, text.c_str(), text.size() + 1);
    rt::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
        return {};
    // Set before connect, since on Linux the send timeout also bounds a blocking connect.
    set_timeouts(fd.get(), io_limit);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        return {};
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::getuid()) {
        presence_log()->debug("a Discord socket of another user is passed over path={}", text);
        return {};
    }
    return fd;
}

rt::UniqueFd find_discord(const std::vector<std::filesystem::path>& folders,
                          std::chrono::milliseconds io_limit) {
    // The number is the outer loop: discord-ipc-0 is tried in each folder before discord-ipc-1 in
    // any. The first socket that connects and passes the user check wins.
    for (int n = 0; n < 10; ++n)
        for (const auto& folder : folders)
            if (auto fd = connect_socket(folder / ("discord-ipc-" + std::to_string(n)), io_limit))
                return fd;
    return {};
}

// Gives none on success, otherwise the error's text. A send may take only part of the bytes, hence
// the loop.
std::optional<std::string> write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; without it SIGPIPE could end
        // the whole program.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? std::string("the socket closed")
                          : std::error_code(errno, std::generic_category()).message();
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

// Stream reads may come in pieces, so it loops until `size` bytes are in. The socket's timeout
// applies to each recv, not to the whole read, and shows up as an error text.
std::optional<std::string> read_exact(int fd, char* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(fd, into + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return std::string("Discord closed the connection");
        if (n < 0)
            return std::error_code(errno, std::generic_category()).message();
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

// Reads one frame; its content isn't used. A longer one than we read
// would leave the stream out of step, so it ends the connection.
std::optional<std::string> read_frame(int fd) {
    char header[8];
    if (auto e = read_exact(fd, header, sizeof header))
        return e;
    // The length sits in bytes 4 to 7, lowest first, so it is built from byte 7 down: 2C 01 00 00
    // gives 1 * 256 + 44 = 300.
    std::uint32_t length = 0;
    for (int i = 7; i >= 4; --i)
        length = (length << 8) | static_cast<unsigned char>(header[i]);
    // Checked before the allocation below, as the length comes from the peer and could be close to
    // 4 GiB.
    if (length > ipc_max_payload)
        return std::string("a reply is larger than 1 MiB");
    std::string payload(length, '\0');
    return read_exact(fd, payload.data(), payload.size());
}

// The thread's whole life: get a state, connect, show states until something fails, then wait and
// start over. Each wait returns false once the queue is closed, and that is the way out.
void presence_thread(std::shared_ptr<StateQueue> queue, PresenceOptions options) {
    const auto pid = static_cast<std::int64_t>(::getpid());
    std::optional<PresenceState> current;
    for (;;) {
        if (!queue->drain(current))
            return;
        // Without a first state there is nothing to show, so no connection is made yet.
        if (!current) {
            if (!queue->wait(current, options.retry))
                return;
            continue;
        }
        auto fd = find_discord(options.folders, options.io_limit);
        if (!fd) {
            // A new state cuts this wait short, so it brings an immediate new search.
            if (!queue->wait(current, options.retry))
                return;
            continue;
        }
        presence_log()->debug("Discord presence connected");
        std::uint64_t nonce = 1;
        // Reading the reply after each write keeps the two sides in step; unread replies would
        // otherwise pile up in the socket. The nonce starts at 1 again on each connection.
        const auto show = [&]() -> std::optional<std::string> {
            auto frame = encode_ipc_frame(ipc_frame, build_set_activity(*current, nonce++, pid));
            if (auto e = write_all(fd.get(), frame))
                return e;
            return read_frame(fd.get());
        };
        auto failed =
            write_all(fd.get(), encode_ipc_frame(ipc_handshake,
                                                 {{"v", 1}, {"client_id", options.client_id}}));
        if (!failed)
            failed = read_frame(fd.get());
        if (!failed)
            failed = show();
        // While connected, the thread sleeps without a limit until a new state comes. States that
        // arrive during a send are merged, and the newest goes out next.
        while (!failed) {
            if (!queue->wait(current, std::nullopt))
                return;
            failed = show();
        }
        presence_log()->debug("Discord presence ended: {}", *failed);
        // The old socket is let go before the wait, not held through it. `current` stays set, so
        // the next connection shows it without a new push.
        fd.reset();
        if (!queue->wait(current, options.retry))
            return;
    }
}

// The receive yields nothing once the senders are gone; closing the queue then passes that end on
// to the thread.
asio::awaitable<void> forward_presence(rt::Receiver<PresenceState> from,
                                       std::shared_ptr<StateQueue> to) {
    for (;;) {
        auto state = co_await from.receive();
        if (!state)
            break;
        to->push(std::move(*state));
    }
    to->close();
}

} // namespace

// Unset and empty variables are skipped. "/tmp" is added in any case, so the result is never
// empty.
std::vector<std::filesystem::path> presence_folders_from_environment() {
    std::vector<std::filesystem::path> out;
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"})
        if (const char* v = std::getenv(name); v && *v)
            out.emplace_back(v);
    out.emplace_back("/tmp");
    return out;
}

PresenceOptions default_presence_options() {
    PresenceOptions o;
    const char* id = std::getenv("TARNIK_DISCORD_CLIENT_ID");
    // An empty variable counts as unset.
    o.client_id = id && *id ? id : built_in_client_id;
    return o;
}

// A frame is the opcode and the body's length, four bytes each and lowest byte first, then the
// JSON text. A 300-byte body has the length bytes 2C 01 00 00, which `read_frame` decodes the same
// way.
std::string encode_ipc_frame(std::uint32_t opcode, const nlohmann::json& payload) {
    // With `replace`, invalid UTF-8 in a text becomes a replacement character; the default handler
    // would throw on the presence thread.
    const std::string body = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::uint32_t length =
        body.size() > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(body.size());
    std::string out(8, '\0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>((opcode >> (8 * i)) & 0xFF);
        out[static_cast<std::size_t>(4 + i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    return out + body;
}

nlohmann::json build_set_activity(const PresenceState& state, std::uint64_t nonce,
                                  std::int64_t pid) {
    // Stays null for a state that is neither of the two kinds below. In the nested braces, a list
    // made up of pairs with a string first becomes a JSON object; one bare value among them would
    // turn it into an array.
    nlohmann::json activity = nullptr;
    if (const auto* b = std::get_if<PresenceBrowsing>(&state)) {
        const auto text = cut(b->image_text);
        activity = {{"details", cut(b->details)},
                    {"state", cut(b->state)},
                    {"assets",
                     {{"large_image", "tarnik_logo"},
                      {"large_text", text},
                      {"small_image", "tarnik_icon"},
                      {"small_text", text}}}};
    } else if (const auto* p = std::get_if<PresencePlaying>(&state)) {
        activity = {{"details", cut(p->details)},
                    {"state", cut(p->state)},
                    {"timestamps", {{"start", p->start}}},
                    {"assets",
                     {{"large_image", "tarnik_logo"},
                      {"large_text", cut(p->large_text)},
                      {"small_image", "dayz_icon"},
                      {"small_text", cut(p->small_text)}}}};
    }
    return {{"cmd", "SET_ACTIVITY"},
            {"args", {{"pid", pid}, {"activity", std::move(activity)}}},
            {"nonce", std::to_string(nonce)}};
}

// Fills in the folders, starts the thread, then the coroutine that feeds it. The thread is
// detached and never joined, so it owns its options and a share of the queue and refers to nothing
// of the caller's.
rt::Sender<PresenceState> start_discord_presence(rt::Runtime& runtime, PresenceOptions options) {
    if (options.folders.empty())
        options.folders = presence_folders_from_environment();
    auto [tx, rx] = rt::channel<PresenceState>();
    auto queue = std::make_shared<StateQueue>();
    try {
        // `mutable` lets the lambda move its captures on into the thread function.
        std::thread([queue, options = std::move(options)]() mutable {
            presence_thread(std::move(queue), std::move(options));
        }).detach();
    } catch (const std::system_error& e) {
        presence_log()->warn("Discord presence couldn't start: {}", e.what());
        return tx; // nothing receives: the sends are dropped with the receiver
    }
    rt::spawn_detached(runtime.executor(), "forward_presence",
                       forward_presence(std::move(rx), std::move(queue)));
    return tx;
}

} // namespace tarnik::app::discord
