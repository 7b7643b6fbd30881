/*
 * Holds one process-wide pointer to the flag lookup and crops a flag picture to fill a box.
 * flag_image() gives a null image when it has nothing to ask for, and draw_flag_cover() draws
 * nothing for a null image, so the two can be chained unchecked.
 */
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

QImage flag_image(int index) {
    // Loaded once, so that the null test and the call see the same pointer even if another is
    // stored in between.
    const FlagImageLookup lookup = flag_lookup.load();
    return (index >= 0 && lookup) ? lookup(index) : QImage();
}

void draw_flag_cover(QPainter* painter, const QImage& image, const QRectF& box) {
    if (image.isNull() || box.width() <= 0 || box.height() <= 0)
        return;
    const double box_ratio = box.width() / box.height();
    const double image_ratio = static_cast<double>(image.width()) / image.height();
    QRectF source(0, 0, image.width(), image.height());
    if (image_ratio > box_ratio) {
        // A 40 x 20 picture for a 20 x 15 box: the ratios are 2 and 1.33, so w = 26.7 and 6.7 px
        // are cut from each side.
        const double w = image.height() * box_ratio;
        source = QRectF((image.width() - w) / 2, 0, w, image.height());
    } else if (image_ratio < box_ratio) {
        const double h = image.width() / box_ratio;
        source = QRectF(0, (image.height() - h) / 2, image.width(), h);
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(box, image, source);
    painter->restore();
}

} // namespace tarnik::ui
