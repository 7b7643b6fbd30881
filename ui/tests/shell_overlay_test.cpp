// The overlay window: its fixed settings and defaults, a design applied to
// it, its text lines, and the overlay child fed through a pipe and run as a
// real process, also where it has no X display.

#include "shell_support.hpp"

#include "ui/shell/overlay_window.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace tarnik::ui;

namespace {

QColor colour(QQuickWindow* w, const char* name) {
    return w->property(name).value<QColor>();
}

std::vector<QQuickItem*> line_boxes(QQuickWindow* w) {
    std::vector<QQuickItem*> boxes;
    // A text line is known by its offset_x property, so other children of the window are passed
    // over. The tests index the result in the order of the design's items.
    for (QQuickItem* i : w->contentItem()->childItems())
        if (i->property("offset_x").isValid())
            boxes.push_back(i);
    return boxes;
}

Frame design(std::optional<OverlayPlace> place) {
    Frame f;
    // The items cover three cases: anchor 8 is the bottom right corner, with offsets counted
    // inwards, the empty text must stay unseen, and anchor 4 is the centre, with offsets added to
    // the position. The other fields keep the defaults of Frame.
    f.items = {{QStringLiteral("21:40 night"), 8, 10, 20},
               {QString(), 0, 0, 0},
               {QStringLiteral("64 players"), 4, 5, -5}};
    f.place = place;
    return f;
}

// A display number that no X server here holds: neither its lock nor its
// socket exists. Test X servers pick theirs from 0 up.
QString unserved_display() {
    namespace fs = std::filesystem;
    // The loop has no upper limit and ends only by returning the first free number. With the error
    // code passed, exists() doesn't throw, and a path that can't be examined counts as absent.
    for (int n = 3000;; ++n) {
        const auto number = std::to_string(n);
        std::error_code ec;
        if (!fs::exists("/tmp/.X" + number + "-lock", ec) &&
            !fs::exists("/tmp/.X11-unix/X" + number, ec))
            return QStringLiteral(":%1").arg(n);
    }
}

} // namespace

TEST(OverlayWindow, StartsHiddenAboveOtherWindowsWithTheDefaultStyle) {
    auto made = overlay_window_new();
    ASSERT_TRUE(made) << made.error().toStdString();
    QQuickWindow* w = (*made)->window();
    EXPECT_EQ(w->title(), QStringLiteral("Tarnik overlay"));
    EXPECT_TRUE(w->flags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->flags() & Qt::WindowStaysOnTopHint);
    // The window itself is fully transparent, so only the boxes of the text lines cover what lies
    // beneath.
    EXPECT_EQ(w->color().alpha(), 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(line_boxes(w).empty());
    EXPECT_DOUBLE_EQ(w->property("bg_opacity").toDouble(), 0.66);
    EXPECT_DOUBLE_EQ(w->property("text_opacity").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(w->property("font_size").toDouble(), 15);
    EXPECT_EQ(colour(w, "bg_colour"), QColor(0, 0, 0));
    EXPECT_EQ(colour(w, "text_colour"), QColor(255, 255, 255));
    EXPECT_EQ(colour(w, "warn_colour"), QColor(0xFF, 0x3B, 0x30));
    EXPECT_FALSE(w->property("warning").toBool());
}

TEST(OverlayWindow, DesignsPlaceShowHideAndRestyleIt) {
    auto made = overlay_window_new();
    ASSERT_TRUE(made);
    QQuickWindow* w = (*made)->window();

    apply_overlay_frame(*w, design(OverlayPlace{100, 50, 400, 120}));
    settle();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(100, 50, 400, 120));
    // Mouse input has to pass through to the window below, or the overlay would take the clicks
    // meant for it.
    EXPECT_TRUE(w->flags() & Qt::WindowTransparentForInput);
    // The settings a design never touches.
    EXPECT_EQ(w->title(), QStringLiteral("Tarnik overlay"));
    EXPECT_TRUE(w->flags() & Qt::FramelessWindowHint);

    auto boxes = line_boxes(w);
    ASSERT_EQ(boxes.size(), 3u);
    QQuickItem* corner = boxes[0];
    EXPECT_TRUE(corner->isVisible());
    // The box's size depends on its font and text, so the expected place is worked out from the
    // measured size. A box 120 wide, for example, would stand at 400 - 120 - 10 = 270.
    EXPECT_DOUBLE_EQ(corner->x(), 400 - corner->width() - 10);
    EXPECT_DOUBLE_EQ(corner->y(), 120 - corner->height() - 20);
    // An empty line shows nothing.
    EXPECT_FALSE(boxes[1]->isVisible());
    QQuickItem* centre = boxes[2];
    EXPECT_DOUBLE_EQ(centre->x(), (400 - centre->width()) / 2 + 5);
    EXPECT_DOUBLE_EQ(centre->y(), (120 - centre->height()) / 2 - 5);
    const QColor normal = corner->property("color").value<QColor>();
    // rgb() leaves the alpha out, so colour and opacity are checked apart. The opacity gets a
    // tolerance because a stored alpha is rounded: in 8 bits, 0.66 would be 168/255, about 0.659.
    EXPECT_EQ(normal.rgb(), QColor(0, 0, 0).rgb());
    EXPECT_NEAR(normal.alphaF(), 0.66, 0.01);

    // The warning turns every box to the warning colour at 0.85.
    Frame warned = design(OverlayPlace{300, 60, 500, 200});
    warned.warning = true;
    // A value far from 0.85 shows that the warning's opacity doesn't come from the design's own.
    // The text colour and opacity, by contrast, must still follow the design while the warning is
    // on.
    warned.bg_opacity = 0.2;
    warned.text_colour = QColor(0x11, 0x22, 0x33);
    warned.text_opacity = 0.5;
    apply_overlay_frame(*w, warned);
    settle();
    EXPECT_EQ(w->geometry(), QRect(300, 60, 500, 200));
    // The boxes are looked up again after the new design instead of relying on the pointer from
    // the earlier one.
    corner = line_boxes(w)[0];
    const QColor warning = corner->property("color").value<QColor>();
    EXPECT_EQ(warning.rgb(), QColor(0xFF, 0x3B, 0x30).rgb());
    EXPECT_NEAR(warning.alphaF(), 0.85, 0.01);
    // value(0) gives a null pointer when the box has no child, so the check below can fail cleanly
    // where an index would not.
    auto* label = corner->childItems().value(0);
    ASSERT_NE(label, nullptr);
    const QColor text = label->property("color").value<QColor>();
    EXPECT_EQ(text.rgb(), QColor(0x11, 0x22, 0x33).rgb());
    EXPECT_NEAR(text.alphaF(), 0.5, 0.01);

    // For a reviewer: the overlay as the game would show it beneath.
    const QImage shot = w->grabWindow();
    EXPECT_FALSE(shot.isNull());
    // Saving an image doesn't create missing directories.
    QDir().mkpath(QStringLiteral(TARNIK_SNAPSHOT_DIR));
    shot.save(QStringLiteral(TARNIK_SNAPSHOT_DIR "/overlay-warning.png"));

    // Without a place it hides; the next design with one shows it again.
    apply_overlay_frame(*w, design(std::nullopt));
    settle();
    EXPECT_FALSE(w->isVisible());
    apply_overlay_frame(*w, design(OverlayPlace{0, 0, 200, 100}));
    settle();
    EXPECT_TRUE(w->isVisible());
}

// The look of a frame line after its items.
#define STYLE                                                                                      \
    R"("text_colour":"#FFFFFF","bg_colour":"#000000","font_size":15.0,"bg_opacity":0.66,)"         \
    R"("text_opacity":1.0,"warn_colour":"#FF3B30","warning":false})"

TEST(OverlayWindow, ReadsDesignsFromItsInputUntilTheEnd) {
    auto made = overlay_window_new();
    ASSERT_TRUE(made);
    QQuickWindow* w = (*made)->window();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // STYLE is a string literal that joins its neighbours and closes the object. Between two good
    // designs stand a malformed line and a blank one, neither of which may end the loop or keep
    // the second design from being applied.
    const std::string lines =
        R"({"place":{"x":1,"y":2,"w":300,"h":90},"items":[["first",0,0,0]],)" STYLE "\n"
        "{not json}\n\n"
        R"({"place":{"x":10,"y":20,"w":320,"h":100},"items":[["second",2,0,0]],)"
        R"("text_colour":"#FFFFFF","bg_colour":"#000000","font_size":22,"bg_opacity":0.66,)"
        R"("text_opacity":1.0,"warn_colour":"#FF3B30","warning":false})"
        "\n";
    // The loop below holds this thread until the input ends, so the writing is done on another.
    // The writer must also close its end, as that is the only thing that ends the loop.
    std::thread writer([&] {
        [[maybe_unused]] auto n = ::write(fds[1], lines.data(), lines.size());
        ::close(fds[1]);
    });
    // The loop ends by itself when the input ends.
    const int status = run_overlay_loop(*w, fds[0]);
    // The thread refers to locals of this test, and destroying a std::thread that wasn't joined
    // ends the program.
    writer.join();
    ::close(fds[0]);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(w->geometry(), QRect(10, 20, 320, 100));
    EXPECT_DOUBLE_EQ(w->property("font_size").toDouble(), 22);
    const auto boxes = line_boxes(w);
    // One box, not two: a design replaces the lines of the one before it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->property("text").toString(), QStringLiteral("second"));
}

// A place no screen could hold is kept to the screens: the window's buffer
// is never larger than they are.
TEST(OverlayWindow, APlaceIsKeptToTheScreens) {
    const QRect screens(0, 0, 1920, 1080);
    // The size is cut to the screens first, then the place is moved until it fits. In the third
    // case x goes from -100000 to 0 and y from 5000 to 1080 - 200 = 880. In the last one x becomes
    // 1920 - 400 = 1520.
    const std::pair<OverlayPlace, OverlayPlace> cases[] = {
        {{100, 50, 400, 120}, {100, 50, 400, 120}},
        {{0, 0, 100000, 100000}, {0, 0, 1920, 1080}},
        {{-100000, 5000, 300, 200}, {0, 880, 300, 200}},
        {{1800, 0, 400, 100}, {1520, 0, 400, 100}},
    };
    for (const auto& [in, out] : cases) {
        const auto kept = clamp_overlay_place(in, screens);
        EXPECT_EQ(QRect(kept.x, kept.y, kept.w, kept.h), QRect(out.x, out.y, out.w, out.h));
    }
    // An area that doesn't begin at 0,0: it spans x from 1920 to 3200 and y from -200 to 824, so
    // this place already fits. Limits counted from zero would have moved it.
    const auto beside = clamp_overlay_place({2000, 0, 500, 500}, QRect(1920, -200, 1280, 1024));
    EXPECT_EQ(QRect(beside.x, beside.y, beside.w, beside.h), QRect(2000, 0, 500, 500));

    // Through the window's own input, as the overlay session writes it.
    auto made = overlay_window_new();
    ASSERT_TRUE(made);
    QQuickWindow* w = (*made)->window();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The parser itself lets sizes up to 100000 through, so only the limit to the screens can make
    // this window smaller.
    const std::string line =
        R"({"place":{"x":0,"y":0,"w":100000,"h":100000},"items":[["huge",0,0,0]],)" STYLE "\n";
    std::thread writer([&] {
        [[maybe_unused]] auto n = ::write(fds[1], line.data(), line.size());
        ::close(fds[1]);
    });
    EXPECT_EQ(run_overlay_loop(*w, fds[0]), 0);
    writer.join();
    ::close(fds[0]);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Without this, the size checks below could pass on a window that never got the design.
    ASSERT_EQ(line_boxes(w).size(), 1u) << "the line was drawn";
    EXPECT_LE(w->width(), screen.width());
    EXPECT_LE(w->height(), screen.height());
    EXPECT_TRUE(screen.contains(w->geometry())) << w->geometry().width();
}

TEST(OverlayChild, RunsAsItsOwnProcessAndEndsWithItsInput) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child run on a machine with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // The child is this same test program, whose main() looks for the flag as its first argument
    // and then runs no tests.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--overlay-child")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // One good design, one line of broken JSON, and one that is valid JSON but lacks most fields.
    // The last two account for the two skip messages counted below.
    child.write(R"({"place":{"x":0,"y":0,"w":100,"h":40},"items":[["x",0,0,0]],)" STYLE "\n"
                "[broken\n"
                R"({"warning": "maybe"})"
                "\n");
    // What was written is still sent before the channel closes. The child then sees the end of its
    // input and finishes by itself, or else the wait below would run out.
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(errors.count(QStringLiteral("an overlay design line was skipped")), 2)
        << errors.toStdString();
}

// Where Qt would have X11 alone and no X server answers, the window process
// says why and fails, as its parent expects, instead of being aborted by Qt.
TEST(OverlayChild, WithoutAnXDisplayItSaysWhyAndEndsWithStatusOne) {
    const QString unserved = unserved_display();
    // An empty display means that DISPLAY is absent from the child's environment, which is a
    // different cause from one that names no running server.
    const struct {
        std::optional<QString> display;
        QString cause;
    } cases[] = {
        {unserved, QStringLiteral("the X display %1 can't be reached").arg(unserved)},
        {std::nullopt, QStringLiteral("no X display is named (DISPLAY is not set)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display.value_or(QStringLiteral("no DISPLAY")).toStdString());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Settings inherited from the desktop or the test runner could lead Qt to another
        // platform, so all four are removed. DISPLAY is put back only for the case that names one.
        for (const char* name :
             {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY"})
            env.remove(QString::fromLatin1(name));
        if (c.display)
            env.insert(QStringLiteral("DISPLAY"), *c.display);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--overlay-child")});
        ASSERT_TRUE(child.waitForStarted(10000));
        // With its input already at an end, a child that did start would leave with status 0, as
        // in the test before this one. Status 1 therefore tells of the failed start.
        child.closeWriteChannel();
        ASSERT_TRUE(child.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        // An abort by Qt would show up as a crash exit, and the exit code means something only
        // after a normal one.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(child.exitCode(), 1) << errors.toStdString();
        EXPECT_TRUE(errors.startsWith(
            QStringLiteral("the overlay's window system couldn't start: ") + c.cause))
            << errors.toStdString();
        // A single newline means the message is all there is, with no output from Qt around it.
        EXPECT_EQ(errors.count(u'\n'), 1) << errors.toStdString();
    }
}
