/*
 * Computes a mod's 32-bit hash from the last bytes of its PBO files and gathers the list of its
 * PBOs. hash_mod lists the mod folder, trailers_of reads one trailer per PBO in the content
 * folders, and mod_hash_of reduces the trailers to one number. hash_mod_job runs this on the
 * blocking pool once the semaphore grants a permit. Errors from listing and reading are both
 * turned into ModHashError, and the first one ends the work.
 */
#include "mods/src/mod_hash.hpp"

#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::mods {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// Writes two lower-case digits per byte, zeros included: 0x0A becomes "0a". This text is itself
// hashed, so a change of case or padding would change every mod's hash.
void append_hex(std::string& out, const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(hex_digits[bytes[i] >> 4]);
        out.push_back(hex_digits[bytes[i] & 0x0F]);
    }
}

// The trailer of one PBO: nothing when the entry isn't a regular file.
// Opening first and asking the open file saves a path lookup per PBO.
Result<std::optional<Trailer>, ModHashError> read_trailer(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Saved first because stat may overwrite errno. An entry that has vanished, is a broken
        // link or is no regular file, such as a socket, which can't be opened, is skipped; a
        // regular file that couldn't be opened is an error.
        const int e = errno;
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::optional<Trailer>();
        return err(ModHashError::read(file, errno_text(e)));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return err(ModHashError::read(file, errno_text(errno)));
    if (!S_ISREG(st.st_mode))
        return std::optional<Trailer>();
    if (st.st_size < static_cast<off_t>(std::tuple_size_v<Trailer>))
        return err(ModHashError::too_short(file));
    Trailer t{};
    std::size_t got = 0;
    while (got < t.size()) {
        // Reads up to the end of the file as fstat measured it. For a file of 1000 bytes the first
        // read asks for 20 bytes at offset 980; if 12 arrive, the next asks for 8 at offset 992.
        const auto n = ::pread(fd, t.data() + got, t.size() - got,
                               st.st_size - static_cast<off_t>(t.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return err(ModHashError::read(file, errno_text(errno)));
        // The file was cut short after fstat measured it. Without this check the loop would never
        // end.
        if (n == 0)
            return err(ModHashError::read(file, "the file ended early"));
        got += static_cast<std::size_t>(n);
    }
    return std::optional<Trailer>(t);
}

} // namespace

ModHashError ModHashError::read(fs::path p, std::string error) {
    return {Kind::Read, std::move(p), std::move(error)};
}

ModHashError ModHashError::too_short(fs::path p) {
    return {Kind::TooShort, std::move(p), {}};
}

ModHashError ModHashError::cancelled() {
    return {Kind::Cancelled, {}, {}};
}

std::string ModHashError::display() const {
    switch (kind) {
    case Kind::Read:
        return fmt::format("couldn't read {}: {}", utf8_lossy(path.native()), error);
    case Kind::TooShort:
        return fmt::format("{} is shorter than a PBO's 20-byte trailer", utf8_lossy(path.native()));
    case Kind::Cancelled:
        return "hashing was cancelled";
    }
    return error;
}

namespace {

ModHashError from_read(ModReadError e) {
    return ModHashError::read(std::move(e.path), std::move(e.error));
}

// The trailers of the PBOs in the content folders among `top` (the mod
// folder's listing). The listing of the first real addons folder is kept
// in `addons`, for the PBO list.
Result<std::vector<Trailer>, ModHashError> trailers_of(const fs::path& mod_folder,
                                                       const std::vector<ListedEntry>& top,
                                                       std::vector<ListedEntry>* addons) {
    std::vector<Trailer> trailers;
    // Points into `top` and is compared by address below, so the loop has to go over `top` by
    // reference.
    const auto* addons_entry = addons_folder_of(top);
    for (const auto& e : top) {
        if (!is_content_subfolder(e.name) || !usable_mod_dir(e.path, mod_folder))
            continue;
        auto sub = list_folder(e.path);
        if (!sub)
            return err(from_read(std::move(sub).error()));
        for (const auto& file : *sub) {
            if (!is_pbo_name(file.name))
                continue;
            auto t = read_trailer(file.path);
            if (!t)
                return err(std::move(t).error());
            // Empty for an entry that has a PBO's name but is no regular file; it adds nothing to
            // the hash.
            if (*t)
                trailers.push_back(**t);
        }
        // Moved out only now, after the loop over its files is done with it.
        if (addons && &e == addons_entry)
            *addons = std::move(*sub);
    }
    return trailers;
}

} // namespace

Result<std::vector<Trailer>, ModHashError> read_pbo_trailers(const fs::path& mod_folder) {
    auto top = list_folder(mod_folder);
    if (!top)
        return err(from_read(std::move(top).error()));
    return trailers_of(mod_folder, *top, nullptr);
}

// No trailers means no hash, which differs from a hash of 0. Equal trailers are not merged: two
// identical PBOs hash differently from one.
std::optional<std::uint32_t> mod_hash_of(std::vector<Trailer> trailers) {
    if (trailers.empty())
        return std::nullopt;
    // Folder listings come in no fixed order; sorting makes the hash depend only on the trailers
    // themselves.
    std::sort(trailers.begin(), trailers.end());
    std::string text;
    text.reserve(trailers.size() * 40);
    for (const auto& t : trailers)
        append_hex(text, t.data(), t.size());
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int digest_len = 0;
    EVP_Digest(text.data(), text.size(), digest, &digest_len, EVP_sha1(), nullptr);
    std::string hex;
    append_hex(hex, digest, digest_len);
    // A length byte (capped at 255; a SHA-1 always gives 40), then the text.
    std::string framed(1, static_cast<char>(std::min<std::size_t>(hex.size(), 255)));
    framed += hex;
    std::uint32_t h = 0;
    std::uint32_t m = 378551;
    // All arithmetic wraps at 32 bits, and the multiplier changes after each byte. The first byte
    // is the length 40, so h becomes 40 and m goes from 378551 to 2634698159 (378551 * 63689
    // modulo 2^32). The bytes are read as unsigned, or values above 127 would count as negative.
    for (unsigned char b : framed) {
        h = h * m + b;
        m *= 63689;
    }
    return h;
}

// A mod without PBO trailers is no error: it gives an empty hash.
Result<ModHashed, ModHashError> hash_mod(const fs::path& mod_folder) {
    // One listing of the mod folder and of its addons folder serves both the
    // hash and the PBO list: the hash costs per file, and listings count.
    auto top = list_folder(mod_folder);
    if (!top)
        return err(from_read(std::move(top).error()));
    std::vector<ListedEntry> addons;
    auto trailers = trailers_of(mod_folder, *top, &addons);
    if (!trailers)
        return err(std::move(trailers).error());
    ModHashed out;
    out.hash = mod_hash_of(std::move(*trailers));
    // A real addons folder always passes usable_mod_dir, so the trailers'
    // pass has listed it.
    if (addons_folder_of(*top))
        out.pbos = pbo_list_of(addons);
    return out;
}

// The parameters are taken by value because the coroutine outlives the call that started it.
// Cancelling has an effect only up to the granting of the permit: the token isn't passed to the
// hashing, which then runs to its end.
asio::awaitable<Result<ModHashed, ModHashError>>
hash_mod_job(fs::path mod_folder, rt::CancelToken cancel, rt::Semaphore hashing) {
    using Hashed = Result<ModHashed, ModHashError>;
    if (cancel.is_cancelled())
        co_return err(ModHashError::cancelled());
    auto permit_wait = hashing.acquire();
    auto cancel_wait = cancel.cancelled();
    // Whichever wait finishes first wins and the other is cancelled; index 0 is the permit, index
    // 1 the cancellation.
    auto first = co_await (std::move(permit_wait) || std::move(cancel_wait));
    if (first.index() == 1)
        co_return err(ModHashError::cancelled());
    // The permit travels with the work and not with the coroutine, so the semaphore counts the
    // hashing that is really running, even if the coroutine is gone before it ends.
    auto work = [folder = std::move(mod_folder),
                 permit = std::get<0>(std::move(first))]() mutable -> Hashed {
        // The permit is given back when the work ends, wherever it ends.
        const auto held = std::move(permit);
        // An exception becomes an ordinary read error with an empty path, so the caller has one
        // kind of failure to handle.
        try {
            return hash_mod(folder);
        } catch (const std::exception& e) {
            return err(
                ModHashError::read({}, fmt::format("hashing failed unexpectedly: {}", e.what())));
        }
    };
    auto done = co_await rt::spawn_blocking(std::move(work));
    if (!done)
        co_return err(ModHashError::read({}, "hashing failed unexpectedly: the blocking work ended "
                                             "without a result"));
    co_return std::move(*done);
}

} // namespace tarnik::mods
