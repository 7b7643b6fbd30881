// The ZIP writer's exact bytes and limits, and the reader against archives
// made to mislead it.

#include "app/src/archive/zip_format.hpp"
#include "app/src/archive/zip_reader.hpp"
#include "app/src/archive/zip_writer.hpp"
#include "db/tests/support.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/unique_fd.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/mman.h>

#include <fstream>
#include <sstream>

namespace tarnik::app::archive {
namespace {

using Kind = ZipReadError::Kind;

// Reads two digits per byte, so "504b" gives "PK". An odd digit at the end is ignored.
std::string from_hex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string,
// which then fails the caller's comparison.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the entries to a new file and gives its bytes.
std::string written(const std::filesystem::path& file, std::span<const ZipWriteEntry> entries) {
    // O_TRUNC matters if the file exists already: otherwise the tail of a longer old archive would
    // remain after the new bytes.
    rt::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    EXPECT_TRUE(fd);
    auto r = write_stored_zip(fd.get(), entries);
    // An ASSERT can't be used in a function that returns a value, so a failed write is recorded
    // here and the bytes are still returned.
    EXPECT_TRUE(r) << r.error().display();
    fd.reset();
    return slurp(file);
}

std::string deflate_raw(std::string_view data) {
    z_stream z{};
    // The negative window size asks zlib for a raw stream without its own header and checksum,
    // which is the form a ZIP entry holds.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the largest size the result can have, so one deflate call with Z_FINISH
    // is enough and must end in Z_STREAM_END. The string is cut to total_out afterwards.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Low byte first, as ZIP stores its numbers: 0x21 becomes 21 00. Bits above the sixteenth are
// dropped.
void put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// The low half goes first, so the four bytes are little-endian as a whole.
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// An entry as an archiver might write it, with any field made to lie.
struct RawEntry {
    std::string name;
    std::string data; // the bytes as they stand in the archive
    // 0 is stored and 8 is deflate; other values serve to test the refusal.
    std::uint16_t method = 0;
    std::optional<std::uint32_t> crc;    // default: of `plain`
    std::optional<std::uint32_t> packed; // default: data's length
    std::optional<std::uint32_t> size;   // default: plain's length
    std::string plain;                   // the uncompressed bytes (default: data)
};

// Leaves `plain` empty; build_zip then takes the data itself as the uncompressed bytes.
RawEntry stored(std::string name, std::string data) {
    RawEntry e;
    e.name = std::move(name);
    e.data = std::move(data);
    return e;
}

// Keeps the uncompressed text beside the stream, because the CRC and the size in a ZIP header
// describe the text and not the stream.
RawEntry deflated(std::string name, const std::string& plain) {
    RawEntry e;
    e.name = std::move(name);
    e.data = deflate_raw(plain);
    e.method = 8;
    e.plain = plain;
    return e;
}

// Text that deflates about as well as a real file does.
std::string varied_text(std::size_t n) {
    std::string out;
    // A fixed seed with wrapping 32-bit arithmetic, so each run gets the same text.
    std::uint32_t x = 12345;
    while (out.size() < n) {
        x = x * 1103515245 + 12345;
        out += "word" + std::to_string(x % 997) + " ";
    }
    // The last word may run past the wanted length, so the text is cut to exactly n.
    out.resize(n);
    return out;
}

// Builds the archive in one pass: each entry's local header and data go to `out` while its
// directory record gathers in `dir`, which is appended after the last entry and followed by the
// end record. The optional fields of an entry replace the true values in both headers alike, so
// the two copies agree even when they lie. `count` replaces the number of entries in the end
// record.
std::string build_zip(const std::vector<RawEntry>& entries, const std::string& comment = "",
                      std::optional<std::uint16_t> count = std::nullopt) {
    std::string out, dir;
    for (const auto& e : entries) {
        // Only a stored entry may fall back to its data. A deflated empty text has an empty
        // `plain` but a stream that isn't empty, and its size must still be written as 0.
        const std::string& plain = e.method == 0 && e.plain.empty() ? e.data : e.plain;
        const auto crc = e.crc.value_or(zip_crc32(plain));
        const auto packed = e.packed.value_or(static_cast<std::uint32_t>(e.data.size()));
        const auto size = e.size.value_or(static_cast<std::uint32_t>(plain.size()));
        // Taken before the header is written, so it points at the signature. The directory record
        // below needs it to lead back here.
        const auto offset = static_cast<std::uint32_t>(out.size());
        put32(out, local_header_signature);
        // Version needed, flags, method, time and date. The date packs year since 1980, month and
        // day as 0, 1 and 1, which makes 0x21, or 1 January 1980.
        for (std::uint32_t v : {20u, 0u, std::uint32_t{e.method}, 0u, 0x21u})
            put16(out, v);
        for (std::uint32_t v : {crc, packed, size})
            put32(out, v);
        // Name length and an extra field of no bytes. With them the fixed part of the header is 30
        // bytes long: 4 for the signature, 10, 12 and 4.
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 0);
        out += e.name + e.data;
        put32(dir, central_header_signature);
        // The same fields as in the local header, with the version that made the archive in front.
        for (std::uint32_t v : {20u, 20u, 0u, std::uint32_t{e.method}, 0u, 0x21u})
            put16(dir, v);
        for (std::uint32_t v : {crc, packed, size})
            put32(dir, v);
        put16(dir, static_cast<std::uint32_t>(e.name.size()));
        // Lengths of the extra field and the comment, the disk number and the internal attributes,
        // all zero. The external attributes follow as a 32-bit zero.
        for (int i = 0; i < 4; ++i)
            put16(dir, 0);
        put32(dir, 0);
        put32(dir, offset);
        dir += e.name;
    }
    const auto dir_offset = static_cast<std::uint32_t>(out.size());
    out += dir;
    put32(out, end_record_signature);
    // The two disk numbers; the archive is a single file.
    put16(out, 0);
    put16(out, 0);
    const auto n = count.value_or(static_cast<std::uint16_t>(entries.size()));
    // Written twice: the entries on this disk and the entries in total.
    put16(out, n);
    put16(out, n);
    put32(out, static_cast<std::uint32_t>(dir.size()));
    put32(out, dir_offset);
    // The comment's length ends the fixed 22 bytes, and the comment itself is the last thing in
    // the file.
    put16(out, static_cast<std::uint32_t>(comment.size()));
    return out + comment;
}

std::vector<std::string> names(const std::vector<ZipEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.name);
    return out;
}

TEST(ZipWriter, WritesTheSetupLayoutByteForByte) {
    db::test::TempDir dir;
    const std::string manifest = R"({"type":"Setup"})";
    const std::string database = "SQLite";
    const ZipWriteEntry entries[] = {{"manifest.json", manifest}, {"setup.db", database}};
    const auto bytes = written(dir / "setup.tnk", entries);
    // The whole file is compared, so a change to any header field, to the order of the entries or
    // to the timestamp shows up here.
    EXPECT_EQ(bytes, from_hex("504b0304140000080000000021005b098a0e10000000100000000d0000006d61"
                              "6e69666573742e6a736f6e7b2274797065223a225365747570227d504b030414"
                              "0000080000000021008e03e4de06000000060000000800000073657475702e64"
                              "6253514c697465504b01021400140000080000000021005b098a0e1000000010"
                              "0000000d00000000000000000000000000000000006d616e69666573742e6a73"
                              "6f6e504b01021400140000080000000021008e03e4de06000000060000000800"
                              "0000000000000000000000003b00000073657475702e6462504b050600000000"
                              "0200020071000000670000000000"));
    // The second entry's local header follows the first's 43 bytes and data.
    EXPECT_EQ(bytes.substr(43 + manifest.size(), 4), "PK\x03\x04");

    // A second opinion from the unzip program, found through PATH, so it has to be installed where
    // the tests run. "-t" makes it read each entry and check its CRC.
    rt::ChildOptions unzip;
    unzip.program = "unzip";
    unzip.search_path = true;
    unzip.args = {"-t", (dir / "setup.tnk").string()};
    auto tested = rt::run_child_capture(unzip);
    ASSERT_TRUE(tested) << tested.error().message();
    EXPECT_TRUE(tested->first.success()) << tested->second;
    // The same options are used again with other arguments: "-Z" turns unzip into zipinfo and "-T"
    // prints the times as sortable decimals.
    unzip.args = {"-Z", "-T", (dir / "setup.tnk").string()};
    auto listed = rt::run_child_capture(unzip);
    ASSERT_TRUE(listed);
    // zipinfo's decimal time: stored ("stor") on 1 January 1980, 00:00.
    EXPECT_NE(listed->second.find("stor 19800101.000000 manifest.json"), std::string::npos)
        << listed->second;
    EXPECT_NE(listed->second.find("stor 19800101.000000 setup.db"), std::string::npos);
}

TEST(ZipWriter, AnyNumberOfEntriesReadBackAsWritten) {
    db::test::TempDir dir;
    // Longer than 65,535 bytes, so a size kept in 16 bits would come back wrong.
    const std::string big(70'000, 'x');
    const ZipWriteEntry entries[] = {
        {"logs\\tarnik.log", "line\n"}, {"empty", ""}, {"big.bin", big}, {"notes/ü.txt", "é"}};
    const auto bytes = written(dir / "support.zip", entries);
    auto read = read_zip_archive(bytes);
    ASSERT_TRUE(read) << read.error().display();
    // The entries come back in the order written. The backslash in the first name has become a
    // slash, the separator ZIP uses.
    EXPECT_EQ(
        *read,
        (std::vector<ZipEntry>{
            {"logs/tarnik.log", "line\n"}, {"empty", ""}, {"big.bin", big}, {"notes/ü.txt", "é"}}));
}

// A large entry is summed in parts, joined: the sum is zlib's of the whole,
// for every length a part boundary can fall at.
TEST(ZipFormat, ALargeEntrysSumIsTheWholesSum) {
    // Five MiB of bytes that vary with their position, so parts joined in the wrong order or with
    // a wrong length would be unlikely to give the same sum.
    std::string bytes(std::size_t{5} << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    // Lengths on a whole number of MiB and a few bytes past one, which leaves a very short rest at
    // the end.
    for (const std::size_t size : {std::size_t{2} << 20, (std::size_t{2} << 20) + 3,
                                   (std::size_t{4} << 20) + 1, bytes.size()}) {
        SCOPED_TRACE(size);
        const std::string_view part(bytes.data(), size);
        EXPECT_EQ(zip_crc32(part), ::crc32(0L, reinterpret_cast<const Bytef*>(part.data()),
                                           static_cast<uInt>(part.size())));
    }
}

TEST(ZipWriter, RefusesWhatTheFormatCannotHold) {
    db::test::TempDir dir;
    rt::UniqueFd fd(::open((dir / "out.zip").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(fd);
    // The second member is zero because the refusal comes from the format's limits and not from a
    // failed system call.
    const ZipWriteError too_large{ZipWriteError::Kind::TooLarge, 0};

    // One byte more than the 16-bit field for the name's length can hold.
    const std::string long_name(65'536, 'n');
    const ZipWriteEntry named[] = {{long_name, "x"}};
    auto r = write_stored_zip(fd.get(), named);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), too_large);
    EXPECT_EQ(r.error().display(), "a file is too large for the archive");

    // An entry past 4 GiB is refused before a byte of it is read: the
    // mapping is never touched.
    const std::size_t huge = (1ull << 32);
    void* map =
        ::mmap(nullptr, huge, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // The mapping only reserves addresses. Anonymous pages take no memory until they are touched,
    // so the test can offer 4 GiB without having it.
    ASSERT_NE(map, MAP_FAILED);
    const ZipWriteEntry big[] = {{"setup.db", std::string_view(static_cast<char*>(map), huge)}};
    r = write_stored_zip(fd.get(), big);
    ::munmap(map, huge);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), too_large);

    // 65,536 entries are one too many for the 16-bit count; after pop_back the 65,535 left are
    // accepted.
    std::vector<ZipWriteEntry> many(65'536, ZipWriteEntry{"a", ""});
    r = write_stored_zip(fd.get(), many);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), too_large);
    many.pop_back();
    rt::UniqueFd fresh(::open((dir / "many.zip").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    EXPECT_TRUE(write_stored_zip(fresh.get(), many));

    // The file exists from the first open in this test. Writing through a read-only descriptor
    // fails with EBADF, and the Io error must show the system's own text for it.
    rt::UniqueFd read_only(::open((dir / "out.zip").c_str(), O_RDONLY | O_CLOEXEC));
    const ZipWriteEntry one[] = {{"a", "b"}};
    r = write_stored_zip(read_only.get(), one);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ZipWriteError::Kind::Io);
    EXPECT_EQ(r.error().display(), std::strerror(EBADF));
}

TEST(ZipReader, ReadsWhatArchiversWrite) {
    const std::string text = varied_text(5000);
    // The folder entry "dir/" is left out of the result. The last entry is a deflate stream that
    // holds no text, which has to read as an empty file.
    const auto archive = build_zip({stored("dir/", ""), deflated("dir/text.txt", text),
                                    stored("empty", ""), deflated("empty.z", "")});
    auto read = read_zip_archive(archive);
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_EQ(*read,
              (std::vector<ZipEntry>{{"dir/text.txt", text}, {"empty", ""}, {"empty.z", ""}}));
    // An archive of no entries is its end record alone, as `zip` writes it.
    const std::string end_only = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    read = read_zip_archive(end_only);
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_TRUE(read->empty());
    read = read_zip_archive(build_zip({}));
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_TRUE(read->empty());
    // A name that isn't UTF-8 is shown, never refused.
    read = read_zip_archive(build_zip({stored("bad\xff.txt", "x")}));
    ASSERT_TRUE(read);
    // The stray byte FF is replaced by U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(names(*read), std::vector<std::string>{"bad\xEF\xBF\xBD.txt"});
}

TEST(ZipReader, RefusesMisleadingArchives) {
    // The archive that some cases below damage. Its first entry takes 45 bytes: a header of 30, a
    // name of 13 and data of 2.
    const auto good = build_zip({stored("manifest.json", "{}"), stored("setup.db", "db")});
    const std::string zeros(1 << 20, '\0');

    struct Case {
        const char* what;
        std::string bytes;
        Kind kind;
    };
    // NotZip is for bytes that don't look like an archive at all; 21 bytes are one short of the
    // smallest end record. Without its last 22 bytes the good archive still starts like a ZIP, so
    // it counts as Damaged. CutShort is for data that would run past the end of the file.
    std::vector<Case> cases = {
        {"2 bytes", "PK", Kind::NotZip},
        {"21 bytes", std::string("PK\x03\x04", 4) + std::string(17, '\0'), Kind::NotZip},
        {"another file", "SQLite format 3" + std::string(100, '\0'), Kind::NotZip},
        {"no end record", good.substr(0, good.size() - 22), Kind::Damaged},
        {"cut short", build_zip({[] {
             auto e = stored("setup.db", "db");
             e.packed = 1000; // the data would run past the end
             return e;
         }()}),
         Kind::CutShort},
        {"a bad CRC", build_zip({[] {
             auto e = stored("setup.db", "db");
             // The data is whole and only the recorded sum is wrong, so the entry has to be read
             // and summed to notice it.
             e.crc = 1;
             return e;
         }()}),
         Kind::Damaged},
        {"a stored size that lies", build_zip({[] {
             auto e = stored("setup.db", "db");
             // A stored entry has the same packed and unpacked size, so 2 against 3 can't be true.
             e.size = 3;
             return e;
         }()}),
         Kind::Damaged},
        {"a broken deflate stream", build_zip({[] {
             auto e = deflated("setup.db", "some text that deflates");
             // The low three bits of the first byte are the block header. With FF they ask for
             // block type 3, which deflate reserves, so inflating fails at once.
             e.data[0] = static_cast<char>(0xFF);
             return e;
         }()}),
         Kind::Damaged},
        // About 1 KiB of data that claims 4 GiB: refused before inflating.
        {"a 1 KiB to 4 GiB bomb", build_zip({[&] {
             auto e = deflated("setup.db", zeros);
             e.size = 0xFFFFFFFF;
             return e;
         }()}),
         Kind::Damaged},
        // Claims little, inflates to far more: the output stops at the claim.
        {"a size that understates", build_zip({[&] {
             auto e = deflated("setup.db", zeros);
             e.size = 2000;
             return e;
         }()}),
         Kind::Damaged},
        {"method 12", build_zip({[] {
             auto e = stored("setup.db", "db");
             e.method = 12;
             return e;
         }()}),
         Kind::UnknownCompression},
        {"a local header elsewhere",
         [&] {
             auto b = good;
             // 30 + 13 + 2 = 45 is the first byte after the first entry. The directory still
             // points there but finds no signature.
             b[30 + 13 + 2] = 'X'; // the second local header's signature
             return b;
         }(),
         Kind::Damaged},
    };
    {
        // More entries than the end record can count.
        std::vector<RawEntry> many(70'000, stored("a", ""));
        // 70,000 cut to 16 bits is 4,464, so the end record counts far fewer entries than the
        // directory holds.
        cases.push_back({"70,000 entries", build_zip(many, "", 70'000 & 0xFFFF), Kind::Damaged});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = read_zip_archive(c.bytes);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, c.kind) << read.error().display();
    }
    ZipReadRules small;
    small.max_archive_bytes = 100;
    auto read = read_zip_archive(good + std::string(100, '\0'), small);
    ASSERT_FALSE(read);
    // The limit is shown in whole MiB, so one of 100 bytes reads as 0.
    EXPECT_EQ(read.error().display(), "the archive is larger than 0 MiB");
}

TEST(ZipReader, ReadsOnlyTheWantedEntriesByName) {
    ZipReadRules setup;
    // Each wanted name has an optional size limit: 64 KiB for the manifest, none of its own for
    // the database.
    setup.only = {{"manifest.json", 64 * 1024}, {"setup.db", std::nullopt}};
    // Case twins: the first in the archive's order is the one read; an
    // entry's name goes nowhere but into this comparison.
    const auto archive = build_zip({stored("../x", "outside"), stored("SETUP.DB", "first"),
                                    stored("Manifest.JSON", "{}"), stored("setup.db", "second")});
    auto read = read_zip_archive(archive, setup);
    ASSERT_TRUE(read) << read.error().display();
    // Names match in any case but come back as the archive spells them, in the archive's order and
    // not in that of the rules. The second "setup.db" is passed over.
    EXPECT_EQ(*read, (std::vector<ZipEntry>{{"SETUP.DB", "first"}, {"Manifest.JSON", "{}"}}));
    // Without rules all four entries are returned, twins included, with their names unchanged.
    EXPECT_EQ(names(*read_zip_archive(archive)),
              (std::vector<std::string>{"../x", "SETUP.DB", "Manifest.JSON", "setup.db"}));

    // A manifest over its limit is refused, whatever it would inflate to.
    auto big = build_zip({deflated("manifest.json", std::string(64 * 1024 + 1, ' '))});
    // The manifest holds 65,537 spaces, one byte over the limit, though its packed data is tiny.
    read = read_zip_archive(big, setup);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, Kind::Damaged);
    // An entry that isn't wanted is never inflated, so its bomb does no harm.
    auto bomb = build_zip({[] {
                               auto e = deflated("other.bin", std::string(1 << 20, '\0'));
                               // The false size would make the whole archive Damaged if this entry
                               // were inflated; the read succeeds because its name isn't wanted.
                               e.size = 0xFFFFFFFF;
                               return e;
                           }(),
                           stored("setup.db", "db")});
    read = read_zip_archive(bomb, setup);
    ASSERT_TRUE(read);
    EXPECT_EQ(names(*read), std::vector<std::string>{"setup.db"});
}

TEST(ZipReader, PassesOverAnEndRecordInTheComment) {
    const std::vector<RawEntry> entries = {stored("manifest.json", "{}"), stored("setup.db", "db")};
    // A comment ending in an end record of its own that counts nothing.
    std::string false_end;
    // A complete end record of 22 zero-filled bytes after the signature. Since its own comment
    // length is 0, it ends exactly where the file ends, just as a true one would. A reader that
    // searches from the back and takes the first signature would report an empty archive.
    put32(false_end, end_record_signature);
    for (int i = 0; i < 4; ++i)
        put16(false_end, 0);
    put32(false_end, 0);
    put32(false_end, 0);
    put16(false_end, 0);
    // The true record gives a comment of 35 bytes, 13 of text and 22 of the false record, so it
    // reaches the end of the file too.
    const auto archive = build_zip(entries, "made by hand " + false_end);
    auto read = read_zip_archive(archive);
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_EQ(names(*read), (std::vector<std::string>{"manifest.json", "setup.db"}));
}

} // namespace
} // namespace tarnik::app::archive
