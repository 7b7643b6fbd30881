#pragma once
// The launch's enums: where a launch is, how it ended, and the mod-fix bar.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// Where a running launch is (the `step` of its task,
// ListBridge.launch_status); any other value is no running phase.
TARNIK_SEAM_ENUM(LaunchPhase, launch_phase_enum,
                 {
                     None = 0,
                     CheckingMods = 1,
                     DownloadingMods = 2,
                     StartingDayZ = 3,
                     DayZRunning = 4,
                     ClearingCaches = 5,
                     WaitingForAnswer = 6,
                     WaitingForSteam = 7,
                     WaitingForSignIn = 8,
                 })

// How a launch ended (the `reason` of its task); the Launching words give
// each its title and explanation.
TARNIK_SEAM_ENUM(LaunchEnd, launch_end_enum,
                 {
                     None = 0,
                     ModsNotReady = 1,
                     ModsNotDownloaded = 3,
                     SteamNotFound = 4,
                     DayZNotFound = 5,
                     DayZCouldNotStart = 6,
                     DayZDidNotStart = 7,
                     DayZClosedUnexpectedly = 8,
                     ModsNotLinked = 9,
                     // An end that the window doesn't report.
                     Unreported = 11,
                     DlcNotOwned = 12,
                     ProfileFolderFailed = 13,
                     ModsReadyNotLaunched = 14,
                     SteamDidNotOpen = 15,
                     SteamClosed = 16,
                     SteamInUseElsewhere = 17,
                     // DayZ ran, but its end wasn't seen: nothing of the
                     // session was recorded.
                     DayZEndNotSeen = 18,
                 })

// What the mod-fix bar shows (SteamBridge.fix_bar_state); the bar is there
// while it is above None.
TARNIK_SEAM_ENUM(FixBarState, fix_bar_state_enum,
                 {
                     None = 0,
                     Fixing = 1,
                     Ready = 2,
                     Failed = 3,
                     WaitingForSteam = 4,
                 })

// A press of the mod-fix bar, sent to the list service.
TARNIK_SEAM_ENUM(FixBarAction, fix_bar_action_enum,
                 {
                     Cancel = 0,
                     Retry = 1,
                     Skip = 2,
                     Launch = 3,
                     Dismiss = 4,
                 })

// What a row of the launch summary is about (FindingView.kind); it picks
// the row's icon, words and fixes. The launch's findings are DlcNotOwned to
// DayzRunning; the summary adds the password and caches rows.
TARNIK_SEAM_ENUM(FindingKind, finding_kind_enum,
                 {
                     None = 0,
                     DlcNotOwned = 1,
                     UpdateRunning = 2,
                     UpdatePending = 3,
                     DayzOlder = 4,
                     ServerOlder = 5,
                     // Mods to download before the join, asked for.
                     ModsToDownload = 6,
                     ModsNotReady = 7,
                     // The server's mod list couldn't be read.
                     ModListUnknown = 8,
                     DlcNotInstalled = 9,
                     DlcUnchecked = 10,
                     NoAnswer = 11,
                     Full = 12,
                     DayzRunning = 13,
                     Password = 14,
                     ClearCaches = 15,
                 })

// The password row's number (FindingKind.Password).
TARNIK_SEAM_ENUM(PasswordRow, password_row_enum,
                 {
                     // "Remember it" is offered.
                     MayRemember = 0,
                     // The server is set to ask at every join.
                     AskedEveryTime = 1,
                 })

// The caches row's number (FindingKind.ClearCaches): what went wrong last
// time.
TARNIK_SEAM_ENUM(CachesTrouble, caches_trouble_enum,
                 {
                     Crashed = 0,
                     DidNotStart = 1,
                 })

// How much a summary row weighs (FindingView.severity); it only colours.
TARNIK_SEAM_ENUM(FindingSeverity, finding_severity_enum,
                 {
                     // The join can't go on.
                     Stops = 0,
                     Warns = 1,
                     // The user chooses (mods to download, the password).
                     Choice = 2,
                     Notice = 3,
                 })

// The launch summary's way on, which names its primary button
// (ServerPanelsBridge.summary_action).
TARNIK_SEAM_ENUM(SummaryVerdict, summary_verdict_enum,
                 {
                     Launch = 0,
                     // Something warns.
                     LaunchAnyway = 1,
                     // The server is full.
                     JoinQueue = 2,
                     // Mods to download, and nothing that warns or stops.
                     FixAndLaunch = 3,
                 })

// The note under the launch summary (ServerPanelsBridge.summary_note).
TARNIK_SEAM_ENUM(SummaryNote, summary_note_enum,
                 {
                     None = 0,
                     // Some row opens a Steam page: the summary stays open.
                     StaysOpen = 1,
                     // The mods could be fixed without asking: where to make it automatic.
                     MakeAutomatic = 2,
                 })

// The answer to the launch's question, from the summary or the skip panel
// (ServerPanelsBridge.summary_choice).
TARNIK_SEAM_ENUM(SummaryAnswer, summary_answer_enum,
                 {
                     Cancel = 0,
                     // The primary button: launch, fixing what it fixes.
                     Go = 1,
                     // Launch without the mods that aren't ready.
                     WithoutMods = 2,
                     // From the skip panel back to the summary.
                     BackToSummary = 3,
                 })

// Why a mod of a launch's question isn't ready (ModItemView.state).
TARNIK_SEAM_ENUM(ModItemState, mod_item_state_enum,
                 {
                     OutOfDate = 0,
                     Missing = 1,
                     Mismatch = 2,
                     NotReady = 3,
                 })

// What a mod fix waits for while it waits for Steam (the `step` of its
// task).
TARNIK_SEAM_ENUM(SteamWait, steam_wait_enum,
                 {
                     Starting = 0,
                     NotSignedIn = 1,
                     DidNotStart = 2,
                     Closed = 3,
                     PlayingElsewhere = 4,
                     // Steam runs, but the Steam helper can't reach it.
                     NotAnswering = 5,
                 })

// Why a mod of a fix failed (the `reason` of its task once it failed); any
// number not here reads as the helper having stopped.
TARNIK_SEAM_ENUM(FixFailure, fix_failure_enum,
                 {
                     HelperStopped = 0,
                     SteamNotRunning = 1,
                     SteamStopped = 2,
                     SteamRefused = 3,
                     SteamDidNotInstall = 4,
                     HelperDidNotStart = 6,
                 })

} // namespace tarnik::ui
