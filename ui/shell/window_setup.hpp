#pragma once
// What the main window and the overlay window share in their making: the
// fonts, the interface's default font, the engine with the Tarnik module and
// the window component made from its type name.

#include "rt/src/result.hpp"

#include <QString>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace tarnik::ui {

// Registers the embedded fonts, sets Inter at 13 px as the default font and
// makes an engine that imports Tarnik. Fails without a QGuiApplication.
tarnik::Result<std::unique_ptr<QQmlEngine>, QString> prepare_window_engine();

// Makes one window component of the Tarnik module (a Window), unshown.
tarnik::Result<std::unique_ptr<QQuickWindow>, QString> create_window(QQmlEngine& engine,
                                                                     const QString& type_name);

} // namespace tarnik::ui
