#pragma once
// The helper client: the program's one way to run a Steam operation. Each
// operation runs in its own `tarnik-steam-op` process; one at a time.

#include "rt/src/result.hpp"
#include "rt/src/semaphore.hpp"
#include "steam-op-client/src/steam_op.hpp"
#include "steam-op/src/protocol.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::steam_op_client {

using steam_op::Request;

struct SteamOpClient {
    // Makes a client for this helper program, with no HOME of its own; or,
    // given why there is none, one that refuses every operation with that.
    // Ignores SIGPIPE for the process: a helper that has ended must show up
    // as a failed write to its input, not end this program.
    explicit SteamOpClient(Result<std::filesystem::path, std::string> helper_program);

    std::filesystem::path helper;
    // Why there is no helper program to start; empty when `helper` is it.
    std::string no_helper;
    // The child's HOME (a Flatpak Steam's home); none keeps ours.
    std::optional<std::filesystem::path> home;
    // Whoever holds it may run a helper; fair, and handed to the task that
    // waits for the helper, which releases it once the helper is reaped.
    rt::Semaphore lock{1};
};

struct SteamOpError {
    enum class Kind { Start, Send, Encode };
    Kind kind;
    std::string text;
    // "couldn't start the Steam operation: ...", ...
    std::string display() const;
};

// The request line without its line feed: compact JSON, keys in ascending
// byte order, with "v":1.
Result<std::string, std::string> request_line(const Request& r);

// Starts the helper and writes its request. May wait for the operation
// lock as long as another helper runs.
boost::asio::awaitable<Result<SteamOp, SteamOpError>>
start_steam_op(std::shared_ptr<SteamOpClient> client, Request request);

// Starts the helper with `bytes` as its whole input before any control: the
// request line as given, line feed included or not. For callers that must
// write a line that no Request makes (the helper's own tests).
boost::asio::awaitable<Result<SteamOp, SteamOpError>>
start_steam_op_raw(std::shared_ptr<SteamOpClient> client, std::string bytes, std::string word);

} // namespace tarnik::steam_op_client
