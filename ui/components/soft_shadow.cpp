#include "ui/components/soft_shadow.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGNinePatchNode>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace tarnik::ui {

namespace {

// The node the item keeps: the stretched picture (a nine-patch node owns
// the texture it is given, and lets the one before go), and what it was
// made for.
class ShadowNode : public QSGNode {
public:
    QSGNinePatchNode* patch = nullptr;
    qreal ratio = 0;
    qreal padding = 0;
};

QImage make_picture(const QColor& color, qreal radius, qreal blur, qreal ratio);

// One pass of a Gaussian blur of `alpha` (w x h) along rows or columns;
// what lies beyond the edges counts as clear. Each line is copied into a
// buffer with `reach` clear cells on both sides, so that the sum is a plain
// product the compiler can vectorise.
void blur_pass(std::vector<float>& alpha, int w, int h, const std::vector<float>& kernel,
               bool along_rows) {
    const int reach = static_cast<int>(kernel.size() / 2);
    const int lines = along_rows ? h : w;
    const int length = along_rows ? w : h;
    std::vector<float> padded(static_cast<std::size_t>(length + 2 * reach), 0.0f);
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int i) {
            return static_cast<std::size_t>(along_rows ? line * w + i : i * w + line);
        };
        for (int i = 0; i < length; ++i)
            padded[static_cast<std::size_t>(i + reach)] = alpha[at(i)];
        for (int i = 0; i < length; ++i) {
            const float* in = padded.data() + i;
            float sum = 0;
            for (std::size_t k = 0; k < kernel.size(); ++k)
                sum += in[k] * kernel[k];
            alpha[at(i)] = sum;
        }
    }
}

} // namespace

QImage soft_shadow_picture(const QColor& color, qreal radius, qreal blur, qreal ratio) {
    // Every panel of one look casts the same shadow: each picture is made
    // once (on the window's thread, where items are drawn).
    struct Key {
        QRgb color;
        qreal radius, blur, ratio;
        bool operator<(const Key& o) const {
            return std::tie(color, radius, blur, ratio) <
                   std::tie(o.color, o.radius, o.blur, o.ratio);
        }
    };
    static std::map<Key, QImage> made;
    const Key key{color.rgba(), radius, blur, ratio};
    if (auto it = made.find(key); it != made.end())
        return it->second;
    QImage picture = make_picture(color, radius, blur, ratio);
    if (made.size() < 16)
        made.emplace(key, picture);
    return picture;
}

namespace {

QImage make_picture(const QColor& color, qreal radius, qreal blur, qreal ratio) {
    ratio = ratio > 0 ? ratio : 1;
    const int margin = std::max(0, static_cast<int>(std::ceil(blur * ratio)));
    const int corner = std::max(0, static_cast<int>(std::ceil(radius * ratio)));
    // A blur of b px reads as a Gaussian of deviation b / 2, which has all
    // but faded b px out.
    const double sigma = blur * ratio / 2;
    const int reach = static_cast<int>(std::ceil(sigma * 3));
    // The middle, which the sides stretch, lies farther than the blur
    // reaches from every edge, so that each side fades as a long card's
    // does, untouched by the opposite side.
    const int middle = std::max({1, static_cast<int>(std::ceil(2 * ratio)), 2 * reach});
    const int side = 2 * (margin + corner) + middle;

    // The solid shape, as coverage, then blurred.
    QImage shape(side, side, QImage::Format_Alpha8);
    shape.fill(0);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(margin, margin, side - 2 * margin, side - 2 * margin), corner,
                            corner);
        p.fillPath(path, Qt::black);
    }
    std::vector<float> alpha(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int y = 0; y < side; ++y) {
        const uchar* line = shape.constScanLine(y);
        for (int x = 0; x < side; ++x)
            alpha[static_cast<std::size_t>(y * side + x)] = line[x] / 255.0f;
    }
    if (sigma > 0.1) {
        std::vector<float> kernel(static_cast<std::size_t>(2 * reach + 1));
        double total = 0;
        for (int k = -reach; k <= reach; ++k) {
            const double v = std::exp(-(k * k) / (2 * sigma * sigma));
            kernel[static_cast<std::size_t>(k + reach)] = static_cast<float>(v);
            total += v;
        }
        for (float& v : kernel)
            v = static_cast<float>(v / total);
        blur_pass(alpha, side, side, kernel, true);
        blur_pass(alpha, side, side, kernel, false);
    }

    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    const float a = static_cast<float>(color.alphaF());
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const float cover =
                std::clamp(alpha[static_cast<std::size_t>(y * side + x)], 0.0f, 1.0f);
            QColor c = color;
            c.setAlphaF(a * cover);
            line[x] = qPremultiply(c.rgba());
        }
    }
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

void SoftShadow::set_color(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    picture_dirty_ = true;
    emit color_changed();
    update();
}

void SoftShadow::set_radius(qreal radius) {
    if (radius == radius_)
        return;
    radius_ = radius;
    picture_dirty_ = true;
    emit radius_changed();
    update();
}

void SoftShadow::set_blur(qreal blur) {
    if (blur == blur_)
        return;
    blur_ = blur;
    picture_dirty_ = true;
    emit blur_changed();
    update();
}

QSGNode* SoftShadow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<ShadowNode*>(old);
    QQuickWindow* w = window();
    if (!w || width() <= 0 || height() <= 0 || color_.alpha() == 0) {
        // Nothing to draw: a node made before keeps its place, empty (the
        // window lets go of an item's nodes itself).
        if (node)
            node->patch->setBounds(QRectF());
        if (node)
            node->patch->update();
        return node;
    }
    const qreal ratio = w->effectiveDevicePixelRatio();
    if (!node) {
        node = new ShadowNode;
        node->patch = w->createNinePatchNode();
        node->patch->setFlag(QSGNode::OwnedByParent, true);
        node->appendChildNode(node->patch);
        picture_dirty_ = true;
    }
    if (picture_dirty_ || node->ratio != ratio) {
        const QImage picture = soft_shadow_picture(color_, radius_, blur_, ratio);
        node->patch->setTexture(w->createTextureFromImage(picture));
        node->patch->setDevicePixelRatio(ratio);
        node->ratio = ratio;
        node->padding = std::ceil(blur_ * ratio) / ratio + std::ceil(radius_ * ratio) / ratio;
        picture_dirty_ = false;
    }
    const qreal p = std::min({node->padding, width() / 2, height() / 2});
    node->patch->setPadding(p, p, p, p);
    node->patch->setBounds(QRectF(0, 0, width(), height()));
    node->patch->update();
    return node;
}

} // namespace tarnik::ui
