#include "ui/icons/icon_picture.hpp"

#include "ui/icons/icon_set.hpp"

#include <QHash>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QSvgRenderer>

#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace tarnik::ui {

namespace {

// What a picture depends on: its side in pixels, not the size and the pixel
// density apart.
struct PictureKey {
    QString name;
    double pixels;
    QRgba64 colour;
    double weight;
    bool operator==(const PictureKey&) const = default;
};

size_t qHash(const PictureKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.name, key.pixels, quint64(key.colour), key.weight);
}

// Every picture drawn so far. Pictures are drawn in the render pass, which
// may run on a thread of each window's own. The icon set and the theme's
// colours are few; should something keep handing new colours, the pictures
// are dropped and drawn again as they are asked for rather than kept without
// end (what shows them holds its own texture).
constexpr qsizetype icon_picture_limit = 1024;
std::mutex icon_picture_mutex;
QHash<PictureKey, QImage> icon_pictures;

QImage icon_picture_draw(const QString& path, bool filled, double pixels, const QColor& colour,
                         double weight) {
    const int side = static_cast<int>(std::ceil(pixels - 1e-6));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QString paint = colour.name(QColor::HexRgb);
    const QString opacity = QString::number(colour.alphaF(), 'g', 4);
    // The path data is the icon set's own text.
    QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                                 "<path d='") +
                  path + QStringLiteral("' ");
    if (filled)
        svg += QStringLiteral("fill='%1' fill-opacity='%2' fill-rule='evenodd' stroke='none'/>")
                   .arg(paint, opacity);
    else
        svg += QStringLiteral("fill='none' stroke='%1' stroke-opacity='%2' stroke-width='%3' "
                              "stroke-linecap='round' stroke-linejoin='round'/>")
                   .arg(paint, opacity, QString::number(weight, 'g', 6));
    svg += QStringLiteral("</svg>");
    QSvgRenderer renderer(svg.toUtf8());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    return image;
}

// The textures of one window, by picture. A texture lives as long as a node
// shows it; the window's textures are forgotten when its scene graph goes.
struct WindowTextures {
    std::unordered_map<qint64, std::weak_ptr<QSGTexture>> by_picture;
    std::size_t prune_at = 64;
};
std::mutex icon_texture_mutex;
std::unordered_map<const QQuickWindow*, WindowTextures> icon_textures;

std::shared_ptr<QSGTexture> icon_picture_texture(QQuickWindow& window, const QImage& picture) {
    std::lock_guard lock(icon_texture_mutex);
    auto [place, fresh] = icon_textures.try_emplace(&window);
    if (fresh) {
        const QQuickWindow* key = &window;
        // Both come on the thread that ends them, with no context to queue to.
        QObject::connect(&window, &QQuickWindow::sceneGraphInvalidated, [key] {
            std::lock_guard forget(icon_texture_mutex);
            if (auto found = icon_textures.find(key); found != icon_textures.end())
                found->second.by_picture.clear();
        });
        QObject::connect(&window, &QObject::destroyed, [key] {
            std::lock_guard forget(icon_texture_mutex);
            icon_textures.erase(key);
        });
    }
    WindowTextures& textures = place->second;
    std::weak_ptr<QSGTexture>& kept = textures.by_picture[picture.cacheKey()];
    if (std::shared_ptr<QSGTexture> texture = kept.lock())
        return texture;
    std::shared_ptr<QSGTexture> texture(window.createTextureFromImage(picture));
    kept = texture;
    if (textures.by_picture.size() >= textures.prune_at) {
        std::erase_if(textures.by_picture,
                      [](const auto& entry) { return entry.second.expired(); });
        textures.prune_at = std::max<std::size_t>(64, 2 * textures.by_picture.size());
    }
    return texture;
}

// An icon's node: the image, and the shared texture it shows for as long as
// it shows it.
class IconNode final : public QSGNode {
public:
    explicit IconNode(QSGImageNode* image) : image(image) { appendChildNode(image); }
    ~IconNode() override {
        // The image goes before the texture it points at.
        removeChildNode(image);
        delete image;
    }
    IconNode(const IconNode&) = delete;
    IconNode& operator=(const IconNode&) = delete;

    QSGImageNode* image;
    std::shared_ptr<QSGTexture> texture;
    qint64 picture = 0;
};

} // namespace

QImage icon_picture(const IconPictureKey& key) {
    const double pixels = key.size * key.device_pixel_ratio;
    if (!(pixels >= 0.5) || !std::isfinite(pixels) || pixels > 4096)
        return QImage();
    const QString path = icon_svg_path(key.name);
    if (path.isEmpty())
        return QImage();
    const PictureKey wanted{key.name, pixels, key.color.rgba64(), key.weight};
    std::lock_guard lock(icon_picture_mutex);
    if (const auto found = icon_pictures.constFind(wanted); found != icon_pictures.cend())
        return *found;
    if (icon_pictures.size() >= icon_picture_limit)
        icon_pictures.clear();
    QImage image = icon_picture_draw(path, icon_is_filled(key.name), pixels, key.color, key.weight);
    icon_pictures.insert(wanted, image);
    return image;
}

std::size_t icon_picture_count() {
    std::lock_guard lock(icon_picture_mutex);
    return static_cast<std::size_t>(icon_pictures.size());
}

IconPicture::IconPicture(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    setImplicitSize(size_, size_);
}

void IconPicture::set_name(const QString& name) {
    if (name == name_)
        return;
    const double stroke = stroke_width();
    name_ = name;
    filled_ = icon_is_filled(name);
    update();
    emit name_changed();
    if (stroke_width() != stroke)
        emit stroke_width_changed();
}

void IconPicture::set_color(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    update();
    emit color_changed();
}

void IconPicture::set_icon_size(double size) {
    if (size == size_)
        return;
    const double stroke = stroke_width();
    size_ = size;
    setImplicitSize(size, size);
    update();
    emit size_changed();
    if (stroke_width() != stroke)
        emit stroke_width_changed();
}

void IconPicture::set_weight(double weight) {
    if (weight == weight_)
        return;
    const double stroke = stroke_width();
    weight_ = weight;
    update();
    emit weight_changed();
    if (stroke_width() != stroke)
        emit stroke_width_changed();
}

IconPictureKey IconPicture::key() const {
    return {name_, size_, color_, weight_, window() ? window()->effectiveDevicePixelRatio() : 1.0};
}

QImage IconPicture::picture() const {
    return icon_picture(key());
}

QSGNode* IconPicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<IconNode*>(old);
    QQuickWindow* shown_in = window();
    const IconPictureKey k = key();
    const QImage image = shown_in ? icon_picture(k) : QImage();
    if (image.isNull()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new IconNode(shown_in->createImageNode());
        node->image->setFiltering(QSGTexture::Linear);
    }
    if (node->picture != image.cacheKey()) {
        std::shared_ptr<QSGTexture> texture = icon_picture_texture(*shown_in, image);
        node->image->setTexture(texture.get());
        node->texture = std::move(texture);
        node->picture = image.cacheKey();
    }
    const double pixels = k.size * k.device_pixel_ratio;
    node->image->setRect(QRectF(0, 0, k.size, k.size));
    node->image->setSourceRect(QRectF(0, 0, pixels, pixels));
    return node;
}

void IconPicture::itemChange(ItemChange change, const ItemChangeData& value) {
    // Another window, or another screen of it, may want other pixels.
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && value.window))
        update();
    QQuickItem::itemChange(change, value);
}

} // namespace tarnik::ui
