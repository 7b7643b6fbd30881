#include "steam-install/src/start.hpp"

#include "rt/src/child_process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/runtime.hpp"
#include "steam-op-client/src/process.hpp"

#include <fmt/format.h>

extern char** environ;

namespace tarnik::steam_install {

namespace fs = std::filesystem;

namespace {

const std::shared_ptr<spdlog::logger>& start_log() {
    static const auto log = tarnik::log::get("tarnik::steam");
    return log;
}

// Desktop programs (Steam, a file manager) may outlive this one: they
// inherit the standard streams and nothing else of ours (no database, socket
// or pipe), and start with default signal handling.
rt::ChildOptions desktop_program(const fs::path& program, std::vector<std::string> args,
                                 const std::vector<std::string>& env) {
    rt::ChildOptions options;
    options.program = program.string();
    options.args = std::move(args);
    options.environment = env;
    options.close_other_fds = true;
    options.default_signals = true;
    return options;
}

} // namespace

SteamCommand steam_command(const SteamInstall& install) {
    if (install.kind == SteamInstallKind::Flatpak)
        return {"flatpak", {"run", std::string(flatpak_steam_id)}};
    return {"steam", {}};
}

Result<void, std::string> start_steam_client(const std::optional<SteamInstall>& install,
                                             const std::optional<std::string>& extra,
                                             std::string_view what) {
    if (!install)
        return err(std::string("no Steam was found"));
    auto command = steam_command(*install);
    if (extra)
        command.args.push_back(*extra);
    // Steam must not take itself for a game started by Steam.
    const auto env = steam_op_client::child_environment(environ, std::nullopt);
    auto program = rt::find_program(command.program, env);
    if (!program)
        return err(fmt::format("Steam couldn't {}: {}", what, program.error().message()));
    if (auto started = rt::start_detached(desktop_program(*program, command.args, env)); !started)
        return err(fmt::format("Steam couldn't {}: {}", what, started.error().message()));
    return {};
}

boost::asio::awaitable<Result<void, std::string>>
start_steam_for(std::optional<SteamInstall> install, std::string reason) {
    start_log()->info("Steam isn't running: starting it for {}", reason);
    auto work = [install = std::move(install)] {
        return start_steam_client(install, std::nullopt, "start");
    };
    auto started = co_await rt::spawn_blocking(std::move(work));
    if (!started)
        co_return err(std::string("the start of Steam failed unexpectedly"));
    co_return std::move(*started);
}

Result<void, std::string> open_in_desktop(const fs::path& p) {
    fs::path target = p;
    std::error_code last;
    for (;;) {
        std::error_code ec;
        if (fs::exists(target, ec))
            break;
        last = ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory);
        auto parent = target.parent_path();
        if (parent == target || parent.empty())
            return err(last.message());
        target = std::move(parent);
    }
    const auto env = steam_op_client::child_environment(environ, std::nullopt);
    std::string error;
    if (auto opener = rt::find_program("xdg-open", env); !opener) {
        error = opener.error().message();
    } else if (auto end = rt::run_child(desktop_program(*opener, {target.string()}, env)); !end) {
        error = end.error().message();
    } else if (end->kind == rt::ChildExit::Kind::WaitFailed) {
        error = end->error.message();
    } else if (!end->success()) {
        error = "xdg-open ended with " + rt::describe_child_exit(*end);
    }
    if (!error.empty()) {
        start_log()->warn("couldn't be opened: {} path={}", error,
                          log::debug_form(target.string()));
        return err(std::move(error));
    }
    return {};
}

} // namespace tarnik::steam_install
