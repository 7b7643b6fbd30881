#include "app/src/process/single_instance.hpp"
#include "rt/src/text.hpp"

#include "app/src/view/text_util.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tarnik::app {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

std::optional<sockaddr_un> socket_address(const fs::path& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const auto& s = path.native();
    if (s.size() >= sizeof(addr.sun_path)) // at most 107 bytes of path
        return std::nullopt;
    std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
    return addr;
}

std::optional<ucred> peer_credentials(int fd) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return std::nullopt;
    return cred;
}

bool peer_is_this_user(int fd) {
    const auto cred = peer_credentials(fd);
    return cred && cred->uid == ::geteuid();
}

using Clock = std::chrono::steady_clock;

// Bounds the next connect or send on `fd` by what is left of the
// hand-over's time: none once set, else how the hand-over ends. A limit of
// 0 would mean none, so what is left is rounded up and the end itself
// counts as over.
std::optional<HandOver> limit_to(int fd, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return HandOver::NotTaking;
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(left.count() / 1'000'000);
    tv.tv_usec = static_cast<suseconds_t>(left.count() % 1'000'000);
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv)) != 0)
        return HandOver::NoInstance; // the call would wait without a limit
    return std::nullopt;
}

// None once connected, else how the hand-over ends. A UNIX stream connect
// waits for room in the listener's backlog for as long as the send limit
// allows, and a stopped listener never makes room.
std::optional<HandOver> connect_until(int fd, const sockaddr_un& addr, Clock::time_point deadline) {
    for (;;) {
        if (const auto ended = limit_to(fd, deadline))
            return ended;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0)
            return std::nullopt;
        // EAGAIN: the backlog stayed full for the time given; EINTR leaves
        // the socket unconnected, to try again with what is left.
        if (errno != EAGAIN && errno != EINTR)
            return HandOver::NoInstance;
    }
}

// None once the whole of `data` is written, else how the hand-over ends.
std::optional<HandOver> send_until(int fd, std::string_view data, Clock::time_point deadline) {
    while (!data.empty()) {
        if (const auto ended = limit_to(fd, deadline))
            return ended;
        auto n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return HandOver::NoInstance; // the instance closed it: it ended
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

} // namespace

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

fs::path instance_folder(const fs::path& data_folder) {
    std::error_code ec;
    auto real = fs::weakly_canonical(data_folder, ec);
    if (ec)
        return data_folder;
    return real;
}

std::string single_instance_socket_name(const fs::path& folder) {
    return fmt::format("tarnik4-{:016x}", fnv1a64(folder.native()));
}

fs::path single_instance_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = runtime ? fs::path(runtime) : tmp ? fs::path(tmp) : fs::path("/tmp");
    return base / fmt::format("tarnik-{}", ::geteuid());
}

fs::path single_instance_socket_path(const std::string& name) {
    return single_instance_folder() / (name + ".sock");
}

Result<fs::path, std::string> prepare_single_instance_folder() {
    auto dir = single_instance_folder();
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return err(
            fmt::format("the folder {} couldn't be made: {}", dir.string(), errno_text(errno)));
    // Open without following a link, then judge what was opened.
    rt::UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return err(fmt::format("the folder {} can't be used: {}", dir.string(), errno_text(errno)));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return err(fmt::format("the folder {} can't be read: {}", dir.string(), errno_text(errno)));
    if (st.st_uid != ::geteuid())
        return err(fmt::format("the folder {} belongs to another user", dir.string()));
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0)
        return err(fmt::format("the folder {} is open to other users", dir.string()));
    return dir;
}

HandOver hand_over_link(const std::string& name, const std::optional<StartLink>& link,
                        std::optional<pid_t>* listener) {
    const auto deadline = Clock::now() + handover_limit;
    // The instance answers nothing: a message it drops as too long would
    // pass for one it took.
    const auto message = handover_message(link);
    if (message.size() > max_handover_bytes)
        return HandOver::TooLong;
    auto folder = prepare_single_instance_folder();
    if (!folder)
        return HandOver::NoInstance;
    auto addr = socket_address(*folder / (name + ".sock"));
    if (!addr)
        return HandOver::NoInstance;
    rt::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
        return HandOver::NoInstance;
    if (const auto ended = connect_until(fd.get(), *addr, deadline))
        return *ended;
    // The link goes only to an instance of this same user.
    const auto cred = peer_credentials(fd.get());
    if (!cred || cred->uid != ::geteuid())
        return HandOver::NoInstance;
    if (listener && cred->pid > 0)
        *listener = cred->pid;
    if (const auto ended = send_until(fd.get(), message, deadline))
        return *ended;
    if (::shutdown(fd.get(), SHUT_WR) != 0 && errno != ENOTCONN)
        return HandOver::NoInstance;
    return HandOver::Taken;
}

Result<SingleInstanceListener, std::string> bind_single_instance(const std::string& name) {
    auto folder = prepare_single_instance_folder();
    if (!folder)
        return err(folder.error());
    auto path = *folder / (name + ".sock");
    auto addr = socket_address(path);
    if (!addr)
        return err(fmt::format("the socket path {} is longer than 107 bytes", path.string()));
    // This start holds the data folder's lock: what is at the path is a
    // socket left by an instance that ended, or something put there in its
    // place. unlink removes a link itself and fails on a folder, whose bind
    // then fails below.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(path.c_str());
    rt::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return err(errno_text(errno));
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) != 0)
        return err(fmt::format("{}: {}", path.string(), errno_text(errno)));
    ::chmod(path.c_str(), 0600);
    if (::listen(fd.get(), 16) != 0)
        return err(errno_text(errno));
    SingleInstanceListener bound;
    // Read at once: nothing else binds here while this start holds the lock.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        bound.file = BoundSocketFile{path, st.st_dev, st.st_ino};
    bound.fd = std::move(fd);
    return bound;
}

void remove_single_instance_socket(const BoundSocketFile& file) {
    struct stat st {};
    if (::lstat(file.path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_dev != file.device ||
        st.st_ino != file.inode)
        return;
    if (::unlink(file.path.c_str()) != 0 && errno != ENOENT)
        tarnik::log::get("tarnik::tnk")
            ->warn("the socket {} couldn't be removed: {}", file.path.string(), errno_text(errno));
}

Result<rt::UniqueFd, DataFolderLockError> lock_data_folder(const fs::path& data_folder) {
    const auto path = data_folder / data_folder_lock_name;
    auto cant_write = [](int e) {
        return DataFolderLockError{DataFolderLockError::Kind::CantWrite, errno_text(e)};
    };
    // Not following a link and not waiting on a FIFO planted in its place.
    rt::UniqueFd fd(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (!fd)
        return err(cant_write(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return err(cant_write(errno));
    if (!S_ISREG(st.st_mode))
        return err(
            DataFolderLockError{DataFolderLockError::Kind::CantWrite,
                                std::string(data_folder_lock_name) + " isn't a regular file"});
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return err(DataFolderLockError{DataFolderLockError::Kind::Taken, {}});
        return err(cant_write(errno));
    }
    return fd;
}

std::optional<pid_t> data_folder_lock_holder(const fs::path& data_folder) {
    struct stat st {};
    if (::stat((data_folder / data_folder_lock_name).c_str(), &st) != 0)
        return std::nullopt;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        // "1: FLOCK  ADVISORY  WRITE 4242 fe:01:1234 0 EOF", the device as
        // major:minor in hex; a waiter's line has "->" before its kind and
        // never matches.
        char kind[16] = {};
        long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line.c_str(), "%*d: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &major,
                        &minor, &inode) == 5 &&
            std::strcmp(kind, "FLOCK") == 0 && pid > 0 && ::makedev(major, minor) == st.st_dev &&
            inode == st.st_ino)
            return static_cast<pid_t>(pid);
    }
    return std::nullopt;
}

asio::awaitable<void> link_listener_task(rt::UniqueFd listener, rt::Sender<StartLink> links,
                                         ListenerLimits limits) {
    auto log = tarnik::log::get("tarnik::tnk");
    auto ex = co_await asio::this_coro::executor;
    asio::local::stream_protocol::acceptor acceptor(ex, asio::local::stream_protocol(),
                                                    listener.release());
    for (;;) {
        asio::local::stream_protocol::socket conn(ex);
        auto [aec] = co_await acceptor.async_accept(conn, asio::as_tuple(asio::use_awaitable));
        if (aec == asio::error::operation_aborted)
            co_return; // the program is ending
        if (aec) {
            log->warn("links from later starts can't reach this client: {}", aec.message());
            co_return;
        }
        if (!peer_is_this_user(conn.native_handle())) {
            log->warn("a link from another user was refused");
            continue;
        }
        // Read until the peer closes, within the size and time bounds.
        std::string text;
        bool too_long = false;
        auto read_all = [&]() -> asio::awaitable<boost::system::error_code> {
            char buf[4096];
            for (;;) {
                auto [ec, n] = co_await conn.async_read_some(asio::buffer(buf),
                                                             asio::as_tuple(asio::use_awaitable));
                text.append(buf, n);
                if (text.size() > limits.max_message_bytes) {
                    too_long = true;
                    co_return boost::system::error_code{};
                }
                if (ec == asio::error::eof)
                    co_return boost::system::error_code{};
                if (ec)
                    co_return ec;
            }
        };
        asio::steady_timer timer(ex, limits.per_connection);
        auto reading = read_all();
        auto timed_out = timer.async_wait(asio::use_awaitable);
        auto race = std::move(reading) || std::move(timed_out);
        auto r = co_await std::move(race);
        if (r.index() == 1) {
            log->warn("a later start's link didn't arrive in time");
            continue;
        }
        if (std::get<0>(r) || too_long || !is_valid_utf8(text)) {
            log->warn("a later start's link was unreadable");
            continue;
        }
        // A start whose send ran out of time closes what it wrote so far:
        // the front of a link is another link, or another file's path. A
        // connection closed with nothing written asks to show the window.
        if (!text.empty() && !text.ends_with('\n')) {
            log->warn("a later start's link was cut short, so it is left out");
            continue;
        }
        StartLink link = parse_handed_link(text);
        // The link itself may carry a server password: only its kind is logged.
        log->info("a later start handed over its link kind={}",
                  link.kind == StartLink::Kind::Url    ? "Url"
                  : link.kind == StartLink::Kind::File ? "File"
                                                       : "Show");
        if (!links.send(std::move(link)))
            co_return;
    }
}

} // namespace tarnik::app
