#include "app/src/process/single_instance.hpp"
#include "rt/src/runtime.hpp"
#include "test_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <thread>

namespace tarnik::app {
void PrintTo(HandOver h, std::ostream* os) {
    switch (h) {
    case HandOver::Taken:
        *os << "Taken";
        return;
    case HandOver::NoInstance:
        *os << "NoInstance";
        return;
    case HandOver::NotTaking:
        *os << "NotTaking";
        return;
    case HandOver::TooLong:
        *os << "TooLong";
        return;
    }
}
} // namespace tarnik::app

using namespace tarnik::app;
using tarnik::app::test::ScopedEnv;
using tarnik::app::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs the peer program (a later start) and gives its exit status.
int run_peer(const std::vector<std::string>& args, const fs::path& cwd = fs::current_path()) {
    // Everything the child needs is made before the fork: the test's other
    // threads (a primary's runtime) may hold the allocator's lock at the
    // fork, and a child that allocates then waits on it for ever.
    std::string prog = TARNIK_HANDOVER_PEER;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    argv.push_back(prog.data());
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string dir = cwd.string();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0)
            ::_exit(5);
        ::execv(prog.c_str(), argv.data());
        ::_exit(6);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<StartLink> wait_for_link(tarnik::rt::Receiver<StartLink>& rx,
                                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (auto l = rx.try_receive())
            return l;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

tarnik::rt::UniqueFd connect_to(const fs::path& path) {
    tarnik::rt::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
        return tarnik::rt::UniqueFd();
    return fd;
}

// Connects without waiting until the listener's backlog is full; the
// connections are held, never written. False when something else than a
// full backlog stopped them.
bool fill_backlog(const fs::path& path, std::vector<tarnik::rt::UniqueFd>& held) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    for (int n = 0; n < 256; ++n) {
        tarnik::rt::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            return errno == EAGAIN;
        held.push_back(std::move(fd));
    }
    return false;
}

// A hand-over on a thread of its own, waited for within a safety bound:
// when it hasn't ended by then, `unblock` makes it end, so that a hand-over
// that waits without end fails the test instead of holding it.
// What a slow machine may add to a limit of the hand-over's: a limit that
// slipped further fails.
constexpr std::chrono::milliseconds slow_machine_margin = std::chrono::seconds(3);

HandOver hand_over_within(std::chrono::milliseconds bound, const std::string& name,
                          std::optional<pid_t>& listener, const std::function<void()>& unblock) {
    std::promise<HandOver> done;
    auto ended = done.get_future();
    std::thread t([&] { done.set_value(hand_over_link(name, std::nullopt, &listener)); });
    const bool in_time = ended.wait_for(bound) == std::future_status::ready;
    if (!in_time)
        unblock();
    t.join();
    EXPECT_TRUE(in_time) << "the hand-over didn't end within " << bound.count() << " ms";
    return ended.get();
}

struct Primary {
    tarnik::rt::Runtime rt{2};
    tarnik::rt::Receiver<StartLink> rx;
    explicit Primary(tarnik::rt::UniqueFd listener, ListenerLimits limits = {}) {
        auto [tx, r] = tarnik::rt::channel<StartLink>();
        rx = std::move(r);
        tarnik::rt::spawn_detached(rt.executor(), "link listener",
                                   link_listener_task(std::move(listener), std::move(tx), limits));
    }
};

class SingleInstance : public ::testing::Test {
protected:
    TempDir runtime_dir;
    ScopedEnv env{"XDG_RUNTIME_DIR", runtime_dir.path().string()};
    fs::path data = runtime_dir / "Data Folder";
};

} // namespace

TEST(SingleInstanceName, IsAHashOfTheRealDataFolderWithItsCase) {
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    auto name = single_instance_socket_name("/home/u/.local/share/Tarnik");
    EXPECT_EQ(name, "tarnik4-" + fmt::format("{:016x}", fnv1a64("/home/u/.local/share/Tarnik")));
    EXPECT_NE(name, single_instance_socket_name("/home/u/.local/share/tarnik"))
        << "two folders that differ in case are two stores";
    EXPECT_NE(single_instance_socket_name("/d/\xff"), single_instance_socket_name("/d/\xfe"))
        << "bytes that aren't UTF-8 are hashed as they are";

    TempDir dir;
    fs::create_directories(dir / "Real" / "Data");
    fs::create_directory_symlink(dir / "Real", dir / "alias");
    const auto real = fs::canonical(dir / "Real" / "Data");
    EXPECT_EQ(instance_folder(dir / "alias" / "Data"), real);
    EXPECT_EQ(instance_folder(dir / "alias" / "." / ".." / "alias" / "Data"), real);
    EXPECT_EQ(instance_folder(dir / "alias" / "Data" / "new"), real / "new")
        << "a folder still to be made keeps its name";
}

TEST_F(SingleInstance, TheSocketFolderIsPrivateToThisUser) {
    auto dir = prepare_single_instance_folder();
    ASSERT_TRUE(dir) << dir.error();
    EXPECT_EQ(dir->parent_path(), runtime_dir.path());
    struct stat st {};
    ASSERT_EQ(::stat(dir->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod(dir->c_str(), 0777);
    ASSERT_TRUE(prepare_single_instance_folder());
    ::stat(dir->c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "an open folder of ours is closed again";

    fs::remove(*dir);
    fs::create_directory(runtime_dir / "elsewhere");
    fs::create_directory_symlink(runtime_dir / "elsewhere", *dir);
    EXPECT_FALSE(prepare_single_instance_folder()) << "a link in its place is not followed";
    EXPECT_FALSE(bind_single_instance("tarnik4-0000000000000000"));
    EXPECT_EQ(hand_over_link("tarnik4-0000000000000000", std::nullopt), HandOver::NoInstance);
}

TEST_F(SingleInstance, LaterStartsHandTheirLinksToThePrimaryInAnotherProcess) {
    fs::create_directories(data);
    auto name = single_instance_socket_name(instance_folder(data));
    EXPECT_EQ(run_peer({data.string(), "tnk://server?ip=1.2.3.4"}), 3) << "no primary yet";
    auto listener = bind_single_instance(name);
    ASSERT_TRUE(listener) << listener.error();
    Primary primary(std::move(listener->fd));

    EXPECT_EQ(run_peer({data.string(), "--tray", "tnk://server?ip=1.2.3.4"}), 0);
    EXPECT_EQ(wait_for_link(primary.rx), StartLink::make_url("tnk://server?ip=1.2.3.4"));

    EXPECT_EQ(run_peer({data.string()}), 0) << "a start without a link still reaches it";
    EXPECT_EQ(wait_for_link(primary.rx), StartLink::show());

    TempDir cwd;
    tarnik::app::test::write_file(cwd / "my server.tnk", "{}");
    EXPECT_EQ(run_peer({data.string(), "my server.tnk"}, cwd.path()), 0);
    EXPECT_EQ(wait_for_link(primary.rx), StartLink::make_file(cwd / "my server.tnk"));

    // Another data folder is another instance, and so is one whose name
    // differs only in case; the same folder reached through a link is not.
    EXPECT_EQ(run_peer({(runtime_dir / "other").string(), "tnk://x.y"}), 3);
    std::string upper = data.string();
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(run_peer({upper, "tnk://x.y"}), 3);
    fs::create_directory_symlink(runtime_dir.path(), cwd / "alias");
    EXPECT_EQ(run_peer({(cwd / "alias" / "Data Folder").string(), "tnk://x.y"}), 0);
    EXPECT_EQ(wait_for_link(primary.rx), StartLink::make_url("tnk://x.y"));

    // A link longer than the primary takes is not sent, and the later start
    // learns it; one as long as it takes arrives.
    const std::string longest = "tnk://" + std::string(max_handover_bytes - 7, 'a');
    EXPECT_EQ(run_peer({data.string(), longest + "a"}), 4);
    EXPECT_EQ(run_peer({data.string(), "tnk://" + std::string(120'000, 'a')}), 4);
    EXPECT_EQ(run_peer({data.string(), longest}), 0);
    EXPECT_EQ(wait_for_link(primary.rx), StartLink::make_url(longest));
    EXPECT_FALSE(wait_for_link(primary.rx, std::chrono::milliseconds(100)));
}

TEST_F(SingleInstance, AStaleSocketIsReplacedButNothingElseIsRemoved) {
    auto name = single_instance_socket_name(instance_folder(data));
    auto path = single_instance_socket_path(name);
    {
        auto crashed = bind_single_instance(name); // a primary that died
        ASSERT_TRUE(crashed);
    }
    ASSERT_TRUE(fs::is_socket(path));
    EXPECT_EQ(hand_over_link(name, std::nullopt), HandOver::NoInstance)
        << "the connection is refused";
    auto again = bind_single_instance(name);
    ASSERT_TRUE(again) << again.error();
    again->fd.reset();

    // A link or a file put in the socket's place gives way (the start that
    // binds holds the data folder's lock); what a link points to stays.
    again->fd.reset();
    fs::remove(path);
    tarnik::app::test::write_file(runtime_dir / "precious", "keep me");
    fs::create_symlink(runtime_dir / "precious", path);
    auto over_link = bind_single_instance(name);
    ASSERT_TRUE(over_link) << over_link.error();
    EXPECT_TRUE(fs::is_socket(fs::symlink_status(path)));
    EXPECT_EQ(tarnik::app::test::read_file(runtime_dir / "precious"), "keep me");
    over_link->fd.reset();
    fs::remove(path);
    tarnik::app::test::write_file(path, "planted");
    auto over_file = bind_single_instance(name);
    ASSERT_TRUE(over_file) << over_file.error();
    EXPECT_TRUE(fs::is_socket(fs::symlink_status(path)));
}

// An instance that ends removes its own socket file and nothing else: not
// a later instance's socket at the path, nor a file put in its place.
TEST_F(SingleInstance, AnEndingInstanceRemovesOnlyTheSocketItBound) {
    auto name = single_instance_socket_name(instance_folder(data));
    auto path = single_instance_socket_path(name);
    {
        auto bound = bind_single_instance(name);
        ASSERT_TRUE(bound) << bound.error();
        ASSERT_TRUE(bound->file);
        EXPECT_EQ(bound->file->path, path);
        remove_single_instance_socket(*bound->file);
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        EXPECT_EQ(hand_over_link(name, std::nullopt), HandOver::NoInstance);
    }

    auto first = bind_single_instance(name);
    ASSERT_TRUE(first && first->file);
    fs::remove(path);
    auto later = bind_single_instance(name);
    ASSERT_TRUE(later && later->file);
    remove_single_instance_socket(*first->file);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << "the later instance's socket stays";
    EXPECT_EQ(st.st_ino, later->file->inode);

    fs::remove(path);
    tarnik::app::test::write_file(path, "planted");
    remove_single_instance_socket(*later->file);
    EXPECT_EQ(tarnik::app::test::read_file(path), "planted");
}

// The store's guard: one holder at a time, across processes, released when
// the holder ends; a lock file that is no regular file, or a folder that
// can't be written, is refused with its cause.
TEST_F(SingleInstance, TheDataFolderLockHasOneHolder) {
    fs::create_directories(data);
    auto first = lock_data_folder(data);
    ASSERT_TRUE(first);
    auto second = lock_data_folder(data);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, DataFolderLockError::Kind::Taken);

    pid_t child = ::fork();
    if (child == 0)
        ::_exit(lock_data_folder(data) ? 0 : 4);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 4) << "another process is refused too";

    first->reset();
    EXPECT_TRUE(lock_data_folder(data)) << "free again once the holder ends";

    struct Case {
        std::string name;
        std::function<void(const fs::path&)> plant;
        std::string cause;
    } cases[] = {
        {"fifo", [](const fs::path& d) { ::mkfifo((d / "client.lock").c_str(), 0600); },
         "client.lock isn't a regular file"},
        {"link", [](const fs::path& d) { fs::create_symlink(d / "elsewhere", d / "client.lock"); },
         "Too many levels of symbolic links"},
        {"folder", [](const fs::path& d) { fs::create_directory(d / "client.lock"); },
         "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = runtime_dir / c.name;
        fs::create_directories(folder);
        c.plant(folder);
        auto r = lock_data_folder(folder);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, DataFolderLockError::Kind::CantWrite);
        EXPECT_EQ(r.error().cause, c.cause);
    }
    EXPECT_FALSE(fs::exists(runtime_dir / "link" / "elsewhere"));
}

TEST_F(SingleInstance, AReadOnlyDataFolderCantBeLocked) {
    fs::create_directories(data);
    ::chmod(data.c_str(), 0555);
    // Root writes anywhere: the check runs as another user then.
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(7);
        auto r = lock_data_folder(data);
        std::string said = r ? "locked" : r.error().cause;
        [[maybe_unused]] auto n = ::write(pipe_fds[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    char buf[256];
    const auto n = ::read(pipe_fds[0], buf, sizeof buf);
    ::close(pipe_fds[0]);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "Permission denied");
    ::chmod(data.c_str(), 0755);
}

TEST_F(SingleInstance, IdleOversizedGarbledOrCutOffPeersCannotBlockTheHandover) {
    auto name = single_instance_socket_name(instance_folder(data));
    auto listener = bind_single_instance(name);
    ASSERT_TRUE(listener);
    Primary primary(std::move(listener->fd), ListenerLimits{1024, std::chrono::milliseconds(200)});
    auto path = single_instance_socket_path(name);

    tarnik::rt::UniqueFd idle = connect_to(path); // connects and never writes or closes
    ASSERT_TRUE(idle);
    tarnik::rt::UniqueFd big = connect_to(path);
    std::string junk(4096, 'a');
    ::send(big.get(), junk.data(), junk.size(), MSG_NOSIGNAL);
    big.reset();
    tarnik::rt::UniqueFd garbled = connect_to(path);
    ::send(garbled.get(), "tnk://\xff\xfe\n", 9, MSG_NOSIGNAL);
    garbled.reset();
    // Cut off before its end, as a start whose send ran out of time leaves
    // it: the front of a link is another link.
    tarnik::rt::UniqueFd cut = connect_to(path);
    ::send(cut.get(), "tnk://cut", 9, MSG_NOSIGNAL);
    cut.reset();

    EXPECT_EQ(run_peer({data.string(), "tnk://after"}), 0);
    EXPECT_EQ(wait_for_link(primary.rx), StartLink::make_url("tnk://after"))
        << "only the well-formed link arrives";
    EXPECT_FALSE(wait_for_link(primary.rx, std::chrono::milliseconds(100)));
}

// A stopped or hung instance accepts nothing: a connection its backlog
// holds is taken (it is read once the instance goes on), and the one past a
// full backlog is given up within the hand-over's limit as NotTaking,
// never as NoInstance, which would send a start to take a lock held for
// ever.
TEST_F(SingleInstance, AnInstanceThatAcceptsNothingIsGivenUpWithinTheLimit) {
    auto name = single_instance_socket_name(instance_folder(data));
    auto path = single_instance_socket_path(name);
    auto bound = bind_single_instance(name);
    ASSERT_TRUE(bound) << bound.error();
    ASSERT_EQ(::listen(bound->fd.get(), 1), 0) << "a small backlog, filled sooner";

    std::optional<pid_t> listener;
    EXPECT_EQ(hand_over_link(name, StartLink::make_url("tnk://queued"), &listener),
              HandOver::Taken);
    EXPECT_EQ(listener, ::getpid()) << "the listening process, from the peer's credentials";
    std::vector<tarnik::rt::UniqueFd> held;
    ASSERT_TRUE(fill_backlog(path, held));

    listener.reset();
    const auto over = hand_over_within(handover_limit + slow_machine_margin, name, listener,
                                       [&] { bound->fd.reset(); });
    EXPECT_EQ(over, HandOver::NotTaking);
    EXPECT_FALSE(listener) << "no connection was made";
    ASSERT_TRUE(bound->fd);

    // Going on, the instance reads what its backlog held first.
    held.clear();
    Primary primary(std::move(bound->fd),
                    ListenerLimits{max_handover_bytes, std::chrono::milliseconds(200)});
    EXPECT_EQ(wait_for_link(primary.rx), StartLink::make_url("tnk://queued"));
}

// The holder of the data folder's lock is found by the lock file's device
// and inode, not by any lock of the same kind.
TEST_F(SingleInstance, TheLockHolderIsTheProcessThatLockedTheFolder) {
    fs::create_directories(data);
    EXPECT_EQ(data_folder_lock_holder(data), std::nullopt) << "no lock file yet";
    tarnik::app::test::write_file(data / "other", "");
    tarnik::rt::UniqueFd other(::open((data / "other").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.get(), LOCK_EX), 0) << "another file's lock, of this process";

    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    if (child == 0) {
        // Holds the lock until the test closes its end of `release`.
        ::close(release[1]);
        auto lock = lock_data_folder(data);
        char c = lock ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1 || ::read(release[0], &c, 1) < 0)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char c = 0;
    const auto n = ::read(ready[0], &c, 1);
    ::close(ready[0]);
    if (n == 1 && c == 'y')
        EXPECT_EQ(data_folder_lock_holder(data), child);
    else
        ADD_FAILURE() << "the child couldn't lock the folder";
    ::close(release[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(data_folder_lock_holder(data), std::nullopt) << "free once its holder ended";
}

TEST_F(SingleInstance, PeersOfAnotherUserAreRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // A listener reachable by everyone, so that only the credential check stands.
    TempDir open_dir;
    ::chmod(open_dir.path().c_str(), 0777);
    auto path = open_dir / "s.sock";
    tarnik::rt::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::chmod(path.c_str(), 0777);
    ASSERT_EQ(::listen(fd.get(), 4), 0);
    Primary primary(std::move(fd));

    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(7);
        tarnik::rt::UniqueFd c = connect_to(path);
        if (!c)
            ::_exit(8);
        ::send(c.get(), "tnk://intruder\n", 15, MSG_NOSIGNAL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    tarnik::rt::UniqueFd own = connect_to(path);
    ::send(own.get(), "tnk://own\n", 10, MSG_NOSIGNAL);
    own.reset();
    EXPECT_EQ(wait_for_link(primary.rx), StartLink::make_url("tnk://own"));
    EXPECT_FALSE(wait_for_link(primary.rx, std::chrono::milliseconds(100)));
}
