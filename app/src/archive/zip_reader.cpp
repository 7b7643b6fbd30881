/*
 * Parses a ZIP from its back: it finds the end record, walks the central directory it points to,
 * checks each record against its local header and unpacks the entries asked for. Method, CRC and
 * sizes are taken from the central directory; the local header only helps to place the data. The
 * get16 and get32 helpers check no bounds, so the code calling them must first make sure the bytes
 * are there. The first error ends the read, and no entries are returned with it.
 */
#include "app/src/archive/zip_reader.hpp"

#include "app/src/archive/zip_format.hpp"
#include "rt/src/text.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace tarnik::app::archive {

namespace {

using Kind = ZipReadError::Kind;

constexpr std::size_t max_comment = 65535;

ZipReadError fail(Kind k) {
    return ZipReadError{k, 0};
}

// Low byte first: the bytes 50 4B give 0x4B50. Needs at + 2 <= b.size().
std::uint16_t get16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t get32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    // Goes from the highest byte down, so 50 4B 03 04 gives 0x04034B50. Needs at + 4 <= b.size().
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// Raw DEFLATE (no zlib or gzip wrapper) into at most `limit` bytes; a stream
// that would give more, or doesn't end where its data ends, is damaged.
Result<std::string, ZipReadError> inflate_raw(std::string_view in, std::uint64_t expected) {
    z_stream z{};
    // Negative window bits select the raw format, which has no checksum of its own; the caller
    // compares the CRC afterwards.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return err(fail(Kind::Damaged));
    std::string out;
    // One byte more than expected, so that a stream giving more shows it.
    out.resize(static_cast<std::size_t>(expected) + 1);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    std::size_t in_left = in.size();
    std::size_t out_left = out.size();
    int rc = Z_OK;
    // zlib counts in uInt, so longer buffers are handed over in steps. With a 32-bit uInt a step
    // is 2147483648 bytes.
    constexpr std::size_t step = std::numeric_limits<uInt>::max() / 2 + 1;
    while (rc == Z_OK) {
        // Only the count is refilled: zlib moves next_in and next_out itself, and the next step
        // follows directly in the same buffer.
        if (z.avail_in == 0 && in_left > 0) {
            z.avail_in = static_cast<uInt>(std::min(in_left, step));
            in_left -= z.avail_in;
        }
        if (z.avail_out == 0 && out_left > 0) {
            z.avail_out = static_cast<uInt>(std::min(out_left, step));
            out_left -= z.avail_out;
        }
        rc = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR means that no progress was possible. With input used up or output full it
        // ends the loop, so a truncated stream can't keep it going.
        if (rc == Z_BUF_ERROR && (z.avail_in > 0 || in_left > 0) &&
            (z.avail_out > 0 || out_left > 0))
            rc = Z_OK; // zlib only wanted another call
    }
    const auto produced = z.total_out;
    inflateEnd(&z);
    // A proper stream end isn't enough. For 10 declared bytes the buffer holds 11: a stream of 9
    // or 11 bytes ends normally but has the wrong count, and a longer one runs out of room before
    // its end.
    if (rc != Z_STREAM_END || produced != expected)
        return err(fail(Kind::Damaged));
    // Drops the spare byte.
    out.resize(static_cast<std::size_t>(produced));
    return out;
}

bool wanted_before(const std::vector<std::string>& seen, std::string_view name) {
    return std::any_of(seen.begin(), seen.end(),
                       [&](const std::string& s) { return iequals_ascii(s, name); });
}

// The place of the end record: the highest one whose comment reaches the
// end of the archive and whose central directory ends right before it.
std::optional<std::size_t> find_end_record(std::string_view b) {
    // Needs an archive of at least end_record_size bytes, or the subtraction wraps;
    // read_zip_archive checks that first.
    const std::size_t last = b.size() - end_record_size;
    // A comment has a 16-bit length, which limits how far back the record can start: in an archive
    // of 100000 bytes no earlier than 100000 - 22 - 65535 = 34443.
    const std::size_t first =
        b.size() > end_record_size + max_comment ? b.size() - end_record_size - max_comment : 0;
    // The decrement sits in the condition, so the loop visits last down to first, including 0,
    // without the unsigned index wrapping.
    for (std::size_t at = last + 1; at-- > first;) {
        if (get32(b, at) != end_record_signature)
            continue;
        const std::uint64_t comment = get16(b, at + 20);
        const std::uint64_t dir_size = get32(b, at + 12);
        const std::uint64_t dir_offset = get32(b, at + 16);
        // Signature bytes may also turn up by chance, so both lengths must fit: a directory at 100
        // of 50 bytes needs its end record at exactly 150. The sums are 64-bit and can't wrap.
        if (at + end_record_size + comment == b.size() && dir_offset + dir_size == at)
            return at;
    }
    return std::nullopt;
}

} // namespace

std::string ZipReadError::display() const {
    switch (kind) {
    case Kind::NotZip:
        return "this isn't a .zip";
    case Kind::Damaged:
        return "the archive is damaged";
    case Kind::CutShort:
        return "the archive is cut short";
    case Kind::UnknownCompression:
        return "the archive uses a compression Tarnik doesn't read";
    case Kind::TooLarge:
        // Whole MiB, rounded down: 268435456 bytes show as 256.
        return "the archive is larger than " + std::to_string(limit / (1024 * 1024)) + " MiB";
    }
    return "the archive is damaged";
}

Result<std::vector<ZipEntry>, ZipReadError> read_zip_archive(std::string_view b,
                                                             const ZipReadRules& rules) {
    if (b.size() > rules.max_archive_bytes)
        return err(ZipReadError{Kind::TooLarge, rules.max_archive_bytes});
    // An archive without entries is its end record alone, which begins
    // with that record's signature instead of a local header's.
    if (b.size() < end_record_size ||
        (get32(b, 0) != local_header_signature && get32(b, 0) != end_record_signature))
        return err(fail(Kind::NotZip));
    const auto end = find_end_record(b);
    if (!end)
        return err(fail(Kind::Damaged));
    const std::size_t count = get16(b, *end + 10);
    const std::size_t dir_end = *end;
    // Starts no later than dir_end, since find_end_record made sure that offset and size add up to
    // it. The unsigned dir_end - at in the loop relies on this.
    std::size_t at = get32(b, *end + 16);

    std::vector<ZipEntry> entries;
    std::vector<std::string> taken; // the wanted names already read
    for (std::size_t i = 0; i < count; ++i) {
        if (dir_end - at < 4)
            return err(fail(Kind::CutShort));
        // The signature is tested before the rest of the header is required, so a wrong record is
        // reported as damaged and a right one that stops early as cut short.
        if (get32(b, at) != central_header_signature)
            return err(fail(Kind::Damaged));
        if (dir_end - at < central_header_size)
            return err(fail(Kind::CutShort));
        const std::uint16_t method = get16(b, at + 10);
        const std::uint32_t crc = get32(b, at + 16);
        const std::uint64_t packed = get32(b, at + 20);
        const std::uint64_t size = get32(b, at + 24);
        const std::size_t name_size = get16(b, at + 28);
        const std::size_t record_size =
            central_header_size + name_size + get16(b, at + 30) + get16(b, at + 32);
        const std::size_t local = get32(b, at + 42);
        if (dir_end - at < central_header_size + name_size)
            return err(fail(Kind::CutShort));
        const std::string_view raw_name = b.substr(at + central_header_size, name_size);

        if (local >= b.size() || b.size() - local < 4)
            return err(fail(Kind::CutShort));
        if (get32(b, local) != local_header_signature)
            return err(fail(Kind::Damaged));
        if (b.size() - local < local_header_size)
            return err(fail(Kind::CutShort));
        // The local header's own name and extra lengths are used, because they may differ from
        // those in the central record.
        const std::uint64_t data_at =
            std::uint64_t{local} + local_header_size + get16(b, local + 26) + get16(b, local + 28);
        if (data_at > b.size() || b.size() - data_at < packed)
            return err(fail(Kind::CutShort));
        // Only stored (0) and deflated (8) are read. This is tested before the name is looked at,
        // so another method refuses the archive even in an entry nobody asked for.
        if (method != 0 && method != 8)
            return err(fail(Kind::UnknownCompression));

        auto name = utf8_lossy(raw_name);
        bool read = !name.empty() && name.back() != '/';
        std::optional<std::uint64_t> max_bytes;
        if (read && !rules.only.empty()) {
            const auto wanted =
                std::find_if(rules.only.begin(), rules.only.end(),
                             [&](const ZipWanted& w) { return iequals_ascii(w.name, name); });
            // A later entry with the same name, in whatever ASCII case, is skipped without an
            // error.
            read = wanted != rules.only.end() && !wanted_before(taken, name);
            if (read) {
                max_bytes = wanted->max_bytes;
                taken.push_back(name);
            }
        }
        if (read) {
            // The declared size can be trusted as a bound here, because both ways of reading below
            // refuse data of another length.
            if (max_bytes && size > *max_bytes)
                return err(fail(Kind::Damaged));
            const auto stored = b.substr(static_cast<std::size_t>(data_at), packed);
            std::string data;
            if (method == 0) {
                if (packed != size)
                    return err(fail(Kind::Damaged));
                data.assign(stored);
            } else {
                // Tested before inflate_raw reserves memory for the declared size: at the default
                // factor of 100, 1000 stored bytes may declare 100000 but not 100001.
                if (size > packed * rules.max_expansion)
                    return err(fail(Kind::Damaged));
                auto inflated = inflate_raw(stored, size);
                if (!inflated)
                    return err(std::move(inflated).error());
                data = std::move(*inflated);
            }
            // The CRC covers the uncompressed bytes, so it is taken after inflating.
            if (zip_crc32(data) != crc)
                return err(fail(Kind::Damaged));
            entries.push_back(ZipEntry{std::move(name), std::move(data)});
        }
        // Extra field and comment count too. Checking before the step keeps at from passing
        // dir_end.
        if (dir_end - at < record_size)
            return err(fail(Kind::CutShort));
        at += record_size;
    }
    // Every record the directory holds is read: a count that leaves some
    // out (more entries than the end record can count) is no archive we know.
    if (at != dir_end)
        return err(fail(Kind::Damaged));
    return entries;
}

} // namespace tarnik::app::archive
