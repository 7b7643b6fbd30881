// Writes a Tarnik 3 installation under a folder, to show the takeover
// without any outside service:
//
//   tarnik_takeover_demo DIR
//   HOME=DIR XDG_DATA_HOME= XDG_STATE_HOME= XDG_CACHE_HOME= XDG_CONFIG_HOME= scripts/run
//
// DIR then holds Tarnik 3's launcher script and Wine prefix with a small
// database of servers, groups, mods, names, profiles and settings.

#include "db/tests/takeover_fixture.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path home = std::filesystem::absolute(argv[1]);
        if (std::filesystem::exists(home / ".local/share/tarnik")) {
            std::fprintf(stderr, "%s already holds a Tarnik installation\n", home.c_str());
            return 1;
        }
        const auto install = tarnik::db::testing::make_old_install(home);
        auto opened =
            tarnik::db::Connection::open(install.database.string(), tarnik::db::kOpenReadWrite);
        if (!opened) {
            std::fprintf(stderr, "%s\n", opened.error().display().c_str());
            return 1;
        }
        tarnik::db::testing::fill_demo_data(*opened, install.user);
        // The XDG folders, when the desktop sets them, would lead the
        // program to the user's own data folder: emptied, they don't count.
        std::printf("Tarnik 3's data is in %s\n"
                    "start Tarnik on it with:\n"
                    "  HOME=%s XDG_DATA_HOME= XDG_STATE_HOME= XDG_CACHE_HOME= "
                    "XDG_CONFIG_HOME= scripts/run\n"
                    "(a desktop keyring, if there is one, is given the demo server's "
                    "password)\n",
                    install.database.c_str(), home.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the demo couldn't be written: %s\n", e.what());
        return 1;
    }
    return 0;
}
