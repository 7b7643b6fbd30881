#pragma once
// The icon set: 76 named vector drawings on a 24-unit grid. "play", "grip"
// and "dot" are filled; every other icon is drawn as an outline.

#include <QString>

#include <cstddef>

namespace tarnik::ui {

// The path data (SVG syntax) of the named icon; empty for a name that is not
// in the set. Names are compared exactly, with case.
QString icon_svg_path(const QString& name);
bool icon_is_filled(const QString& name);

std::size_t icon_count();
QString icon_name_at(std::size_t index);

} // namespace tarnik::ui
