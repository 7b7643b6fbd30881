/*
 * Runs clean_up_previous_version against a throwaway home folder and checks what is left on disk
 * and what was logged. The fixture plants a Wine prefix holding a database, two profiles and a
 * theme, with an empty data folder as the target. Tests then alter that tree, make the call and
 * compare. Together they pin an order: folders beside the database move to the data folder first,
 * and the prefix and desktop entries go after that. A clash, a failed move, a missing database or
 * a file in use leaves the prefix in place.
 */
#include "app/src/files/previous_cleanup.hpp"
#include "log_capture.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

using namespace tarnik::app;
using tarnik::app::test::LogCapture;
using tarnik::app::test::read_file;
using tarnik::app::test::ScopedEnv;
using tarnik::app::test::TempDir;
using tarnik::app::test::write_file;
namespace fs = std::filesystem;

namespace {

// Member order matters: the environment variables and paths are built from t, so t has to be
// declared first. HOME and the folders under test all lie inside it, which keeps the deletions
// away from the real home.
class Tarnik3 : public ::testing::Test {
protected:
    TempDir t;
    ScopedEnv home{"HOME", (t / "home").string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (t / "home/.config").string()};
    ScopedEnv path{"PATH", (t / "bin").string()}; // no desktop tools: they only warn
    fs::path prefix = t / "home/.wine-tarnik";
    fs::path old = prefix / "drive_c/users/u/AppData/Roaming/Tarnik";
    fs::path data = t / "home/.local/share/tarnik";
    fs::path share = t / "home/.local/share";
    // Database and prefix are both optional, and a third flag, left out here, says that a file in
    // use lies in the prefix.
    PreviousVersionLocation where{old / "client.db", prefix};

    void SetUp() override {
        write_file(old / "client.db", "tarnik 3");
        write_file(old / "Profiles/a/p.txt", "profile a");
        write_file(old / "Profiles/b/p.txt", "profile b");
        write_file(old / "themes/dark.json", "{}");
        // The target exists but is empty, so nothing clashes unless a test plants it.
        fs::create_directories(data);
    }
};

} // namespace

TEST_F(Tarnik3, FoldersMoveInThePrefixAndDesktopFilesGo) {
    write_file(share / "tarnik/tarnik", "#!/bin/sh");
    write_file(share / "applications/tarnik-client.desktop", "[Desktop Entry]");
    write_file(t / "home/Desktop/tarnik-client.desktop", "[Desktop Entry]");
    write_file(share / "icons/hicolor/256x256/apps/tarnik-client.png", "png");
    auto wine = share / "applications/wine/Programs";
    // The prefix is written in quotes here and bare in the next entry; both spellings have to be
    // recognised.
    write_file(wine / "Tarnik.desktop", "Exec=env WINEPREFIX=\"" + prefix.string() + "\" wine x\n");
    write_file(wine / "Plain.desktop", "Exec=env WINEPREFIX=" + prefix.string() + " wine x\n");
    write_file(share / "applications/wine-extension-tnk.desktop",
               "Exec=env WINEPREFIX=" + prefix.string() + "\n");
    write_file(share / "mime/packages/x-wine-extension-tnk.xml", "<xml/>");
    // This prefix merely starts with the one being removed and goes on with "-other". A plain
    // search for the path would match it and delete another program's entry.
    write_file(wine / "Other.desktop",
               "Exec=env WINEPREFIX=\"" + prefix.string() + "-other\" wine\n");
    // Icons are matched by name: 1A2B_Tarnik and 1a2b_Tarnik go, whatever the case of the four
    // leading characters. A small t in tarnik or three leading characters (1a2) means the icon
    // stays.
    write_file(share / "icons/hicolor/32x32/apps/1A2B_Tarnik.0.PNG", "png");
    write_file(share / "icons/hicolor/48x48/apps/1a2b_Tarnik.png", "png");
    write_file(share / "icons/hicolor/48x48/apps/1a2b_tarnik.png", "png");
    write_file(share / "icons/hicolor/48x48/apps/1a2_Tarnik.png", "png");

    LogCapture log;
    clean_up_previous_version(data, where);
    // The profile lay inside the prefix, so finding it here with the prefix gone shows that the
    // move came before the deletion.
    EXPECT_EQ(read_file(data / "Profiles/a/p.txt"), "profile a");
    EXPECT_TRUE(fs::exists(data / "themes/dark.json"));
    EXPECT_FALSE(fs::exists(prefix));
    EXPECT_TRUE(log.has("Tarnik 3's Wine prefix is removed prefix=" + prefix.string()));
    for (auto gone :
         {share / "tarnik/tarnik", share / "applications/tarnik-client.desktop",
          t / "home/Desktop/tarnik-client.desktop",
          share / "icons/hicolor/256x256/apps/tarnik-client.png", wine / "Tarnik.desktop",
          wine / "Plain.desktop", share / "applications/wine-extension-tnk.desktop",
          share / "mime/packages/x-wine-extension-tnk.xml",
          share / "icons/hicolor/32x32/apps/1A2B_Tarnik.0.PNG",
          share / "icons/hicolor/48x48/apps/1a2b_Tarnik.png"})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    for (auto kept : {wine / "Other.desktop", share / "icons/hicolor/48x48/apps/1a2b_tarnik.png",
                      share / "icons/hicolor/48x48/apps/1a2_Tarnik.png"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
}

TEST_F(Tarnik3, EntriesThatClashKeepThePrefix) {
    // The name Profiles/a is now taken in the data folder. Clashes are settled per entry inside
    // Profiles, not for Profiles as a whole: b still moves, while a stays in the prefix, which
    // therefore can't be deleted.
    write_file(data / "Profiles/a/mine.txt", "the new program's own");
    LogCapture log;
    clean_up_previous_version(data, where);
    EXPECT_EQ(read_file(data / "Profiles/b/p.txt"), "profile b") << "the others move in";
    EXPECT_EQ(read_file(data / "Profiles/a/mine.txt"), "the new program's own");
    EXPECT_EQ(read_file(old / "Profiles/a/p.txt"), "profile a") << "nothing of it is lost";
    EXPECT_TRUE(fs::exists(prefix / "drive_c"));
    EXPECT_TRUE(log.has("Tarnik 3's Wine prefix is kept"));
}

TEST_F(Tarnik3, APrefixWithoutTheDatabaseOrHoldingTheDataFolderStays) {
    // The location still names client.db; a path alone is not enough, the file has to exist.
    fs::remove(old / "client.db");
    clean_up_previous_version(data, where);
    EXPECT_TRUE(fs::exists(prefix / "drive_c")) << "no database: not known to be Tarnik 3's";

    TempDir t2;
    ScopedEnv home2("HOME", (t2 / "home").string());
    auto pfx = t2 / "home";
    write_file(pfx / "drive_c/T/client.db", "db");
    // Here the prefix is HOME itself and the data folder lies within it, so deleting the prefix
    // would take the user's whole home along.
    clean_up_previous_version(t2 / "home/.local/share/tarnik", {pfx / "drive_c/T/client.db", pfx});
    EXPECT_TRUE(fs::exists(pfx / "drive_c/T/client.db")) << "HOME is never deleted";
}

TEST_F(Tarnik3, AFailedMoveDeletesNothing) {
    // A file where the target's parent folder should be makes the move fail.
    fs::remove_all(data);
    // With a plain file at the data folder's path, no folder can be created or moved beneath it.
    write_file(data, "not a folder");
    write_file(share / "applications/tarnik-client.desktop", "[Desktop Entry]");
    LogCapture log;
    clean_up_previous_version(data, where);
    EXPECT_TRUE(
        log.has("Tarnik 3's files couldn't be moved out of its Wine prefix, so it stays: "));
    EXPECT_TRUE(log.has("folder=Profiles"));
    EXPECT_TRUE(fs::exists(old / "Profiles/a/p.txt"));
    // The launcher stays too: after a failed move the old program must remain usable.
    EXPECT_TRUE(fs::exists(share / "applications/tarnik-client.desktop"));
}

TEST_F(Tarnik3, NothingHappensWithoutTarnik3) {
    // Either half of the location missing is enough to do nothing.
    clean_up_previous_version(data, {std::nullopt, prefix});
    clean_up_previous_version(data, {old / "client.db", std::nullopt});
    EXPECT_TRUE(fs::exists(old / "Profiles"));
    // Both halves are given now, but the database went with drive_c; even the empty prefix folder
    // is left.
    fs::remove_all(prefix / "drive_c");
    clean_up_previous_version(data, where);
    EXPECT_TRUE(fs::exists(prefix));
}

// Tarnik 3's own launcher kept its prefix in "wine" beside its script, in
// what is the data folder by default: that prefix goes; another folder in
// the data folder is the data folder's own.
TEST_F(Tarnik3, TheDefaultPrefixInTheDataFolderGoesAndNothingElseThere) {
    for (const char* name : {"wine", "backups"}) {
        SCOPED_TRACE(name);
        const auto inside = data / name;
        const auto folder = inside / "drive_c/users/u/AppData/Local/Qorvex/Tarnik Client";
        write_file(folder / "tarnik.db", "tarnik 3");
        clean_up_previous_version(data, {folder / "tarnik.db", inside});
        // The name is turned into a std::string because comparing two const char pointers would
        // compare addresses. For "wine" the folder must be gone, for "backups" it must still
        // exist.
        EXPECT_EQ(fs::exists(inside), std::string(name) != "wine");
    }
}

TEST_F(Tarnik3, APrefixHoldingABackupInUseStays) {
    LogCapture log;
    // The flag blocks the deletion, not the move, so the database stays where it is.
    clean_up_previous_version(data, {where.database, where.prefix, true});
    EXPECT_TRUE(fs::exists(old / "client.db"));
    EXPECT_EQ(read_file(data / "Profiles/a/p.txt"), "profile a") << "the folders still move in";
    EXPECT_TRUE(log.has("Tarnik 3's Wine prefix is kept: a file in use lies in it"));
}
