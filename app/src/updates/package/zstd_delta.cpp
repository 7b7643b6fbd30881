/*
 * Makes and applies patches that are a single zstd frame, with the older file as the codec's
 * prefix. Both directions map the older file whole, size the window from the file sizes, and
 * stream the result through a fixed buffer into a NewFile, which removes its file unless the last
 * step marks it kept. The path forms open descriptors through PathInput and PathOutput; applying
 * then goes on through the descriptor form, which only borrows them. The prefix isn't copied by
 * libzstd, so the mapping has to outlive the codec's work.
 */
#include "app/src/updates/package/zstd_delta.hpp"

#include "rt/src/unique_fd.hpp"

#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

std::string zstd_delta_error(std::string_view shown, std::string_view what) {
    return std::string(shown) + ": " + std::string(what);
}

// A whole file mapped read-only; an empty file maps to nothing.
struct MappedFile {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() {
        if (data)
            ::munmap(const_cast<unsigned char*>(data), size);
    }
};

Result<std::unique_ptr<MappedFile>, std::string> map_file(const DeltaInput& in) {
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        return err(zstd_delta_error(in.shown, std::strerror(errno)));
    // A folder can be opened read-only without an error, so the kind of file is checked here and
    // not left to the open.
    if (!S_ISREG(st.st_mode))
        return err(zstd_delta_error(in.shown, "isn't a file"));
    auto m = std::make_unique<MappedFile>();
    m->size = static_cast<std::size_t>(st.st_size);
    // mmap refuses a length of 0, so an empty file returns early with null data and size 0, and
    // the destructor then has nothing to unmap.
    if (m->size == 0)
        return m;
    void* at = ::mmap(nullptr, m->size, PROT_READ, MAP_PRIVATE, in.fd, 0);
    if (at == MAP_FAILED)
        return err(zstd_delta_error(in.shown, std::strerror(errno)));
    m->data = static_cast<const unsigned char*>(at);
    return m;
}

Result<void, std::string> write_whole(int fd, const void* data, std::size_t n,
                                      std::string_view shown) {
    const auto* c = static_cast<const char*>(data);
    // write may take fewer bytes than asked, so the rest is offered again from where it stopped.
    // With n at 0 nothing is written, which happens when the codec took input but gave no output
    // yet.
    while (n > 0) {
        const auto w = ::write(fd, c, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return err(zstd_delta_error(shown, std::strerror(errno)));
        }
        c += w;
        n -= static_cast<std::size_t>(w);
    }
    return {};
}

// A new output file that goes again unless kept.
struct NewFile {
    const DeltaOutput& at;
    rt::UniqueFd fd;
    // Set only after fsync has succeeded, so a return halfway through the writing drops the
    // partial file.
    bool keep = false;
    ~NewFile() {
        fd.reset();
        if (!keep)
            (void)::unlinkat(at.folder, at.name.c_str(), 0);
    }
};

Result<void, std::string> open_new(NewFile& f) {
    const auto& name = f.at.name.native();
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return err(zstd_delta_error(f.at.shown, "isn't a plain name"));
    (void)::unlinkat(f.at.folder, name.c_str(), 0);
    // The name was unlinked just before, so O_EXCL makes a new file instead of truncating the old
    // one, whose other hard links keep their bytes. If something appears at the name in between,
    // even a link, the open fails.
    f.fd.reset(::openat(f.at.folder, name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!f.fd)
        return err(zstd_delta_error(f.at.shown, std::strerror(errno)));
    return {};
}

// A file opened by its path, for the forms that take paths; the error of
// its open, when it failed.
struct PathInput {
    // Declared before `in`, because members are initialised in this order and `in` copies the
    // descriptor's number. `in` doesn't own it: it is good only while this object lives.
    rt::UniqueFd fd;
    DeltaInput in;
    std::optional<std::string> failed;
    explicit PathInput(const fs::path& p)
        : fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC)), in{fd.get(), p.string()} {
        if (!fd)
            failed = zstd_delta_error(in.shown, std::strerror(errno));
    }
};

// The folder of a path's file, and the file's name in it.
struct PathOutput {
    // Has to stay ahead of `out`, which takes the descriptor's number from it. A path without a
    // parent, such as "new.bin", is made in the current folder.
    rt::UniqueFd folder;
    DeltaOutput out;
    std::optional<std::string> failed;
    explicit PathOutput(const fs::path& p)
        : folder(::open(p.has_parent_path() ? p.parent_path().c_str() : ".",
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          out{folder.get(), p.filename(), p.string()} {
        if (!folder)
            failed = zstd_delta_error(out.shown, std::strerror(errno));
    }
};

// The largest window this libzstd takes (2 GiB on 64 bits).
int window_log_most() {
    return ZSTD_cParam_getBounds(ZSTD_c_windowLog).upperBound;
}

// The smallest power of two that holds `largest`, as its exponent, from 10 up to the library's
// limit. For 100,000,000 bytes 2^26 (67,108,864) is too small, so it gives 27; exactly 2^20 bytes
// gives 20.
int window_log_for(std::uint64_t largest) {
    int log = 10;
    while (log < window_log_most() && (std::uint64_t{1} << log) < largest)
        ++log;
    return log;
}

// The size a frame's header gives for what it makes; none when it gives
// none (or the bytes aren't a frame's start, which the decoder then says).
std::optional<std::uint64_t> declared_size(int fd) {
    // The longest frame header (ZSTD_FRAMEHEADERSIZE_MAX, which only the
    // library's static interface names).
    unsigned char head[18];
    ssize_t n = 0;
    do
        n = ::pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return std::nullopt;
    const auto size = ZSTD_getFrameContentSize(head, static_cast<std::size_t>(n));
    if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR)
        return std::nullopt;
    return size;
}

struct CCtxFree {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct DCtxFree {
    void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

} // namespace

Result<std::uint64_t, std::string> apply_zstd_delta(const fs::path& base, const fs::path& delta,
                                                    const fs::path& out, std::uint64_t max_out) {
    // These three own the descriptors and stay alive until the call below returns. When several
    // fail to open, the error told is the first in the order base, delta, out.
    const PathInput old(base);
    const PathInput in(delta);
    const PathOutput made(out);
    for (const auto* failed : {&old.failed, &in.failed, &made.failed})
        if (*failed)
            return err(**failed);
    return apply_zstd_delta(old.in, in.in, made.out, max_out);
}

Result<std::uint64_t, std::string> apply_zstd_delta(const DeltaInput& base, const DeltaInput& delta,
                                                    const DeltaOutput& out, std::uint64_t max_out) {
    // Declared before the decoder and so destroyed after it: the decoder keeps a pointer into this
    // mapping.
    auto old = map_file(base);
    if (!old)
        return err(old.error());
    // A patch that says it makes more than allowed is refused before it
    // makes anything.
    if (const auto size = declared_size(delta.fd); size && *size > max_out)
        return err(zstd_delta_error(delta.shown, "makes a larger file than the update's"));
    std::unique_ptr<ZSTD_DCtx, DCtxFree> d(ZSTD_createDCtx());
    if (!d)
        return err(std::string("the delta's decoder couldn't start"));
    // The window spans the whole older package, since patches reach back
    // into it, and what it makes; no more, whatever the frame asks for: the
    // decoder holds as much as the window in memory. One step above covers
    // an encoder that rounds the larger of the two up past a power of two.
    const int window_log = std::min(
        window_log_most(), window_log_for(std::max<std::uint64_t>((*old)->size, max_out)) + 1);
    ZSTD_DCtx_setParameter(d.get(), ZSTD_d_windowLogMax, window_log);
    // A prefix counts for the next frame only, which is enough as a patch is one frame.
    if (ZSTD_isError(ZSTD_DCtx_refPrefix(d.get(), (*old)->data, (*old)->size)))
        return err(std::string("the delta's decoder couldn't read the installed package"));
    NewFile result{out, {}, false};
    if (auto opened = open_new(result); !opened)
        return err(opened.error());
    std::vector<unsigned char> ibuf(ZSTD_DStreamInSize());
    std::vector<unsigned char> obuf(ZSTD_DStreamOutSize());
    std::uint64_t written = 0;
    bool frame_done = false;
    for (;;) {
        const auto n = ::read(delta.fd, ibuf.data(), ibuf.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return err(zstd_delta_error(delta.shown, std::strerror(errno)));
        }
        if (n == 0)
            break;
        // Catches bytes after the frame that come with a later read; the check in the inner loop
        // catches those in the same read as the frame's end.
        if (frame_done)
            return err(zstd_delta_error(delta.shown, "holds more than one patch"));
        ZSTD_inBuffer input{ibuf.data(), static_cast<std::size_t>(n), 0};
        // One read can decode to far more than obuf holds, so each turn empties obuf to the file
        // and goes on from input.pos.
        while (input.pos < input.size) {
            if (frame_done)
                return err(zstd_delta_error(delta.shown, "holds more than one patch"));
            ZSTD_outBuffer output{obuf.data(), obuf.size(), 0};
            const std::size_t r = ZSTD_decompressStream(d.get(), &output, &input);
            if (ZSTD_isError(r))
                return err(zstd_delta_error(delta.shown, ZSTD_getErrorName(r)));
            written += output.pos;
            // The header may give no size, so the limit is held by this count as well. It comes
            // before the write, so the file never grows past max_out; exactly max_out bytes is
            // allowed.
            if (written > max_out)
                return err(zstd_delta_error(delta.shown, "makes a larger file than the update's"));
            if (auto w = write_whole(result.fd.get(), obuf.data(), output.pos, out.shown); !w)
                return err(w.error());
            // 0 means that the frame is fully decoded and its output handed over; any other value
            // that isn't an error means there is more to come.
            if (r == 0)
                frame_done = true;
        }
    }
    // What the decoder still holds once the input has ended.
    while (!frame_done) {
        ZSTD_inBuffer input{nullptr, 0, 0};
        ZSTD_outBuffer output{obuf.data(), obuf.size(), 0};
        const std::size_t r = ZSTD_decompressStream(d.get(), &output, &input);
        if (ZSTD_isError(r))
            return err(zstd_delta_error(delta.shown, ZSTD_getErrorName(r)));
        written += output.pos;
        if (written > max_out)
            return err(zstd_delta_error(delta.shown, "makes a larger file than the update's"));
        if (auto w = write_whole(result.fd.get(), obuf.data(), output.pos, out.shown); !w)
            return err(w.error());
        if (r == 0)
            frame_done = true;
        else if (output.pos == 0)
            return err(zstd_delta_error(delta.shown, "ends in the middle of its patch"));
    }
    // A write error may show only at the sync, so the file is kept only after it succeeds.
    if (::fsync(result.fd.get()) != 0)
        return err(zstd_delta_error(out.shown, std::strerror(errno)));
    result.keep = true;
    return written;
}

Result<std::uint64_t, std::string> make_zstd_delta(const fs::path& base, const fs::path& target,
                                                   const fs::path& out, int level) {
    const PathInput base_file(base);
    const PathInput target_file(target);
    const PathOutput made(out);
    for (const auto* failed : {&base_file.failed, &target_file.failed, &made.failed})
        if (*failed)
            return err(**failed);
    auto old = map_file(base_file.in);
    if (!old)
        return err(old.error());
    auto fresh = map_file(target_file.in);
    if (!fresh)
        return err(fresh.error());
    std::unique_ptr<ZSTD_CCtx, CCtxFree> c(ZSTD_createCCtx());
    if (!c)
        return err(std::string("the delta's encoder couldn't start"));
    // The window is sized by the larger file so that matches can reach far back into the older
    // one. The decoder's limit in apply_zstd_delta has to admit this window, so the two sizings
    // must change together.
    const std::size_t largest = std::max((*old)->size, (*fresh)->size);
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_windowLog, window_log_for(largest));
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_enableLongDistanceMatching, 1);
    // Adds a checksum of the content to the frame, so the decoder reports an error when the wrong
    // base yields other bytes.
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_nbWorkers, 0);
    // Puts the target's size in the frame header, where declared_size finds it before anything is
    // decoded. It must be the exact size, or the compression fails.
    ZSTD_CCtx_setPledgedSrcSize(c.get(), (*fresh)->size);
    if (ZSTD_isError(ZSTD_CCtx_refPrefix(c.get(), (*old)->data, (*old)->size)))
        return err(std::string("the delta's encoder couldn't take the older package"));
    NewFile result{made.out, {}, false};
    if (auto opened = open_new(result); !opened)
        return err(opened.error());
    std::vector<unsigned char> obuf(ZSTD_CStreamOutSize());
    ZSTD_inBuffer input{(*fresh)->data, (*fresh)->size, 0};
    std::uint64_t written = 0;
    for (;;) {
        ZSTD_outBuffer output{obuf.data(), obuf.size(), 0};
        // The whole target is offered as one input, so each call asks to end the frame. The result
        // is what is still to be flushed, and the call must be repeated until it is 0, even after
        // all the input is taken.
        const std::size_t left = ZSTD_compressStream2(c.get(), &output, &input, ZSTD_e_end);
        if (ZSTD_isError(left))
            return err(zstd_delta_error(made.out.shown, ZSTD_getErrorName(left)));
        if (auto w = write_whole(result.fd.get(), obuf.data(), output.pos, made.out.shown); !w)
            return err(w.error());
        written += output.pos;
        if (left == 0)
            break;
    }
    if (::fsync(result.fd.get()) != 0)
        return err(zstd_delta_error(made.out.shown, std::strerror(errno)));
    result.keep = true;
    return written;
}

} // namespace tarnik::app
