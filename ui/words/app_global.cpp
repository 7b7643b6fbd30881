#include "ui/words/app_global.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
constexpr const char* ctx = "App";
}

QString app_toast_message(int kind, const QString& text) {
    const char* source = nullptr;
    switch (kind) {
    case 1:
        source = QT_TRANSLATE_NOOP("App", "Freed {}");
        break;
    case 2:
        source = QT_TRANSLATE_NOOP("App", "Copied the error");
        break;
    case 3:
        source = QT_TRANSLATE_NOOP("App", "Copied the latest log");
        break;
    case 4:
        source = QT_TRANSLATE_NOOP("App", "Copied the Install ID");
        break;
    case 5:
        source = QT_TRANSLATE_NOOP("App", "Saved the support file");
        break;
    case 6:
        source = QT_TRANSLATE_NOOP("App", "The support file couldn't be saved");
        break;
    case 7:
        source = QT_TRANSLATE_NOOP("App", "Choose a folder outside the one Tarnik uses now");
        break;
    case 8:
        source = QT_TRANSLATE_NOOP("App", "Exported to {}");
        break;
    case 9:
        source = QT_TRANSLATE_NOOP("App", "The export couldn't be saved");
        break;
    case 10:
        source = QT_TRANSLATE_NOOP("App", "Imported: {}");
        break;
    case 14:
        source = QT_TRANSLATE_NOOP("App", "Saved the overlay");
        break;
    case 15:
    case 17:
        source = QT_TRANSLATE_NOOP("App", "Saved {}");
        break;
    case 16:
        source = QT_TRANSLATE_NOOP("App", "Imported {}");
        break;
    case 18:
        source = QT_TRANSLATE_NOOP("App", "Couldn't import: {}");
        break;
    case 19:
        source = QT_TRANSLATE_NOOP("App", "Imported your setup: {}");
        break;
    case 20:
        source = QT_TRANSLATE_NOOP("App", "That's a Tarnik 3 track invite. Tarnik 4 needs none: "
                                          "choose your track under Update track");
        break;
    case 21:
        source = QT_TRANSLATE_NOOP("App", "The overlay can't show over DayZ in Fullscreen. In DayZ "
                                          "choose Options > Video > Display mode > Windowed "
                                          "fullscreen");
        break;
    case 22:
        source = QT_TRANSLATE_NOOP("App", "The server couldn't be saved; the log says why.");
        break;
    default:
        return QString();
    }
    return tr_text(ctx, source, {text});
}

bool app_toast_failed(int kind) {
    return kind == 6 || kind == 7 || kind == 9 || kind == 18 || kind == 22;
}

App::App(QQmlEngine* engine) : CatalogueBase(engine) {
    connect(this, &CatalogueBase::language_changed, this, &App::toast_message_changed);
}

void App::post_toast_kind(ToastKind kind) {
    if (kind == toast_kind_)
        return;
    toast_kind_ = kind;
    emit toast_kind_changed();
    emit toast_message_changed();
}

void App::post_toast_text(const QString& text) {
    if (text == toast_text_)
        return;
    toast_text_ = text;
    emit toast_text_changed();
    emit toast_message_changed();
}

} // namespace tarnik::ui
