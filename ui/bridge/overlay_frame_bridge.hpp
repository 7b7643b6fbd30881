#pragma once
// OverlayFrameBridge: the in-game overlay window's global. The overlay child
// posts each design to it (apply_overlay_frame); OverlayWindow.qml draws
// the lines with the style.

#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class OverlayFrameBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The text lines (OverlayLineView roles).
    Q_PROPERTY(tarnik::ui::RecordModel* lines READ lines CONSTANT)
    TARNIK_POSTED(QColor, bg_colour, 0, 0, 0)
    TARNIK_POSTED(double, bg_opacity, 0.66)
    TARNIK_POSTED(QColor, text_colour, 0xFF, 0xFF, 0xFF)
    TARNIK_POSTED(double, text_opacity, 1.0)
    TARNIK_POSTED(double, font_size, 15)
    TARNIK_POSTED(QColor, warn_colour, 0xFF, 0x3B, 0x30)
    // The reboot warning is on: every box shows the warning colour.
    TARNIK_POSTED(bool, warning, false)

public:
    explicit OverlayFrameBridge(QObject* parent = nullptr) : QObject(parent) {}

    OverlayLineModel& line_model() { return lines_; }
    RecordModel* lines() { return &lines_; }

private:
    OverlayLineModel lines_{this};
};

} // namespace tarnik::ui
