#pragma once
// AppLogo: the program's logo drawn at the element's size, for the title
// bar. Painted straight from the embedded PNG rather than through an Image,
// so it's there from the first frame and leaves nothing in the scene
// graph's caches when the window goes.

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class AppLogo : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AppLogo(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

private:
    QImage logo_;
};

} // namespace tarnik::ui
