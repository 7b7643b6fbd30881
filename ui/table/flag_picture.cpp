#include "ui/table/flag_picture.hpp"

#include <QPainter>

#include <atomic>

namespace tarnik::ui {

namespace {
std::atomic<FlagImageLookup> flag_lookup{nullptr};
} // namespace

void set_flag_image_lookup(FlagImageLookup lookup) {
    flag_lookup.store(lookup);
}

FlagPicture::FlagPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void FlagPicture::set_index(int index) {
    if (index == index_)
        return;
    index_ = index;
    const FlagImageLookup lookup = flag_lookup.load();
    image_ = (index >= 0 && lookup) ? lookup(index) : QImage();
    update();
    emit index_changed();
}

void FlagPicture::paint(QPainter* painter) {
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return;
    // Cover the box: the part of the picture with the box's shape, centred.
    const double box_ratio = width() / height();
    const double image_ratio = static_cast<double>(image_.width()) / image_.height();
    QRectF source(0, 0, image_.width(), image_.height());
    if (image_ratio > box_ratio) {
        const double w = image_.height() * box_ratio;
        source = QRectF((image_.width() - w) / 2, 0, w, image_.height());
    } else if (image_ratio < box_ratio) {
        const double h = image_.width() / box_ratio;
        source = QRectF(0, (image_.height() - h) / 2, image_.width(), h);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), image_, source);
}

} // namespace tarnik::ui
