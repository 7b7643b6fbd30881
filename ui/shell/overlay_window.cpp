/*
 * Builds the overlay window and drives it from design lines. Lines are parsed on the reader
 * thread, and each one that parses is queued to the interface thread, where the frame goes to the
 * bridge of the window's own engine and then sets the geometry and visibility. The end of input is
 * queued to the same object, so the frames posted before it are applied before the loop quits.
 * Places are clamped in physical pixels first and turned into logical ones afterwards.
 */
#include "ui/shell/overlay_window.hpp"

#include "rt/src/log.hpp"
#include "ui/bridge/overlay_frame_bridge.hpp"
#include "ui/shell/app_icon.hpp"
#include "ui/shell/overlay_input.hpp"
#include "ui/shell/window_setup.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace tarnik::ui {

namespace {

const std::shared_ptr<spdlog::logger>& overlay_window_log() {
    static const auto cached = tarnik::log::get("tarnik::overlay");
    return cached;
}

std::vector<OverlayLineView> line_rows(const std::vector<OverlayItem>& items) {
    std::vector<OverlayLineView> rows;
    rows.reserve(items.size());
    for (const OverlayItem& item : items)
        rows.push_back({item.text.toStdString(), item.anchor, item.offset_x, item.offset_y});
    return rows;
}

// The window's own OverlayFrameBridge: each window has its own engine.
OverlayFrameBridge* bridge_of(QQuickWindow& window) {
    QQmlEngine* engine = qmlEngine(&window);
    if (!engine)
        return nullptr;
    // Looked up once for the process, and a negative id is kept too, so the type has to be
    // registered before the first call gets this far.
    static const int type = qmlTypeId("Tarnik", 1, 0, "OverlayFrameBridge");
    return type < 0 ? nullptr : engine->singletonInstance<OverlayFrameBridge*>(type);
}

// The screens together, in physical pixels; empty without a screen.
QRect screens_area() {
    // Uniting with a null rectangle gives the other one, so the first screen sets the area. The
    // result is a bounding box: with screens of different heights it also covers the gap beside
    // the lower one.
    QRect area;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const double ratio = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
        area |= QRect(static_cast<int>(std::lround(g.x() * ratio)),
                      static_cast<int>(std::lround(g.y() * ratio)),
                      static_cast<int>(std::lround(g.width() * ratio)),
                      static_cast<int>(std::lround(g.height() * ratio)));
    }
    return area;
}

} // namespace

OverlayPlace clamp_overlay_place(const OverlayPlace& place, const QRect& screens) {
    if (screens.isEmpty())
        return place;
    OverlayPlace p = place;
    // The size is settled before the position, whose upper bound depends on it. A width no greater
    // than the screens' keeps that bound at or above the lower one, as std::clamp requires. On an
    // area of 1920 by 1080 at the origin, x 1900 with w 400 becomes x 1520.
    p.w = std::clamp(p.w, 1, screens.width());
    p.h = std::clamp(p.h, 1, screens.height());
    p.x = std::clamp(p.x, screens.left(), screens.left() + screens.width() - p.w);
    p.y = std::clamp(p.y, screens.top(), screens.top() + screens.height() - p.h);
    return p;
}

// The constructor is public so that make_unique can call it, but Made is private, so only the
// class and its friend overlay_window_new() can name the tag.
OverlayWindow::OverlayWindow(Made) {}

// Defined here because the header only declares QQmlEngine and QQuickWindow, and unique_ptr needs
// the full types to delete them. Members go in reverse order, so the window is destroyed before
// the engine it was made with.
OverlayWindow::~OverlayWindow() = default;

tarnik::Result<std::unique_ptr<OverlayWindow>, QString> overlay_window_new() {
    auto prepared = prepare_window_engine();
    if (!prepared)
        return tarnik::err(std::move(prepared).error());
    auto made = std::make_unique<OverlayWindow>(OverlayWindow::Made{});
    // The engine has its owner before the window is made, so a failed create_window() frees it on
    // return.
    made->engine_ = std::move(prepared).value();
    auto window = create_window(*made->engine_, QStringLiteral("OverlayWindow"));
    if (!window)
        return tarnik::err(std::move(window).error());
    made->window_ = std::move(window).value();
    made->window_->setIcon(app_icon());
    return made;
}

bool make_click_through(QQuickWindow& window) {
    if (!window.handle())
        return false;
    // Set once: a change of the flags has Qt write the X11 window type
    // anew, over the overlay child's own.
    if (!(window.flags() & Qt::WindowTransparentForInput))
        window.setFlag(Qt::WindowTransparentForInput, true);
    return true;
}

void apply_overlay_frame(QQuickWindow& window, const Frame& frame) {
    // Nothing else in such a frame is read, so the bridge keeps the style and lines of the last
    // design that had a place.
    if (!frame.place) {
        window.hide();
        return;
    }
    OverlayFrameBridge* bridge = bridge_of(window);
    if (!bridge) {
        overlay_window_log()->warn(
            "the overlay window has no OverlayFrameBridge: the design was skipped");
        return;
    }
    // Content and style go in before the geometry and show(), so a hidden window appears with this
    // design and not the one before.
    bridge->line_model().replace(line_rows(frame.items));
    bridge->post_text_colour(frame.text_colour);
    bridge->post_bg_colour(frame.bg_colour);
    bridge->post_bg_opacity(frame.bg_opacity);
    bridge->post_text_opacity(frame.text_opacity);
    // Rounded through float: 15 stays exact, while 15.1 reaches the bridge as about 15.1000004.
    bridge->post_font_size(static_cast<double>(static_cast<float>(frame.font_size)));
    bridge->post_warning(frame.warning);
    bridge->post_warn_colour(frame.warn_colour);

    // The place is in physical pixels; the window takes logical ones. A
    // window larger than the screens would only cost its buffer's memory
    // (a line of 100,000 by 100,000 asked for gigabytes).
    const double ratio = window.devicePixelRatio() > 0 ? window.devicePixelRatio() : 1.0;
    const OverlayPlace p = clamp_overlay_place(*frame.place, screens_area());
    // Rounding may reach 0, as for a width of 1 at a ratio of 3, so width and height are lifted to
    // at least 1.
    window.setGeometry(static_cast<int>(std::lround(p.x / ratio)),
                       static_cast<int>(std::lround(p.y / ratio)),
                       std::max(1, static_cast<int>(std::lround(p.w / ratio))),
                       std::max(1, static_cast<int>(std::lround(p.h / ratio))));
    // Click-through comes after show() because it needs the native window, which showing creates.
    // A window already visible skips both steps.
    if (!window.isVisible()) {
        window.show();
        make_click_through(window);
    }
}

int run_overlay_loop(QQuickWindow& window, int input_fd) {
    // Made on the interface thread; the reader only carries it into the
    // closures it posts, which look at it on the interface thread.
    auto target = std::make_shared<const QPointer<QQuickWindow>>(&window);
    QObject* loop = QCoreApplication::instance();
    OverlayInput::Handlers handlers;
    // Runs on the reader thread, so it doesn't touch the window. Blank lines are passed over
    // without a log line.
    handlers.on_line = [target, loop](std::string line) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            return;
        auto frame = parse_overlay_design(QByteArrayView(line.data(), qsizetype(line.size())));
        if (!frame) {
            overlay_window_log()->warn("an overlay design line was skipped: {}",
                                       frame.error().toStdString());
            return;
        }
        QMetaObject::invokeMethod(
            loop,
            [target, design = std::move(frame).value()] {
                // The window may be gone by the time the queued call runs; the QPointer is then
                // null and the design is dropped.
                if (QQuickWindow* w = target->data())
                    apply_overlay_frame(*w, design);
            },
            Qt::QueuedConnection);
    };
    handlers.on_overlong = [] {
        overlay_window_log()->warn("an overlay design line longer than {} bytes was skipped",
                                   overlay_max_line);
    };
    // Queued because the input can end before exec() below has started, when a direct quit() would
    // have no effect.
    handlers.on_end = [loop] {
        QMetaObject::invokeMethod(
            loop, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    };
    // Destroyed after exec() returns, which stops and joins the reader, so no handler runs once
    // this function is back.
    OverlayInput input(input_fd, overlay_max_line, std::move(handlers));
    return QCoreApplication::exec();
}

} // namespace tarnik::ui
