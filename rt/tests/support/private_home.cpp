// Every test program runs in a home of its own. Before anything else of the
// program runs (any test, any static object that reads the environment),
// HOME and the XDG folders a program writes to (XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME) are pointed into a fresh
// folder under TMPDIR (or /tmp), which is removed when the program ends.
// What a test, or a program it starts, writes to "the user's" files (a
// desktop entry, an icon, the desktop's MIME cache, Qt's own settings) then
// lands there and not in the home of whoever runs the tests. The runner's
// desktop session is left behind too: its session bus would lead a program
// to the runner's keyring, tray and notifications, and its display (through
// D-Bus's autolaunch on it, too) to their screen. XDG_RUNTIME_DIR is a
// folder of the home, DBUS_SESSION_BUS_ADDRESS names a socket there that
// nothing serves, and DISPLAY and WAYLAND_DISPLAY go: a test that wants a
// bus or a display starts its own and names it. The places that are the
// system's (XDG_DATA_DIRS, XDG_CONFIG_DIRS) stay as they are.
//
// TARNIK_TEST_PRIVATE_HOME says that HOME is the test's own already, and
// then nothing is changed: db/tests/with_keyring.sh sets it, as its keyring
// keeps its files under the home it made. It is set here too, so that a
// test program that a test starts again (a death test, the start-up tests
// run as the client) keeps the home its parent gave it.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kPrivateHomeMarker = "TARNIK_TEST_PRIVATE_HOME";

// Each folder where a home of the usual layout has it.
struct PrivateHomeFolder {
    const char* variable;
    const char* relative;
};
constexpr PrivateHomeFolder kPrivateHomeFolders[] = {
    {"XDG_CONFIG_HOME", ".config"},
    {"XDG_DATA_HOME", ".local/share"},
    {"XDG_CACHE_HOME", ".cache"},
    {"XDG_STATE_HOME", ".local/state"},
};

// The tests never run in the runner's home: without one of their own they
// don't run at all.
[[noreturn]] void private_home_fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "test program: can't make its own home: %s %s: %s\n", what, path.c_str(),
                 std::strerror(errno));
    std::_Exit(70);
}

void private_home_set(const char* variable, const std::string& value) {
    if (::setenv(variable, value.c_str(), 1) != 0)
        private_home_fail("setenv", variable);
}

// `relative`'s folders below `root`, one name at a time.
void private_home_make(const std::string& root, const std::string& relative) {
    for (std::size_t end = 0; end != std::string::npos;) {
        end = relative.find('/', end + 1);
        const std::string folder = root + "/" + relative.substr(0, end);
        if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            private_home_fail("mkdir", folder);
    }
}

// Opens the folder `name` in `parent` for listing and deleting inside it,
// never through a link: a link at that name fails the open. The folder's
// owner gets every permission on it first (through a descriptor of the
// folder itself), for a test that took them away.
int private_home_open(int parent, const char* name) {
    const int place = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (place < 0)
        return -1;
    const std::string self = "/proc/self/fd/" + std::to_string(place);
    (void)::chmod(self.c_str(), S_IRWXU);
    const int folder = ::openat(place, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(place);
    return folder;
}

// Deletes what lies in the folder open as `folder`, and closes it. Each name
// is reached from its parent's descriptor; a link is deleted as a name and
// never entered, so a link in the home to the runner's own files (or one put
// there during the walk) can't lead the deletion out of the home.
void private_home_empty(int folder) {
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return;
    }
    // Names deleted during a listing may hide others from it: listed again
    // until a pass deletes nothing.
    for (bool deleted = true; deleted;) {
        deleted = false;
        ::rewinddir(listing);
        while (const dirent* entry = ::readdir(listing)) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            if (::unlinkat(folder, name, 0) == 0) {
                deleted = true;
                continue;
            }
            if (errno != EISDIR)
                continue;
            if (const int inner = private_home_open(folder, name); inner >= 0)
                private_home_empty(inner);
            if (::unlinkat(folder, name, AT_REMOVEDIR) == 0)
                deleted = true;
        }
    }
    ::closedir(listing);
}

class PrivateHome {
public:
    PrivateHome() {
        if (std::getenv(kPrivateHomeMarker))
            return;
        const char* temp = std::getenv("TMPDIR");
        std::string made = std::string(temp && *temp ? temp : "/tmp") + "/tarnik-test-home.XXXXXX";
        if (!::mkdtemp(made.data()))
            private_home_fail("mkdtemp", made);
        root_ = made;
        maker_ = ::getpid();
        private_home_set("HOME", root_);
        for (const auto& f : kPrivateHomeFolders) {
            private_home_make(root_, f.relative);
            private_home_set(f.variable, root_ + "/" + f.relative);
        }
        const std::string runtime = root_ + "/runtime";
        private_home_make(root_, "runtime");
        private_home_set("XDG_RUNTIME_DIR", runtime);
        private_home_set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/no-session-bus");
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY"})
            if (::unsetenv(display) != 0)
                private_home_fail("unsetenv", display);
        private_home_set(kPrivateHomeMarker, "1");
    }

    // Only by the process that made it: a child forked from it (a death test,
    // a start that failed before its exec) that ends through exit() leaves
    // the folder to its parent.
    ~PrivateHome() {
        if (root_.empty() || ::getpid() != maker_)
            return;
        if (const int folder = private_home_open(AT_FDCWD, root_.c_str()); folder >= 0)
            private_home_empty(folder);
        ::rmdir(root_.c_str());
    }

    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    std::string root_;
    pid_t maker_ = 0;
};

// Made before the program's other static objects (which are made at the
// default priority) and so ended after them.
[[gnu::init_priority(101)]] PrivateHome private_home;

} // namespace
