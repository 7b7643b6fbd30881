// The panel frame in a real window: where the card goes and how big it is,
// which keys it takes, that the backdrop swallows the pointer, and that the
// body scrolls within its ends by wheel, arrows and thumb.

#include "qml_support.hpp"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace {

// Builds small QML pages from text, each with a Panel over a page item that logs what the panel
// reports or lets through, and checks the geometry and that log. A test makes a TestWindow from
// panel_window(), settles it so that the layout is done, then finds parts by object name and reads
// their properties. Pointer and key events go to the window and not to an item, so the panel's own
// stacking and focus decide who gets them. An empty log is thus a result too: the event stopped in
// the panel.
double num(QObject* o, const char* p) {
    return o ? o->property(p).toDouble() : -1;
}
QQuickItem* item(QObject* o) {
    return qobject_cast<QQuickItem*>(o);
}
// Window coordinates, as the mouse and wheel events need them. An object that is no item gives the
// point 0, 0.
QPointF scene_centre(QObject* o) {
    QQuickItem* i = item(o);
    return i ? i->mapToScene(QPointF(i->width() / 2, i->height() / 2)) : QPointF();
}
// Reports a missing item as a failure but still returns null and lets the test run on, so a caller
// that uses the item directly asserts it first. Unlike the other helpers it needs a parent that is
// not null.
QQuickItem* child(QObject* parent, const char* name) {
    auto* found = parent->findChild<QQuickItem*>(QString::fromLatin1(name));
    if (!found)
        ADD_FAILURE() << "no item named " << name;
    return found;
}
// Positions and sizes are set while items are polished, so geometry read before this may be that
// of an unfinished layout. Call it after making a window or changing a property that moves things.
void settle(const TestWindow& w) {
    ASSERT_TRUE(w.window());
    EXPECT_TRUE(QQuickTest::qWaitForPolish(w.window()));
}
// The angle is in eighths of a degree, so 120 is one notch of a common wheel; a positive y turns
// it up. sendEvent delivers before it returns, and the view can be read straight after.
void wheel(QQuickWindow* win, QPointF at, QPoint angle) {
    QWheelEvent event(at, win->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(win, &event);
}

// A panel over a page that records what reaches it: the frame's callbacks,
// the keys it passes on and the clicks that get through.
QString panel_window(const QString& panel_settings, const QString& body) {
    // The Panel comes after the MouseArea and therefore lies on top of it. The first argument sets
    // properties of the panel and the second becomes its content. Only close and step are bound; a
    // key in the log is one that the panel did not take.
    return QStringLiteral(R"(
        Item {
            id: page
            objectName: "page"
            anchors.fill: parent
            property string log: ""
            Keys.onPressed: event => page.log += "key " + event.key + ";"
            MouseArea {
                anchors.fill: parent
                onClicked: page.log += "page click;"
            }
            Panel {
                objectName: "panel"
                anchors.fill: parent
                %1
                onClose: page.log += "close;"
                onStep: delta => page.log += "step " + delta + ";"
                %2
            }
        })")
        .arg(panel_settings, body);
}

class PanelFrame : public ::testing::Test {
protected:
    // One engine per test, so a theme or other shared state changed in one does not reach the
    // next. As a member it outlives the windows made in the test body, which use it.
    std::unique_ptr<QQmlEngine> engine = make_engine();
};

} // namespace

TEST_F(PanelFrame, CardIsCentredWithinTwentyPixelsAndItsWidthLimit) {
    struct Case {
        int width, height;
        double card_width, card_x;
    };
    // The smaller of the limit and the window's width less 40 wins. At 1366 the limit of 520
    // leaves (1366 - 520) / 2 = 423 on each side; at 300 the card gets 300 - 40 = 260 and starts
    // at 20.
    const Case cases[] = {
        {1366, 800, 520, 423}, // the limit holds
        {300, 400, 260, 20},   // narrower: 20 px free on each side
    };
    for (const Case& c : cases) {
        TestWindow w(*engine,
                     panel_window("title: \"Add server\"; card_max_width: 520",
                                  "Rectangle { implicitHeight: 40 }"),
                     c.width, c.height);
        settle(w);
        QQuickItem* card = child(w.window(), "panel_card");
        ASSERT_TRUE(card);
        EXPECT_EQ(card->width(), c.card_width) << c.width;
        EXPECT_EQ(card->x(), c.card_x) << c.width;
        EXPECT_DOUBLE_EQ(card->y(), (c.height - card->height()) / 2);
        // Header and footer keep their heights; the body asks for its
        // content plus 12 px.
        QObject* panel = w.find("panel");
        EXPECT_EQ(num(child(w.window(), "panel_body"), "height"), 40 + 12);
        // The card's height is the sum of its three parts, so with room to spare it fits its
        // content and does not fill the window.
        EXPECT_EQ(card->height(),
                  num(panel, "header_height") + 40 + 12 + num(panel, "footer_height"));
    }
}

TEST_F(PanelFrame, LowWindowCutsTheCardAndScrollsTheBodyWithinItsEnds) {
    TestWindow w(*engine, panel_window("title: \"T\"", "Rectangle { implicitHeight: 600 }"), 480,
                 300);
    settle(w);
    QQuickItem* card = child(w.window(), "panel_card");
    QObject* panel = w.find("panel");
    ASSERT_TRUE(card);
    // The content of 600 px would need a far taller card, so the height stops at the window's 300
    // less 20 px above and below.
    EXPECT_EQ(card->height(), 300 - 40);
    QObject* view = child(w.window(), "panel_view");
    const double visible =
        card->height() - num(panel, "header_height") - num(panel, "footer_height");
    EXPECT_EQ(num(view, "height"), visible);
    // The content's own height, without the 12 px that the body asks for on top of it when there
    // is room.
    EXPECT_EQ(num(view, "contentHeight"), 600);
    QQuickItem* bar = child(w.window(), "panel_vertical_bar");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(child(w.window(), "panel_horizontal_bar")->isVisible());
    EXPECT_EQ(num(view, "contentWidth"), num(view, "width") - 14)
        << "the content leaves the vertical bar room";

    // Arrows step 10 px and stop at both ends.
    QQuickItem* back = child(bar, "scroll_back");
    QQuickItem* forward = child(bar, "scroll_forward");
    // The view is already at the top, so this step back has to leave it at 0.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, scene_centre(back).toPoint());
    EXPECT_EQ(num(view, "contentY"), 0);
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, scene_centre(forward).toPoint());
    EXPECT_EQ(num(view, "contentY"), 10);
    const double range = 600 - visible;
    // Starts 4 px before the end, where a full step of 10 would overshoot by 6; the arrow has to
    // stop exactly at the end.
    view->setProperty("contentY", range - 4);
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, scene_centre(forward).toPoint());
    EXPECT_EQ(num(view, "contentY"), range);

    // The wheel over the bar moves the view; a sideways wheel passes on.
    const QPointF on_bar = scene_centre(bar);
    // One notch up moves the view 48 px back.
    wheel(w.window(), on_bar, QPoint(0, 120));
    EXPECT_EQ(num(view, "contentY"), range - 48);
    // Twenty notches down would be 960 px, more than the whole range of under 600, so the view
    // stops at its end.
    wheel(w.window(), on_bar, QPoint(0, -2400));
    EXPECT_EQ(num(view, "contentY"), range);

    // Dragging the thumb by the whole free track moves from one end to the other.
    view->setProperty("contentY", 0);
    settle(w);
    QQuickItem* thumb = child(bar, "scroll_thumb_area");
    const double free_track = num(bar, "free_track");
    ASSERT_GT(free_track, 0);
    // Rounded to whole pixels, as mouse events are. The moves below are counted from this point,
    // so where on the thumb the press falls does not matter.
    const QPoint press = scene_centre(thumb).toPoint();
    QTest::mousePress(w.window(), Qt::LeftButton, {}, press);
    QTest::mouseMove(w.window(), press + QPoint(0, int(free_track / 2)));
    // The view moves in proportion to the thumb: the distance dragged over the free track, times
    // the range. The expected value uses the same whole-pixel distance as the move, so a free
    // track of 101 px would be tested with 50 and not 50.5.
    EXPECT_NEAR(num(view, "contentY"), range * int(free_track / 2) / free_track, 0.5);
    // Goes 50 px past the end of the track, to show that the view stops at its limit while the
    // button is held.
    QTest::mouseMove(w.window(), press + QPoint(0, int(free_track) + 50));
    EXPECT_EQ(num(view, "contentY"), range);
    QTest::mouseRelease(w.window(), Qt::LeftButton, {}, press + QPoint(0, int(free_track) + 50));
    EXPECT_EQ(w.find("page")->property("log").toString(), "") << "nothing reached the page";
}

TEST_F(PanelFrame, ContentWiderThanTheCardScrollsSideways) {
    TestWindow w(
        *engine,
        panel_window("title: \"T\"; body_min_width: 900", "Rectangle { implicitHeight: 40 }"), 480,
        400);
    settle(w);
    QObject* view = child(w.window(), "panel_view");
    QQuickItem* bar = child(w.window(), "panel_horizontal_bar");
    ASSERT_TRUE(bar && bar->isVisible());
    EXPECT_EQ(num(view, "contentWidth"), 900);
    const double range = 900 - num(view, "width");
    wheel(w.window(), scene_centre(bar), QPoint(0, 120));
    EXPECT_EQ(num(view, "contentX"), 0) << "an upright wheel isn't the sideways bar's";
    // A negative x scrolls towards the right end. A hundred notches are far more than the range,
    // which is below 900 px, so the view must stop there.
    wheel(w.window(), scene_centre(bar), QPoint(-120 * 100, 0));
    EXPECT_EQ(num(view, "contentX"), range);
}

TEST_F(PanelFrame, KeysReachTheCallbacksWhateverInTheCardHasTheFocus) {
    TestWindow w(*engine,
                 panel_window("title: \"T\"", "Field { objectName: \"field\" }\n"
                                              "Field { objectName: \"own\"; keeps_enter: true }"),
                 600, 400);
    settle(w);
    QObject* page = w.find("page");
    QQuickWindow* win = w.window();
    // Confirm is left unbound: Enter is still taken. Tab is the frame's.
    for (Qt::Key key :
         {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Down, Qt::Key_A})
        QTest::keyClick(win, key);
    EXPECT_EQ(page->property("log").toString(),
              QStringLiteral("close;step -1;step 1;key %1;").arg(Qt::Key_A));

    // A focused field types its text and passes the frame's keys on.
    page->setProperty("log", QString());
    QTest::mouseClick(win, Qt::LeftButton, {}, scene_centre(w.find("field")).toPoint());
    QTest::keyClick(win, Qt::Key_B);
    QTest::keyClick(win, Qt::Key_Escape);
    QTest::keyClick(win, Qt::Key_Up);
    // B is missing here, though A reached the page before: the focused field used it as text.
    // Escape and Up have no use in a single line and go on to the panel.
    EXPECT_EQ(page->property("log").toString(), "close;step -1;");
    EXPECT_EQ(w.find("field")->property("text").toString(), "b");

    // Tab goes round the card's fields and stays in the panel.
    QTest::keyClick(win, Qt::Key_Tab);
    // The focus is checked on the inner input, as that is the item that receives the typing.
    EXPECT_TRUE(item(w.find("own"))->findChild<QQuickItem*>("field_input")->hasActiveFocus());
    QTest::keyClick(win, Qt::Key_Tab);
    // Going round from the last field to the first, or back, is checked after the pending events
    // have run; the plain step from one field to the next above needs no such wait.
    QCoreApplication::processEvents();
    EXPECT_TRUE(item(w.find("field"))->findChild<QQuickItem*>("field_input")->hasActiveFocus());
    QTest::keyClick(win, Qt::Key_Backtab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(item(w.find("own"))->findChild<QQuickItem*>("field_input")->hasActiveFocus());
    page->setProperty("log", QString());
    QTest::keyClick(win, Qt::Key_Return);
    EXPECT_EQ(page->property("log").toString(), "") << "a field with its own Enter keeps it";
    // keeps_enter concerns Enter alone: Escape from the same field still closes the panel.
    QTest::keyClick(win, Qt::Key_Escape);
    EXPECT_EQ(page->property("log").toString(), "close;");
}

TEST_F(PanelFrame, BackdropSwallowsClicksAndTheCloseControlCloses) {
    TestWindow w(*engine, panel_window("title: \"T\"", ""), 600, 400);
    settle(w);
    QObject* page = w.find("page");
    // The card keeps at least 20 px from the window's edges, so 5, 5 is on the backdrop. The
    // second click is inside the card, on the footer. Neither may reach the page's MouseArea, and
    // neither closes the panel.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(w.window(), Qt::LeftButton, {},
                      scene_centre(child(w.window(), "panel_footer")).toPoint());
    EXPECT_EQ(page->property("log").toString(), "");
    QTest::mouseClick(w.window(), Qt::LeftButton, {},
                      scene_centre(child(w.window(), "panel_close")).toPoint());
    EXPECT_EQ(page->property("log").toString(), "close;");
}

// A footer note too long for its line wraps, whole, and the footer grows to
// hold it with the buttons still inside the card.
TEST_F(PanelFrame, ALongFooterNoteWrapsAndTheFooterGrows) {
    const QString note = QStringLiteral(
        "note: \"The summary stays open after Store page, Install in Steam or Update in Steam: "
        "launch when you're done.\"");
    TestWindow w(*engine,
                 panel_window("title: \"T\"; card_max_width: 400; " + note,
                              "Rectangle { implicitHeight: 40 }"),
                 600, 400);
    settle(w);
    QObject* panel = w.find("panel");
    QQuickItem* text = child(w.window(), "panel_note");
    QQuickItem* card = child(w.window(), "panel_card");
    // Wrapped and not cut off: more than one line, and nothing truncated.
    EXPECT_GT(text->property("lineCount").toInt(), 1);
    EXPECT_FALSE(text->property("truncated").toBool());
    // 52 px is the footer's height with a one-line note, so a wrapped note has to make it taller.
    EXPECT_GT(num(panel, "footer_height"), 12 + 28 + 12);
    // Mapped into the card, so that the note can be compared with the card's height and with the
    // header and the 40 px of content above it.
    const QRectF shown = text->mapRectToItem(card, text->boundingRect());
    EXPECT_LE(shown.bottom(), card->height());
    EXPECT_GE(shown.top(), num(panel, "header_height") + 40);

    // Changes the note in the open panel: the footer has to shrink again, not only grow.
    panel->setProperty("note", QStringLiteral("Short."));
    settle(w);
    EXPECT_EQ(num(panel, "footer_height"), 12 + 28 + 12) << "a one-line note keeps the height";

    // Buttons that leave the note too little room: it stands above them.
    TestWindow narrow(*engine,
                      panel_window("title: \"T\"; card_max_width: 400; " + note +
                                       "; footer: [ Button { objectName: \"wide_button\"; text: "
                                       "\"Launch stopped: Badlands isn't owned\" } ]",
                                   "Rectangle { implicitHeight: 40 }"),
                      600, 400);
    settle(narrow);
    QQuickItem* note_item = child(narrow.window(), "panel_note");
    QQuickItem* button = child(narrow.window(), "wide_button");
    QQuickItem* narrow_card = child(narrow.window(), "panel_card");
    const QRectF said = note_item->mapRectToItem(narrow_card, note_item->boundingRect());
    const QRectF pressed = button->mapRectToItem(narrow_card, button->boundingRect());
    EXPECT_LE(said.bottom(), pressed.top());
    // The card is 400 px wide, so more than 300 shows that the note was not squeezed in beside the
    // button.
    EXPECT_GT(said.width(), 300) << "the note has the footer's width";
    EXPECT_LE(pressed.bottom(), narrow_card->height());
    EXPECT_FALSE(note_item->property("truncated").toBool());
}

TEST_F(PanelFrame, OptionalHeaderPartsTakeNoRoomUntilSetAndFollowTheTheme) {
    // The note is set from the start and the icon and subtitle are not, so the header is first
    // measured bare.
    TestWindow w(*engine, panel_window("title: \"T\"; note: \"n\"", ""), 600, 400);
    settle(w);
    QObject* panel = w.find("panel");
    QQuickItem* title = child(w.window(), "panel_title");
    QQuickItem* subtitle = child(w.window(), "panel_subtitle");
    QQuickItem* card = child(w.window(), "panel_card");
    EXPECT_EQ(title->mapToItem(card, QPointF(0, 0)).x(), 16)
        << "no icon: the title starts at the padding";
    EXPECT_FALSE(subtitle->isVisible());
    const double bare_header = num(panel, "header_height");

    panel->setProperty("icon", QStringLiteral("warn"));
    panel->setProperty("subtitle", QStringLiteral("203.0.113.5:2302"));
    settle(w);
    EXPECT_TRUE(subtitle->isVisible());
    EXPECT_GT(num(panel, "header_height"), bare_header);
    // The padding of 16, then 18 for the icon and 12 for the gap, moves the title to 46.
    EXPECT_EQ(title->mapToItem(card, QPointF(0, 0)).x(), 16 + 18 + 12);

    QObject* theme = w.global("WindowTheme");
    // The colours are read with no settle in between, because QML bindings are evaluated as the
    // property is set. Both themes are set outright, so the test does not depend on which one the
    // window starts with.
    theme->setProperty("light", true);
    EXPECT_EQ(card->property("color").value<QColor>().name(QColor::HexRgb).toUpper(), "#F7F8FA");
    EXPECT_EQ(child(w.window(), "panel_backdrop")->property("color").value<QColor>().alpha(), 0x40);
    theme->setProperty("light", false);
    EXPECT_EQ(card->property("color").value<QColor>().name(QColor::HexRgb).toUpper(), "#2B2D30");
    EXPECT_EQ(child(w.window(), "panel_backdrop")->property("color").value<QColor>().alpha(), 0x73);
}

TEST_F(PanelFrame, TheShadowLiesEightPixelsLowAndFadesOutOverItsBlur) {
    // A white page, so that what the backdrop and the shadow darken shows.
    TestWindow w(
        *engine,
        QStringLiteral("Rectangle { anchors.fill: parent; color: \"white\" } ") +
            panel_window("title: \"T\"; card_max_width: 300", "Rectangle { implicitHeight: 120 }"),
        600, 500);
    settle(w);
    QQuickItem* card = child(w.window(), "panel_card");
    ASSERT_TRUE(card);
    // Draws the window and returns the picture. Item coordinates are used as its pixel positions
    // below, which holds at a device pixel ratio of 1.
    const QImage frame = w.window()->grabWindow();
    ASSERT_FALSE(frame.isNull());
    const int mid = static_cast<int>(card->x() + card->width() / 2);
    const int bottom = static_cast<int>(card->y() + card->height());
    const auto grey = [&](int x, int y) { return qGray(frame.pixel(x, y)); };
    // The reference: white under the backdrop alone. The card is centred and at most 300 px wide
    // in a window of 600, so this corner is far outside the shadow.
    const int backdrop = grey(5, 5);
    // Under the card's lower edge the shadow is solid, then it fades to
    // nothing within its 24 px blur of the card's lowered shape; beside the
    // card it is already fading.
    EXPECT_LT(grey(mid, bottom + 3), backdrop - 30);
    EXPECT_LT(grey(mid, bottom + 3), grey(mid, bottom + 18));
    EXPECT_LT(grey(mid, bottom + 18), grey(mid, bottom + 8 + 24 + 4) - 2);
    // The shadow ends 8 + 24 = 32 px below the card, and the sample lies 4 px further, where only
    // the backdrop is left. The sample at 18 px falls in between, so a shadow with a hard edge
    // would fail.
    EXPECT_NEAR(grey(mid, bottom + 8 + 24 + 4), backdrop, 2);
    const int right = static_cast<int>(card->x() + card->width());
    EXPECT_LT(grey(right + 3, static_cast<int>(card->y() + card->height() / 2)), backdrop - 5);
    // The shadow is lowered but not moved sideways, so beside the card it ends after its 24 px of
    // blur, and 30 px out is clear of it.
    EXPECT_NEAR(grey(right + 30, static_cast<int>(card->y() + card->height() / 2)), backdrop, 2);
}
