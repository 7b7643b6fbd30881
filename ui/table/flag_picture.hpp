#pragma once
// The country flags from the pictures the program hands over. The interface
// does not hold the flag table itself; the program sets a lookup that gives
// the picture at a position of its table, and a country tag (CountryMark)
// draws it.

#include <QImage>
#include <QRectF>

class QPainter;

namespace tarnik::ui {

// The picture at `index` of the flag table, or a null image when there is
// none. Called on the interface thread whenever a flag is drawn.
using FlagImageLookup = QImage (*)(int index);

// Set once by the program before the window is shown; null draws no flags.
void set_flag_image_lookup(FlagImageLookup lookup);

// The picture of flag `index`, or a null image when the index is negative
// or the lookup has none.
QImage flag_image(int index);

// Draws `image` over `box`: the part of the picture with the box's shape,
// centred.
void draw_flag_cover(QPainter* painter, const QImage& image, const QRectF& box);

} // namespace tarnik::ui
