#pragma once
// The settings in force, as the settings service holds them: every stored
// row (the global one and every account's), the active account they are in
// force for, and how many times they were read from the store. The value
// of the settings watch (SharedWatches::settings).

#include "db/src/accounts.hpp"
#include "db/src/settings.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace tarnik::app {

struct SettingsInForce {
    db::Settings settings;
    std::optional<db::SteamAccount> account;
    // 1 for start-up's read, one more for each read after it (an account
    // switch, a setup's import). The screens that store view choices of
    // their own beside the settings (the list's, the Mods screen's) take
    // those again only from a new read: the settings service changes
    // only the rows of its own screen in between.
    std::uint64_t reads = 0;

    std::optional<std::int64_t> account_id() const {
        return account ? std::optional<std::int64_t>(account->id) : std::nullopt;
    }
    bool operator==(const SettingsInForce&) const = default;
};

using SettingsValue = std::shared_ptr<const SettingsInForce>;

} // namespace tarnik::app
