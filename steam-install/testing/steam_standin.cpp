// A stand-in for the programs Tarnik starts to reach Steam: "steam",
// "flatpak" and "xdg-open" (copies of this program under those names), and
// Steam's client inside a fake Steam folder.
//
// As a program found on PATH, with TARNIK_STANDIN_RECORD set, it writes what
// it was given to <record>/<name>: its arguments, environment, open
// descriptors, parent and session, one per line with a prefix. With
// TARNIK_STANDIN_CLIENT it then starts that client, as Steam's bootstrap
// does, and ends; with TARNIK_STANDIN_EXIT it ends with that status.
//
// "steam -shutdown" with TARNIK_STANDIN_CLIENT writes <root>/stop instead,
// which ends the running client, as Steam closes when asked; a later
// "steam" takes the stop away before it starts the client again.
//
// As the client (started under the path TARNIK_STANDIN_CLIENT names, which
// lies in <root>/ubuntu12_32/), it writes <TARNIK_STANDIN_HOME>/.steam/
// steam.pid and its start line in <root>/logs/connection_log.txt, waits for
// <root>/go, writes the sign-in lines, then waits for <root>/stop. It signs
// in as the account registry.vdf's AutoLoginUser names in
// <root>/config/loginusers.vdf, else as [U:1:12345]. It never runs longer
// than two minutes.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string base_name(const std::string& p) {
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string parent(const std::string& p) {
    auto slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

bool exists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

void record(const std::string& folder, int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i)
        text += "arg " + std::string(argv[i]) + "\n";
    for (char** e = environ; *e; ++e)
        text += "env " + std::string(*e) + "\n";
    if (DIR* d = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(d);
        while (const dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || std::atoi(name.c_str()) == own)
                continue;
            text += "fd " + name + "\n";
        }
        ::closedir(d);
    }
    text += "ppid " + std::to_string(::getppid()) + "\n";
    text += "sid " + std::to_string(::getsid(0)) + "\n";
    // Written whole and renamed, so a reader never sees half a record.
    const std::string path = folder + "/" + base_name(argv[0]);
    {
        std::ofstream out(path + ".part");
        out << text;
    }
    std::rename((path + ".part").c_str(), path.c_str());
}

std::string stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "[%Y-%m-%d %H:%M:%S]", &local);
    return buf;
}

void append(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::app);
    out << text;
    out.flush();
}

// Waits for a file, for at most the time left of two minutes.
bool wait_for(const std::string& path, std::chrono::steady_clock::time_point end) {
    while (!exists(path)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The quoted words of a VDF text, in order.
std::vector<std::string> quoted_words(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = text.find('"'); at != std::string::npos;) {
        const auto end = text.find('"', at + 1);
        if (end == std::string::npos)
            break;
        out.push_back(text.substr(at + 1, end - at - 1));
        at = text.find('"', end + 1);
    }
    return out;
}

// The account number (the N of [U:1:N]) Steam signs in as: the one of the
// login name registry.vdf's AutoLoginUser gives, as loginusers.vdf lists it.
std::string signed_in_account(const std::string& root, const std::string& home) {
    const auto registry = quoted_words(read_all(home + "/.steam/registry.vdf"));
    std::string login;
    for (std::size_t i = 0; i + 1 < registry.size(); ++i)
        if (registry[i] == "AutoLoginUser")
            login = registry[i + 1];
    const auto users = quoted_words(read_all(root + "/config/loginusers.vdf"));
    std::string id;
    for (std::size_t i = 0; i + 1 < users.size(); ++i) {
        if (users[i].size() == 17 && users[i].find_first_not_of("0123456789") == std::string::npos)
            id = users[i];
        else if (users[i] == "AccountName" && users[i + 1] == login && !login.empty() &&
                 !id.empty())
            return std::to_string(std::stoull(id) - 76561197960265728ull);
    }
    return "12345";
}

int run_client(const std::string& self) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    const std::string root = parent(parent(self));
    const std::string home = env("TARNIK_STANDIN_HOME");
    ::mkdir((home + "/.steam").c_str(), 0755);
    {
        std::ofstream pid(home + "/.steam/steam.pid");
        pid << ::getpid() << "\n";
    }
    ::mkdir((root + "/logs").c_str(), 0755);
    const std::string connection = root + "/logs/connection_log.txt";
    append(connection, stamp() + " Client version: 1700000000 (stand-in)\n");
    if (!wait_for(root + "/go", end))
        return 1;
    // One write, so the watcher never sees the call without its answer.
    append(connection, stamp() + " [0,0] LogOn() called\n" + stamp() +
                           " [Logged On, 1,0] RecvMsgClientLogOnResponse() : processing complete "
                           "[U:1:" +
                           signed_in_account(root, home) + "]\n");
    // Made whole and renamed: a reader never finds it empty.
    const std::string login = root + "/logs/steamui_login.txt";
    append(login + ".part", stamp() + " SetLoginState: Success - OK\n");
    std::rename((login + ".part").c_str(), login.c_str());
    wait_for(root + "/stop", end);
    append(connection, stamp() + " Log session ended\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string self = argv[0];
    const std::string client = env("TARNIK_STANDIN_CLIENT");
    if (!client.empty() && self == client)
        return run_client(self);

    if (const auto folder = env("TARNIK_STANDIN_RECORD"); !folder.empty())
        record(folder, argc, argv);
    if (!client.empty() && base_name(self) == "steam") {
        const std::string root = parent(parent(client));
        if (argc > 1 && std::string(argv[1]) == "-shutdown") {
            std::ofstream(root + "/stop").flush();
            return 0;
        }
        std::remove((root + "/stop").c_str());
        if (::fork() == 0) {
            ::execl(client.c_str(), client.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    if (const auto code = env("TARNIK_STANDIN_EXIT"); !code.empty())
        return std::atoi(code.c_str());
    return 0;
}
