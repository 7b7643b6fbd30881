/*
 * Builds a child's environment and starts the child with pipes as its three standard streams. The
 * order in spawn_child matters: the pipes are made first, the input pipe is filled before the
 * child exists, and our ends move into the SpawnedChild once the start has succeeded. On an
 * earlier return the local pipes go out of scope with both their ends.
 */
#include "steam-op-client/src/process.hpp"

#include "rt/src/child_process.hpp"
#include "rt/src/last_error.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tarnik::steam_op_client {

using rt::last_error;

std::vector<std::string> child_environment(const char* const* env,
                                           const std::optional<std::filesystem::path>& home) {
    std::vector<std::string> out;
    for (const char* const* e = env; e && *e; ++e) {
        std::string_view entry(*e);
        // An entry without an equals sign gives npos here, so the whole entry counts as the name.
        std::string_view name = entry.substr(0, entry.find('='));
        // The inherited HOME goes only when a new one is appended below, so the child doesn't get
        // two.
        bool drop = home && name == "HOME";
        for (auto v : steam_game_variables)
            drop = drop || name == v;
        if (!drop)
            out.emplace_back(entry);
    }
    if (home)
        out.push_back("HOME=" + home->string());
    return out;
}

namespace {

struct Pipe {
    rt::UniqueFd read, write;
};

Result<Pipe, std::error_code> make_pipe() {
    int fds[2];
    // Close-on-exec keeps these ends out of other programs started meanwhile; a stray copy of a
    // writing end there would hold back the end of input for the reader.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return err(last_error());
    return Pipe{rt::UniqueFd(fds[0]), rt::UniqueFd(fds[1])};
}

} // namespace

Result<SpawnedChild, std::error_code> spawn_child(const std::filesystem::path& program,
                                                  const std::vector<std::string>& env,
                                                  std::string_view preload) {
    auto in = make_pipe();
    if (!in)
        return err(in.error());
    auto out = make_pipe();
    if (!out)
        return err(out.error());
    auto errp = make_pipe();
    if (!errp)
        return err(errp.error());

    SpawnedChild child;
    // Our writing end never blocks: a full pipe is waited for by the caller.
    int flags = ::fcntl(in->write.get(), F_GETFL);
    if (flags < 0 || ::fcntl(in->write.get(), F_SETFL, flags | O_NONBLOCK) < 0)
        return err(last_error());
    // If the pipe takes 65536 bytes of a 70000-byte preload, preloaded ends at 65536 and 4464
    // bytes are left to the caller. Our copy of the reading end is still open, so these writes
    // can't fail with EPIPE.
    while (child.preloaded < preload.size()) {
        ssize_t n = ::write(in->write.get(), preload.data() + child.preloaded,
                            preload.size() - child.preloaded);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // full: the rest is written once the child reads
        child.preloaded += static_cast<std::size_t>(n);
    }

    rt::ChildOptions options;
    options.program = program.string();
    options.environment = env;
    options.std_in = rt::ChildStream::from(in->read.get());
    options.std_out = rt::ChildStream::from(out->write.get());
    options.std_err = rt::ChildStream::from(errp->write.get());
    options.default_signals = true;
    auto pid = rt::start_child(options);
    if (!pid)
        return err(pid.error());
    child.pid = *pid;
    // The child's ends stay behind in the local pipes and go when this function returns. If we
    // kept the writing end of its output, our reader would never see the end.
    child.stdin_pipe = std::move(in->write);
    child.stdout_pipe = std::move(out->read);
    child.stderr_pipe = std::move(errp->read);
    return child;
}

} // namespace tarnik::steam_op_client
