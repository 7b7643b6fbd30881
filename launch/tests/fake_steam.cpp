// A stand-in for the Steam client and for DayZ, for the hand-off tests.
//
// Started as "steam" or "flatpak" (a link of that name first on PATH), it
// writes what it was started with (arguments, environment, working folder,
// open descriptors) to $TARNIK_FAKE_RECORD/<name>.json, then, when
// $TARNIK_FAKE_PROC is set, starts the game: itself as "DayZ_x64.exe" with
// the arguments after "--", and ends.
//
// Started as "DayZ_x64.exe", it enters itself in the fake process folder
// $TARNIK_FAKE_PROC, writes a report into the folder of its -profiles=Z:\…
// argument, waits until the test closes the FIFO $TARNIK_FAKE_DAYZ_HOLD
// (when set), writes a crash dump when $TARNIK_FAKE_DAYZ_DUMP is 1, leaves
// the process folder and ends with $TARNIK_FAKE_DAYZ_CODE.

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

void write_whole(const fs::path& path, const std::string& bytes) {
    auto partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << bytes;
    }
    fs::rename(partial, path);
}

nlohmann::json open_descriptors() {
    nlohmann::json fds = nlohmann::json::object();
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return fds;
    const int own = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || std::stoi(name) == own)
            continue;
        std::error_code ec;
        auto target = fs::read_symlink(fs::path("/proc/self/fd") / name, ec);
        fds[name] = ec ? std::string("?") : target.string();
    }
    ::closedir(dir);
    return fds;
}

int play_steam(const std::string& name, int argc, char** argv) {
    nlohmann::json record;
    record["pid"] = ::getpid();
    record["argv"] = std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    record["env"] = env;
    record["cwd"] = fs::current_path().string();
    record["fds"] = open_descriptors();
    write_whole(fs::path(env_or("TARNIK_FAKE_RECORD", ".")) / (name + ".json"), record.dump());

    if (std::getenv("TARNIK_FAKE_PROC")) {
        std::vector<std::string> game{"DayZ_x64.exe"};
        bool after = false;
        for (int i = 1; i < argc; ++i) {
            if (after)
                game.emplace_back(argv[i]);
            after = after || std::string(argv[i]) == "--";
        }
        auto program = fs::path(env_or("TARNIK_FAKE_BIN", ".")) / "DayZ_x64.exe";
        if (::fork() == 0) {
            ::setsid();
            std::vector<char*> args;
            for (auto& a : game)
                args.push_back(a.data());
            args.push_back(nullptr);
            ::execv(program.c_str(), args.data());
            ::_exit(127);
        }
    }
    return std::atoi(env_or("TARNIK_FAKE_STEAM_CODE", "0").c_str());
}

fs::path local_profiles(int argc, char** argv) {
    const std::string prefix = "-profiles=Z:";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind(prefix, 0) == 0) {
            auto path = a.substr(prefix.size());
            for (char& c : path)
                if (c == '\\')
                    c = '/';
            return path;
        }
    }
    return {};
}

int play_dayz(int argc, char** argv) {
    const fs::path proc = env_or("TARNIK_FAKE_PROC", "");
    const auto pid = std::to_string(::getpid());
    std::string cmdline;
    for (int i = 0; i < argc; ++i) {
        cmdline += i == 0 ? "Z:\\games\\DayZ\\DayZ_x64.exe" : argv[i];
        cmdline.push_back('\0');
    }
    auto entry = proc / pid;
    auto building = proc / ("." + pid);
    fs::create_directories(building);
    write_whole(building / "comm", "DayZ_x64.exe\n");
    write_whole(building / "cmdline", cmdline);
    fs::rename(building, entry);

    auto profiles = local_profiles(argc, argv);
    if (!profiles.empty())
        write_whole(profiles / ("DayZ_x64_" + pid + ".RPT"), "a report\n");

    if (const char* hold = std::getenv("TARNIK_FAKE_DAYZ_HOLD")) {
        int fd = ::open(hold, O_RDONLY | O_CLOEXEC);
        char buf[64];
        while (fd >= 0 && ::read(fd, buf, sizeof buf) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }
    if (env_or("TARNIK_FAKE_DAYZ_DUMP", "0") == "1" && !profiles.empty())
        write_whole(profiles / ("crash_" + pid + ".mdmp"), "a dump\n");
    fs::remove_all(entry);
    return std::atoi(env_or("TARNIK_FAKE_DAYZ_CODE", "0").c_str());
}

} // namespace

int main(int argc, char** argv) {
    const std::string name = fs::path(argv[0]).filename().string();
    if (name == "DayZ_x64.exe")
        return play_dayz(argc, argv);
    return play_steam(name, argc, argv);
}
