/*
 * Checks the hash computed from the trailers of a mod's PBO files, first on trailers in memory,
 * then on folders on disk, and last as a job that waits for a semaphore. The known answers of the
 * first test come back in the later ones, so a folder's hash shows exactly which trailers were
 * read. The job tests hold the single permit themselves, which keeps the job waiting until the
 * test releases the permit or cancels.
 */
#include "mods/src/mod_hash.hpp"
#include "mods/tests/support/files.hpp"
#include "rt/tests/support/harness.hpp"

#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::mods;
using tarnik::mods::testing::TempDir;
using tarnik::mods::testing::write_file;
using tarnik::mods::testing::write_sparse;
using tarnik::rt::testing::run;
using tarnik::rt::testing::test_runtime;
namespace fs = std::filesystem;

namespace {

Trailer zeros() {
    return Trailer{};
}

// Holds the bytes 0 to 19, all different, so that a byte read from the wrong position changes the
// hash.
Trailer counting() {
    Trailer t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<std::uint8_t>(i);
    return t;
}

// Built from a range rather than a C string, because a trailer may hold zero bytes, which would
// end a C string early.
std::string bytes(const Trailer& t) {
    return std::string(t.begin(), t.end());
}

} // namespace

TEST(ModHash, KnownAnswers) {
    struct Case {
        std::vector<Trailer> trailers;
        std::optional<std::uint32_t> hash;
    };
    // The two mixed rows share one answer because the order of trailers must not matter. A
    // repeated trailer still counts: counting twice gives 0xD9525F10, not the 0x9AEF462E of one.
    // An empty list has no hash at all, rather than a hash of zero.
    const Case cases[] = {
        {{zeros()}, 0xA7964B83},
        {{counting()}, 0x9AEF462E},
        {{zeros(), counting()}, 0x66730586},
        {{counting(), zeros()}, 0x66730586},
        {{counting(), counting()}, 0xD9525F10},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mod_hash_of(c.trailers), c.hash) << c.trailers.size();
}

TEST(ModHash, ReadsOnlyTheTrailersOfPbosInTheContentFolders) {
    TempDir t;
    const auto mod = t / "mod";
    // Only the last 20 bytes of each PBO count, whatever comes before.
    write_file(mod / "addons/a.pbo", "header bytes" + bytes(zeros()));
    // The trailer sits at the end of a file of about 4 GiB, a size that 32 bits can't hold. The
    // mixed case of the folder and of the extension must both match.
    write_sparse(mod / "Dta/big.PBO", std::uintmax_t(4) << 30, bytes(counting()));
    write_file(mod / "addons/notes.txt", "not a PBO");
    write_file(mod / "keys/k.pbo", "outside the content folders, so never read");
    // A folder whose name ends like a PBO must be passed over, not opened and reported as
    // unreadable.
    fs::create_directories(mod / "bin/folder.pbo");
    auto first = hash_mod(mod);
    ASSERT_TRUE(first) << first.error().display();
    EXPECT_EQ(first->hash, 0x66730586u);
    ASSERT_EQ(first->pbos.size(), 1u) << "the PBO list is the addons folder's";
    EXPECT_EQ(first->pbos[0].name, "a.pbo");

    // Renaming, moving between the folders and changing the folders' case
    // change nothing.
    fs::rename(mod / "addons/a.pbo", mod / "Dta/renamed.pbo");
    // The renames build on one another: the next line finds big.PBO under the folder's new name.
    // At the end addons is empty and the same two trailers lie in DTA and bin.
    fs::rename(mod / "Dta", mod / "DTA");
    fs::rename(mod / "DTA/big.PBO", mod / "bin/moved.pbo");
    auto second = hash_mod(mod);
    ASSERT_TRUE(second) << second.error().display();
    EXPECT_EQ(second->hash, first->hash);

    // A link to a content folder elsewhere is followed; a link back is not.
    TempDir other;
    write_file(other / "addons/x.pbo", bytes(counting()));
    fs::create_directories(t / "linked");
    fs::create_directory_symlink(other / "addons", t / "linked/addons");
    // This link leads back to its own parent. Following it would reach x.pbo a second time and
    // give 0xD9525F10, the hash of two such trailers, instead of 0x9AEF462E.
    fs::create_directory_symlink(t / "linked", t / "linked/dta");
    EXPECT_EQ(hash_mod(t / "linked")->hash, 0x9AEF462Eu);

    fs::create_directories(t / "empty/addons");
    auto none = hash_mod(t / "empty");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->hash, std::nullopt);
}

TEST(ModHash, FailsOnAShortOrUnreadablePbo) {
    TempDir t;
    write_file(t / "exact/addons/a.pbo", bytes(counting()));
    EXPECT_EQ(hash_mod(t / "exact")->hash, 0x9AEF462Eu) << "exactly 20 bytes is enough";

    write_file(t / "short/addons/ok.pbo", bytes(zeros()));
    // 19 bytes is one short of a trailer. The good PBO beside it doesn't help: one short file
    // fails the whole mod, and the error names that file.
    write_file(t / "short/addons/a.pbo", std::string(19, 'x'));
    auto shorter = hash_mod(t / "short");
    ASSERT_FALSE(shorter);
    EXPECT_EQ(shorter.error(), ModHashError::too_short(t / "short/addons/a.pbo"));
    EXPECT_EQ(shorter.error().display(),
              (t / "short/addons/a.pbo").string() + " is shorter than a PBO's 20-byte trailer");

    // A mod folder that isn't there is a Read error, unlike an existing one without PBOs, which
    // succeeds with no hash.
    auto missing = hash_mod(t / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ModHashError::Kind::Read);
    EXPECT_EQ(missing.error().path, t / "missing");

    // A dangling link named like a PBO isn't a file: skipped, not failed.
    fs::create_directories(t / "dangling/addons");
    fs::create_symlink(t / "gone", t / "dangling/addons/x.pbo");
    auto dangling = hash_mod(t / "dangling");
    ASSERT_TRUE(dangling) << dangling.error().display();
    EXPECT_EQ(dangling->hash, std::nullopt);
}

TEST(ModHashJob, WaitsForAPermitAndGivesItBack) {
    TempDir t;
    write_file(t / "mod/addons/a.pbo", bytes(zeros()));
    auto& rt = test_runtime();
    rt::Semaphore hashing(1);
    rt::CancelToken cancel;

    // Takes the only permit, so the job started next can't begin hashing.
    auto held = hashing.try_acquire();
    auto waiting = boost::asio::co_spawn(rt.make_strand(), hash_mod_job(t / "mod", cancel, hashing),
                                         boost::asio::use_future);
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    // Assigning an empty permit gives the held one back, which lets the job go on.
    held = rt::Permit();
    auto done = waiting.get();
    ASSERT_TRUE(done) << done.error().display();
    EXPECT_EQ(done->hash, 0xA7964B83u);
    EXPECT_EQ(hashing.available(), 1u);
}

TEST(ModHashJob, ACancelledWaitingJobReadsNothing) {
    auto& rt = test_runtime();
    rt::Semaphore hashing(1);
    auto held = hashing.try_acquire();
    rt::CancelToken cancel;
    // A folder that isn't there: reading it would fail with Read.
    auto waiting =
        boost::asio::co_spawn(rt.make_strand(), hash_mod_job("/nonexistent/mod", cancel, hashing),
                              boost::asio::use_future);
    // The permit is still held here, so the job can end only through the cancel. Had it tried the
    // folder, the error would be Read.
    cancel.cancel();
    auto r = waiting.get();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), ModHashError::cancelled());
    EXPECT_EQ(r.error().display(), "hashing was cancelled");
    // With the test's own permit returned the count must be 1. It would be 0 if the cancelled job
    // had still been handed the permit.
    held = rt::Permit();
    EXPECT_EQ(hashing.available(), 1u) << "a cancelled wait keeps no permit";
    // Here a permit is free but the token is already cancelled, so the job must notice the cancel
    // before it reads the folder.
    EXPECT_EQ(run(rt, hash_mod_job("/nonexistent/mod", cancel, hashing)).error(),
              ModHashError::cancelled());
}
