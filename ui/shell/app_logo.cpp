/*
 * Takes the logo image once at construction and stretches it over the item's whole rectangle at
 * each paint.
 */
#include "ui/shell/app_logo.hpp"

#include "ui/shell/app_icon.hpp"

#include <QPainter>

namespace tarnik::ui {

AppLogo::AppLogo(QQuickItem* parent) : QQuickPaintedItem(parent), logo_(app_icon_image()) {
    setAntialiasing(true);
}

void AppLogo::paint(QPainter* painter) {
    // Smooths the picture when the item's size differs from the image's.
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), logo_);
}

} // namespace tarnik::ui
