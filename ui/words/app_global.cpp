/*
 * Turns a toast's kind and text into a translated message, says which kinds report a failure, and
 * holds the current toast. Each kind maps to an English source string, which tr_text receives
 * together with the context and the toast's text. The kind and the text are posted separately, and
 * each change also announces the message, since it depends on both. A change of language announces
 * it as well.
 */
#include "ui/words/app_global.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
// Must equal the literal "App" in the QT_TRANSLATE_NOOP calls below. Those have to be literals
// because Qt's lupdate collects the strings from the source text, while this constant is the
// context passed at run time.
constexpr const char* app_global_ctx = "App";
}

// The kind comes in as a plain int, so a number that matches no enumerator can arrive; it ends in
// the default branch and gives an empty string.
QString app_toast_message(int kind, const QString& text) {
    const char* source = nullptr;
    switch (static_cast<ToastKind>(kind)) {
    case ToastKind::SpaceFreed:
        // QT_TRANSLATE_NOOP only marks the string for collection and returns it unchanged; the
        // translation happens at the end of the function. The {} marks the place for the toast's
        // text.
        source = QT_TRANSLATE_NOOP("App", "Freed {}");
        break;
    case ToastKind::ErrorCopied:
        source = QT_TRANSLATE_NOOP("App", "Copied the error");
        break;
    case ToastKind::LogCopied:
        source = QT_TRANSLATE_NOOP("App", "Copied the latest log");
        break;
    case ToastKind::InstallIdCopied:
        source = QT_TRANSLATE_NOOP("App", "Copied the Install ID");
        break;
    case ToastKind::SupportFileSaved:
        source = QT_TRANSLATE_NOOP("App", "Saved the support file");
        break;
    case ToastKind::SupportFileFailed:
        source = QT_TRANSLATE_NOOP("App", "The support file couldn't be saved");
        break;
    case ToastKind::MoveInsideDataFolder:
        source = QT_TRANSLATE_NOOP("App", "Choose a folder outside the one Tarnik uses now");
        break;
    case ToastKind::Exported:
        source = QT_TRANSLATE_NOOP("App", "Exported to {}");
        break;
    case ToastKind::ExportFailed:
        source = QT_TRANSLATE_NOOP("App", "The export couldn't be saved");
        break;
    case ToastKind::SetupImported:
        source = QT_TRANSLATE_NOOP("App", "Imported: {}");
        break;
    case ToastKind::OverlaySaved:
        source = QT_TRANSLATE_NOOP("App", "Saved the overlay");
        break;
    // The two kinds share one wording but stay separate values, so either can be given its own
    // later without touching the callers.
    case ToastKind::ProfileSaved:
    case ToastKind::ShareFileSaved:
        source = QT_TRANSLATE_NOOP("App", "Saved {}");
        break;
    case ToastKind::ProfileImported:
        source = QT_TRANSLATE_NOOP("App", "Imported {}");
        break;
    case ToastKind::ProfileImportFailed:
        source = QT_TRANSLATE_NOOP("App", "Couldn't import: {}");
        break;
    case ToastKind::SetupImportedAll:
        source = QT_TRANSLATE_NOOP("App", "Imported your setup: {}");
        break;
    case ToastKind::OldTrackInvite:
        source = QT_TRANSLATE_NOOP("App", "That's a Tarnik 3 track invite. Tarnik 4 needs none: "
                                          "choose your track under Update track");
        break;
    case ToastKind::OverlayNeedsWindowed:
        source = QT_TRANSLATE_NOOP("App", "The overlay can't show over DayZ in Fullscreen. In DayZ "
                                          "choose Options > Video > Display mode > Windowed "
                                          "fullscreen");
        break;
    case ToastKind::ServerNotSaved:
        source = QT_TRANSLATE_NOOP("App", "The server couldn't be saved; the log says why.");
        break;
    case ToastKind::OverlayNotSaved:
        source = QT_TRANSLATE_NOOP("App", "The overlay couldn't be saved; the log says why.");
        break;
    case ToastKind::RestartRefusedDayz:
        source =
            QT_TRANSLATE_NOOP("App", "Steam wasn't restarted: DayZ is running. Close it first.");
        break;
    case ToastKind::RestartRefusedMods:
        source = QT_TRANSLATE_NOOP("App", "Steam wasn't restarted: mods are downloading. Try again "
                                          "once they're done.");
        break;
    case ToastKind::CachesCleared:
        source = QT_TRANSLATE_NOOP("App", "DayZ's caches are cleared");
        break;
    case ToastKind::CachesNotCleared:
        source = QT_TRANSLATE_NOOP(
            "App", "Some of DayZ's caches couldn't be cleared; the log says which.");
        break;
    case ToastKind::NoCachesToClear:
        source = QT_TRANSLATE_NOOP("App", "DayZ had no caches to clear");
        break;
    case ToastKind::NoFileChooser:
        source = QT_TRANSLATE_NOOP("App", "No file chooser could be opened; the log says why.");
        break;
    case ToastKind::SteamNotFound:
        source = QT_TRANSLATE_NOOP("App", "Tarnik couldn't find Steam on this PC.");
        break;
    case ToastKind::SteamNotStarted:
        source = QT_TRANSLATE_NOOP("App", "Steam couldn't start; the log says why.");
        break;
    // Returns here rather than breaking, because source is still null. A new kind needs a case
    // above, or its toast has an empty message.
    default:
        return QString();
    }
    // Every case has set source by now. The text is passed for each kind, including those whose
    // wording has no {}.
    return tr_text(app_global_ctx, source, {text});
}

// A kind not listed here counts as no failure, so a new failing kind must be added here as well as
// to the messages. NoCachesToClear, OldTrackInvite and OverlayNeedsWindowed are left out and so
// return false.
bool app_toast_failed(int kind) {
    switch (static_cast<ToastKind>(kind)) {
    case ToastKind::SupportFileFailed:
    case ToastKind::MoveInsideDataFolder:
    case ToastKind::ExportFailed:
    case ToastKind::ProfileImportFailed:
    case ToastKind::ServerNotSaved:
    case ToastKind::OverlayNotSaved:
    case ToastKind::RestartRefusedDayz:
    case ToastKind::RestartRefusedMods:
    case ToastKind::CachesNotCleared:
    case ToastKind::NoFileChooser:
    case ToastKind::SteamNotFound:
    case ToastKind::SteamNotStarted:
        return true;
    default:
        return false;
    }
}

App::App(QQmlEngine* engine) : CatalogueBase(engine) {
    // The message is built from translated text, so a new language changes it although neither the
    // kind nor the text did.
    connect(this, &CatalogueBase::language_changed, this, &App::toast_message_changed);
}

// Posting the kind already held does nothing, so the same toast twice in a row emits no second
// signal unless its text differs.
void App::post_toast_kind(ToastKind kind) {
    if (kind == toast_kind_)
        return;
    toast_kind_ = kind;
    emit toast_kind_changed();
    // At this point the text is still the one posted before. A caller that changes both causes two
    // message signals, and the first pairs one new value with one old one.
    emit toast_message_changed();
}

// As with the kind, an equal text is dropped. The text is stored before either signal, so handlers
// read the new one.
void App::post_toast_text(const QString& text) {
    if (text == toast_text_)
        return;
    toast_text_ = text;
    emit toast_text_changed();
    emit toast_message_changed();
}

} // namespace tarnik::ui
