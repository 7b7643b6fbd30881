#pragma once
// Which of a server's needed mods must be downloaded, and which of a
// server's signing-key names count when its keys are compared with a mod's.

#include "db/src/mods.hpp"
#include "mods/src/mod_state.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::mods {

// The ids of the missing and out-of-date entries, in the list's order; none
// when the server's mods were never learnt.
std::vector<std::uint64_t> ids_to_download(const std::optional<std::vector<ModState>>& states);
std::vector<std::uint64_t> download_ids_from_states(const std::vector<ModState>& states);

// The server's key names without "a3" (any ASCII case): the base game's key,
// which every server lists and which says nothing about a mod.
std::vector<std::string> server_key_names(const std::vector<std::string>& keys);

// True when the mod has at least one PBO and every PBO is signed by one of
// the server's key names (ASCII case ignored; "a3" doesn't count).
bool keys_sign_mod(const std::vector<db::ModPbo>& pbos,
                   const std::vector<std::string>& server_keys);

} // namespace tarnik::mods
