#pragma once
// What a program does to use the interface module (URI "Tarnik"): link
// `tarnik_ui_module` (which brings the static QML plugin, `tarnik_uiplugin`,
// and `tarnik_ui`), then, after the QGuiApplication exists and before the
// first QML is loaded:
//
//     tarnik::ui::register_fonts();
//     tarnik::ui::install_translations();
//     QQmlEngine engine;                 // or QQmlApplicationEngine
//     tarnik::ui::prepare_engine(engine);
//     ... "import Tarnik" now works in that engine's QML.

#include <QLocale>

class QQmlEngine;

namespace tarnik::ui {

// Registers the built-in Inter (regular, semibold, bold) and JetBrains Mono
// fonts with Qt's font database. Idempotent.
void register_fonts();

// Installs the interface's message catalogues (domain "tarnik-ui") on the
// application: the English one, then the one for `locale`'s language when the
// program carries it. Installing a catalogue makes every shown text follow at
// once. Idempotent.
void install_translations(const QLocale& locale = QLocale());

// Makes the Tarnik module importable in `engine` and makes its qsTr texts
// follow a change of the installed catalogues.
void prepare_engine(QQmlEngine& engine);

} // namespace tarnik::ui
