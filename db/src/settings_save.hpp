#pragma once
// Saving one typed setting at a time. Each alternative of `SettingChange`
// names one stored setting (its table, its column and whether it lives in
// an account's row or always in the global row) and carries the new value;
// an absent value stores NULL, so the setting falls back to the global row
// or to the consumer's default.
//
//     co_await save_setting(db, account, setting::NoSplash{true});
//     co_await save_setting(db, std::nullopt, setting::LaunchResolution{Resolution{1920, 1080}});

#include "db/src/error.hpp"
#include "db/src/settings.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace tarnik::db {

class DatabaseService;

namespace setting {

// One alternative: the position `N` in SettingChange and the value's type.
template <int N, class V>
struct Change {
    static constexpr int index = N;
    using value_type = V;
    std::optional<V> value;
};

// launch_option_setting, the account's row
using NoSplash = Change<0, bool>;
using NoPause = Change<1, bool>;
using NoPauseMode = Change<2, std::int64_t>;
using NoBenchmark = Change<3, bool>;
using ScriptDebug = Change<4, bool>;
using ForceWindow = Change<5, bool>;
using LaunchResolution = Change<6, Resolution>; // both columns at once
using ExtraArgs = Change<7, std::string>;
// mod_fix_setting, the account's row
using ModFixBehaviour = Change<8, std::int64_t>;
using ModFixAutoLaunch = Change<9, bool>;
// mouse_setting, the account's row
using DoubleClick = Change<10, std::string>;
using MiddleClick = Change<11, std::string>;
// app_setting, the global row
using RefreshIntervalS = Change<12, std::int64_t>;
using RefreshConcurrency = Change<13, std::int64_t>;
using ModCheckIntervalMin = Change<14, std::int64_t>;
using LogLevel = Change<15, std::string>;
using LogLevelUserSet = Change<16, bool>;
using RegisterTnkFile = Change<17, bool>;
using RegisterTnkProtocol = Change<18, bool>;
using StartWithWindows = Change<19, bool>;
using CloseToTray = Change<20, bool>;
using CheckForUpdates = Change<21, bool>;
using UpdateTrack = Change<22, std::string>;
using FirstSetupDone = Change<23, bool>;
using TourDone = Change<24, bool>;
using TrayNoteShown = Change<25, bool>;
using CrashDismissedAt = Change<26, std::int64_t>;
using FundingNoticeShown = Change<27, bool>;
using ModCheckAt = Change<28, std::int64_t>;
// appearance_setting, the global row
using ThemeMode = Change<29, std::string>;
using AccentName = Change<30, std::string>;
using Language = Change<31, std::string>;
using UseSystemLanguage = Change<32, bool>;
using Locale = Change<33, std::string>;
using UseSystemLocale = Change<34, bool>;
using Clock24h = Change<35, bool>;
using NavLabels = Change<36, bool>;
// mod_backup_setting, always the global row
using ModBackupEnabled = Change<37, bool>;
using ModBackupDirectory = Change<38, std::string>;
using ModBackupAutoClean = Change<39, bool>;
using ModBackupCleanDays = Change<40, std::int64_t>;
// discord_account_setting, the account's row
using DiscordEnabled = Change<41, bool>;
using DiscordShowPlaying = Change<42, bool>;
using DiscordShowServer = Change<43, bool>;
// account_notice_setting, the account's row
using NoticeModUpdates = Change<44, bool>;
using NoticeOverlay = Change<45, bool>;

// Every alternative, in the order of their numbers.
template <class... C>
struct ChangeList {};
using AllChanges =
    ChangeList<NoSplash, NoPause, NoPauseMode, NoBenchmark, ScriptDebug, ForceWindow,
               LaunchResolution, ExtraArgs, ModFixBehaviour, ModFixAutoLaunch, DoubleClick,
               MiddleClick, RefreshIntervalS, RefreshConcurrency, ModCheckIntervalMin, LogLevel,
               LogLevelUserSet, RegisterTnkFile, RegisterTnkProtocol, StartWithWindows, CloseToTray,
               CheckForUpdates, UpdateTrack, FirstSetupDone, TourDone, TrayNoteShown,
               CrashDismissedAt, FundingNoticeShown, ModCheckAt, ThemeMode, AccentName, Language,
               UseSystemLanguage, Locale, UseSystemLocale, Clock24h, NavLabels, ModBackupEnabled,
               ModBackupDirectory, ModBackupAutoClean, ModBackupCleanDays, DiscordEnabled,
               DiscordShowPlaying, DiscordShowServer, NoticeModUpdates, NoticeOverlay>;

template <std::size_t I, class List>
struct NthChange;
template <std::size_t I, class... C>
struct NthChange<I, ChangeList<C...>> {
    using type = std::tuple_element_t<I, std::tuple<C...>>;
};
// The alternative numbered I.
template <std::size_t I>
using ChangeAt = typename NthChange<I, AllChanges>::type;

template <class List>
struct ChangeCount;
template <class... C>
struct ChangeCount<ChangeList<C...>> : std::integral_constant<std::size_t, sizeof...(C)> {};
inline constexpr std::size_t change_count = ChangeCount<AllChanges>::value;

} // namespace setting

// One change of one setting: its number and its value. Held as the number
// and a value of one of the four stored types rather than as a variant of
// the alternatives: a variant of this many alternatives makes the compiler
// generate code quadratic in their number in every file that constructs,
// copies or moves one.
class SettingChange {
public:
    using Value = std::variant<bool, std::int64_t, std::string, Resolution>;

    // Any alternative converts (`save_setting(db, account, setting::NoSplash{true})`).
    template <int N, class V>
    requires(N >= 0 && static_cast<std::size_t>(N) < setting::change_count &&
             std::is_same_v<setting::Change<N, V>, setting::ChangeAt<N>>)
        SettingChange(setting::Change<N, V> change)
        : index_(N) {
        if (change.value)
            value_.emplace(std::in_place_type<V>, std::move(*change.value));
    }

    // The alternative's number.
    std::size_t index() const noexcept { return index_; }

    // Calls `f` with the change as its alternative (a setting::NoSplash,
    // ...), for code that treats each setting in its own way.
    template <class F>
    void visit(F&& f) const {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (void)((index_ == I && (f(as<I>()), true)) || ...);
        }
        (std::make_index_sequence<setting::change_count>{});
    }

private:
    template <std::size_t I>
    setting::ChangeAt<I> as() const {
        setting::ChangeAt<I> change;
        if (value_)
            change.value = std::get<typename setting::ChangeAt<I>::value_type>(*value_);
        return change;
    }

    std::size_t index_ = 0;
    std::optional<Value> value_;
};

// Stores one setting in one write transaction. `account` picks the row of
// the alternatives that live in an account's row (none: the global row);
// the others ignore it. The tables' own checks are the only validation: a
// value they refuse, or an account without a steam_account row, fails with
// SQLite's error and nothing is kept.
boost::asio::awaitable<DbResult<void>>
save_setting(const DatabaseService& db, std::optional<std::int64_t> account, SettingChange change);

// The statements of save_setting on the writer's connection; throws
// DbException on failure.
void write_setting(Connection& conn, std::optional<std::int64_t> account,
                   const SettingChange& change);

} // namespace tarnik::db
