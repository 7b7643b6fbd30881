// A program with the test programs' own home (private_home.cpp), for
// private_home_test.cpp: it prints the folders and session it was given,
// one NAME=value a line, and with `fill OUTSIDE` fills its home as a test might
// (nested folders, a folder without permissions, links to OUTSIDE) and ends a
// forked child through exit(), saying whether its home was still there after.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void probe_write(const std::string& path) {
    std::ofstream(path) << "written by the probe\n";
}

} // namespace

int main(int argc, char** argv) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
                             "DISPLAY", "WAYLAND_DISPLAY", "TARNIK_TEST_PRIVATE_HOME"}) {
        const char* value = std::getenv(name);
        std::printf("%s=%s\n", name, value ? value : "(unset)");
    }
    if (argc != 3 || std::string(argv[1]) != "fill")
        return 0;
    const std::string home = std::getenv("HOME");
    const std::string outside = argv[2];
    const std::string data = std::getenv("XDG_DATA_HOME");
    ::mkdir((data + "/applications").c_str(), 0755);
    probe_write(data + "/applications/tarnik.desktop");
    ::mkdir((home + "/locked").c_str(), 0755);
    probe_write(home + "/locked/inside");
    ::chmod((home + "/locked").c_str(), 0);
    if (::symlink(outside.c_str(), (home + "/outside-folder").c_str()) != 0 ||
        ::symlink((outside + "/kept").c_str(), (home + "/outside-file").c_str()) != 0)
        return 2;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0)
        std::exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::printf("after fork=%s\n", ::access(data.c_str(), F_OK) == 0 ? "kept" : "gone");
    return 0;
}
