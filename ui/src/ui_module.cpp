/*
 * Sets up what the interface's QML needs from the application: fonts, message catalogues and an
 * engine that finds the module. Fonts and catalogues belong to the whole process and are guarded
 * by function-local statics, while the engine setup is done for each engine. Installing a
 * catalogue makes Qt send a language change to the application, which the event filter turns into
 * a retranslation of its engine.
 */
#include "ui/src/ui_module.hpp"

#include "rt/src/log.hpp"
#include "ui/words/translate.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPointer>
#include <QQmlEngine>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <vector>

// The Tarnik QML module is a static plugin: importing it here links it in.
Q_IMPORT_QML_PLUGIN(TarnikPlugin)

namespace tarnik::ui {

namespace {

const std::shared_ptr<spdlog::logger>& ui_module_log() {
    static const auto cached = tarnik::log::get("tarnik_ui::module");
    return cached;
}

// Re-evaluates the engine's qsTr bindings when the catalogues change.
class Retranslator : public QObject {
public:
    // The engine is the parent, so the filter is deleted along with it.
    explicit Retranslator(QQmlEngine& engine) : QObject(&engine), engine_(&engine) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application object also sees events meant for other objects, so the
        // receiver is checked too.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange &&
            engine_)
            engine_->retranslate();
        return false;
    }

private:
    QPointer<QQmlEngine> engine_;
};

} // namespace

void register_fonts() {
    static bool done = false;
    if (done)
        return;
    // Set before loading, so a font that fails is warned about once and not tried again.
    done = true;
    static const char* const fonts[] = {
        ":/tarnik/fonts/Inter-Regular.otf", ":/tarnik/fonts/Inter-Medium.otf",
        ":/tarnik/fonts/Inter-SemiBold.otf", ":/tarnik/fonts/Inter-Bold.otf",
        ":/tarnik/fonts/JetBrainsMono-Regular.ttf"};
    for (const char* path : fonts) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(path)) < 0)
            ui_module_log()->warn("the font {} couldn't be registered", path);
    }
}

void install_translations(const QLocale& locale) {
    // The application doesn't own its translators, so they are kept here. Once one is installed,
    // later calls do nothing, even with another locale.
    static std::vector<std::unique_ptr<QTranslator>> installed;
    if (!installed.empty())
        return;
    const QString prefix = QString::fromLatin1(translation_domain);
    auto english = std::make_unique<QTranslator>();
    if (english->load(prefix + QStringLiteral("_en"), QStringLiteral(":/i18n")) &&
        QCoreApplication::installTranslator(english.get()))
        installed.push_back(std::move(english));
    else
        ui_module_log()->warn("the English message catalogue couldn't be loaded");
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return;
    auto native = std::make_unique<QTranslator>();
    // Qt searches the latest translator first, so this one wins and English fills its gaps. The
    // lookup may settle on the English catalogue, which is already installed and so is dropped.
    if (native->load(locale, prefix, QStringLiteral("_"), QStringLiteral(":/i18n")) &&
        native->language() != QLatin1String("en") &&
        QCoreApplication::installTranslator(native.get()))
        installed.push_back(std::move(native));
}

void prepare_engine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Each call adds another filter, so one call per engine is enough.
    new Retranslator(engine);
}

} // namespace tarnik::ui
