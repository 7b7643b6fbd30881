#pragma once
// Discord Rich Presence over Discord's local IPC socket, from one thread of
// its own ("discord-presence"): it keeps the newest state and shows it
// whenever a Discord client of this user answers, retrying every 30 s or at
// each new state while none does. Nothing is said above debug while Discord
// is absent.

#include "app/src/discord/presence_state.hpp"
#include "rt/src/channel.hpp"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app::discord {

struct PresenceOptions {
    // The Discord application's id; TARNIK_DISCORD_CLIENT_ID replaces the
    // build's.
    std::string client_id;
    std::chrono::milliseconds retry{30000};
    // Each read and write on the socket.
    std::chrono::milliseconds io_limit{5000};
    // The folders searched for discord-ipc-0 … 9, in order; empty: from the
    // environment (XDG_RUNTIME_DIR, TMPDIR, TMP, TEMP) and then /tmp.
    std::vector<std::filesystem::path> folders;
};

PresenceOptions default_presence_options();

// The folders in the order they are searched.
std::vector<std::filesystem::path> presence_folders_from_environment();

inline constexpr std::uint32_t ipc_handshake = 0;
inline constexpr std::uint32_t ipc_frame = 1;
// A frame's payload at most; a longer one ends the connection.
inline constexpr std::uint32_t ipc_max_payload = 1u << 20;

std::string encode_ipc_frame(std::uint32_t opcode, const nlohmann::json& payload);

// The SET_ACTIVITY command for `state` with the given nonce; texts are cut
// at 128 characters.
nlohmann::json build_set_activity(const PresenceState& state, std::uint64_t nonce,
                                  std::int64_t pid);

// Starts the thread; the sender's last copy gone ends it.
rt::Sender<PresenceState> start_discord_presence(rt::Runtime& runtime, PresenceOptions options);

} // namespace tarnik::app::discord
