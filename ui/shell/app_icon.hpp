#pragma once
// The program's 64 x 64 logo: the windows' icon and the title bar's picture.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

namespace tarnik::ui {

QByteArray app_icon_png();
QImage app_icon_image();
// Needs a QGuiApplication.
QIcon app_icon();

} // namespace tarnik::ui
