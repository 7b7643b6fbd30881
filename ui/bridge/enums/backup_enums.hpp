#pragma once
// The Backup screen's enums.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// The Backup screen's open panel (BackupBridge.panel_state).
TARNIK_PANEL_ENUM(BackupState, backup_state_enum,
                  {
                      Idle = 0,
                      Export = 1,
                      ImportPreview = 2,
                      ImportFailed = 3,
                  })

// Why a chosen setup file was refused (BackupBridge.refusal_kind).
TARNIK_SEAM_ENUM(SetupRefusalKind, setup_refusal_kind_enum,
                 {
                     NotSetupFile = 0,
                     Damaged = 1,
                     // Saved by a newer Tarnik (BackupBridge.refused_version).
                     Newer = 2,
                     // The file was fine, but writing it into this PC's setup
                     // failed: the log says why.
                     NotWritten = 4,
                     // Larger than any setup file can be (256 MiB).
                     TooLarge = 5,
                     // The chosen file couldn't be read: the log says why.
                     Unreadable = 6,
                 })

// What stopped a passphrase (BackupBridge.passphrase_problem): the export
// panel and the import preview stay open with it.
TARNIK_SEAM_ENUM(PassphraseProblem, passphrase_problem_enum,
                 {
                     None = 0,
                     // Passwords go only with a passphrase of 8 characters or more.
                     TooShort = 1,
                     // The file's passwords need the passphrase they were saved with.
                     Needed = 2,
                     // The passphrase doesn't open the file's passwords.
                     Wrong = 3,
                 })

// The parts an import can take, in the order of BackupBridge.import_choices.
TARNIK_SEAM_ENUM(ImportPart, import_part_enum,
                 {
                     Servers = 0,
                     PlayerNames = 1,
                     OfflineProfiles = 2,
                     OverlayLayouts = 3,
                     Settings = 4,
                     ServerPasswords = 5,
                 })

} // namespace tarnik::ui
