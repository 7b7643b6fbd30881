#include "ui/shell/glyph_warmer.hpp"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>

namespace tarnik::ui {

namespace {

struct WarmFace {
    const char* family;
    int pixel_size;
    QFont::Weight weight;
    // A text laid out without the shaper's extras (`font.preferShaping:
    // false`) has a font engine, and glyphs, of its own.
    bool shaped = true;
};

// The faces the screens' texts are set in, the most used first.
constexpr std::array<WarmFace, 21> glyph_warmer_faces{{
    {"Inter", 12, QFont::Normal},
    {"Inter", 12, QFont::Normal, false},
    {"Inter", 13, QFont::Normal},
    {"Inter", 13, QFont::Normal, false},
    {"Inter", 13, QFont::DemiBold},
    {"Inter", 13, QFont::DemiBold, false},
    {"Inter", 12, QFont::DemiBold},
    {"Inter", 11, QFont::Normal},
    {"Inter", 11, QFont::Normal, false},
    {"Inter", 11, QFont::DemiBold},
    {"Inter", 13, QFont::Bold},
    {"Inter", 12, QFont::Bold},
    {"Inter", 16, QFont::DemiBold},
    {"Inter", 18, QFont::DemiBold},
    {"Inter", 18, QFont::Bold},
    {"Inter", 16, QFont::Normal},
    {"Inter", 18, QFont::Normal},
    {"JetBrains Mono", 12, QFont::Normal},
    {"JetBrains Mono", 12, QFont::Normal, false},
    {"JetBrains Mono", 11, QFont::Normal},
    {"JetBrains Mono", 13, QFont::Normal, false},
}};

const QString& glyph_warmer_characters() {
    static const QString characters = [] {
        QString all;
        for (char16_t c = 0x21; c < 0x7f; ++c)
            all += QChar(c);
        // The punctuation the interface's own words use beyond ASCII.
        all += QStringLiteral("\u2026\u2013\u2014\u2019\u201c\u201d\u00d7\u00b7\u2022");
        return all;
    }();
    return characters;
}

} // namespace

namespace {

// A glyph is drawn apart at each quarter-pixel offset it may start at.
constexpr std::array<double, 4> glyph_warmer_offsets{0.0, 0.25, 0.5, 0.75};

constexpr int glyph_warmer_slices =
    static_cast<int>(glyph_warmer_faces.size() * glyph_warmer_offsets.size());

} // namespace

bool GlyphWarmer::warm_next() {
    if (done())
        return false;
    const int slice = next_++;
    const auto offset_index = static_cast<std::size_t>(slice) % glyph_warmer_offsets.size();
    if (offset_index == 0) {
        const WarmFace& face =
            glyph_warmer_faces[static_cast<std::size_t>(slice) / glyph_warmer_offsets.size()];
        QFont font(QString::fromLatin1(face.family));
        font.setPixelSize(face.pixel_size);
        font.setWeight(face.weight);
        if (!face.shaped)
            font.setStyleStrategy(
                static_cast<QFont::StyleStrategy>(QFont::PreferDefault | QFont::PreferNoShaping));
        kept_.push_back(font);
    }
    // The same kind of surface the software renderer paints the window on,
    // so that the glyphs are drawn in the format it asks for, as wide as
    // the longest face's line: a glyph wholly outside may be passed over.
    QImage image(1280, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (scale_ != 1.0)
        painter.scale(scale_, scale_);
    painter.setFont(kept_.back());
    painter.drawText(QPointF(glyph_warmer_offsets[offset_index], 22), glyph_warmer_characters());
    return !done();
}

bool GlyphWarmer::done() const {
    return next_ >= glyph_warmer_slices;
}

void warm_glyphs_after_first_frame(QQuickWindow& window, std::function<void()> then) {
    auto* timer = new QTimer(&window);
    timer->setObjectName(QStringLiteral("glyph_warm_timer"));
    auto started = std::make_shared<QMetaObject::Connection>();
    *started = QObject::connect(
        &window, &QQuickWindow::frameSwapped, timer,
        [timer, started, w = &window, then = std::move(then)] {
            QObject::disconnect(*started);
            // Read at the first frame, when the window is on its screen.
            auto warmer = std::make_shared<GlyphWarmer>(w->effectiveDevicePixelRatio());
            // The timer, and the faces its warmer keeps, stay with the window.
            QObject::connect(timer, &QTimer::timeout, timer, [timer, warmer, then] {
                // Then one slice a turn of the event loop (a few
                // milliseconds), so that input and frames wait no longer.
                timer->setInterval(0);
                if (warmer->warm_next())
                    return;
                timer->stop();
                if (then)
                    then();
            });
            // A second after the first frame: the start's own work (the
            // first rows, the first answers) goes first.
            timer->start(1000);
        },
        Qt::QueuedConnection);
}

} // namespace tarnik::ui
