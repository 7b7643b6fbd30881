// The small widgets that the table, the cards and other screens share: the
// chip button's size and look, the answer-state mark's shapes, the country
// tag, the notice box's tones and the rail's Steam caption.

#include "table_support.hpp"

#include "ui/table/flag_picture.hpp"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

namespace {

QImage red_flag(int) {
    QImage image(64, 48, QImage::Format_RGBA8888);
    image.fill(QColor("#DD0000"));
    return image;
}

TEST(ChipButton, SizeLookAndClicks) {
    auto engine = make_engine();
    TestWindow window(*engine, R"(
        ChipButton { objectName: "chip"; x: 10; y: 10; icon: "filter"; tight: true; tip: "Filters" })");
    QObject* chip = window.find("chip");
    struct Look {
        const char* icon;
        const char* label;
        const char* trailing;
        bool tight;
        double width;
    };
    const Look looks[] = {
        {"filter", "", "", true, 16 + 2 * 7},   // icon only, tight
        {"filter", "", "", false, 16 + 2 * 10}, // icon only
        {"", "", "close", false, 12 + 2 * 10},  // a trailing close icon is 12 px
        {"", "", "down", true, 11 + 2 * 7},     // any other trailing icon 11 px
    };
    for (const Look& l : looks) {
        chip->setProperty("icon", QString::fromLatin1(l.icon));
        chip->setProperty("label", QString::fromLatin1(l.label));
        chip->setProperty("trailing_icon", QString::fromLatin1(l.trailing));
        chip->setProperty("tight", l.tight);
        settle_events();
        EXPECT_DOUBLE_EQ(chip->property("width").toDouble(), l.width)
            << l.icon << "/" << l.trailing << (l.tight ? " tight" : "");
    }
    // A label widens it by its text and a spacing; `tight` no longer narrows.
    chip->setProperty("icon", QStringLiteral("filter"));
    chip->setProperty("trailing_icon", QString());
    chip->setProperty("label", QStringLiteral("Filter"));
    settle_events();
    const double label_width = part(chip, "chip_label")->property("implicitWidth").toDouble();
    EXPECT_DOUBLE_EQ(chip->property("width").toDouble(), 10 + 16 + 6 + label_width + 10);

    // Outlined shows its border only while neither on nor active.
    const QColor selection("#273648");
    chip->setProperty("outlined", true);
    settle_events();
    EXPECT_EQ(chip->property("border").value<QObject*>()->property("width").toDouble(), 1);
    chip->setProperty("on", true);
    settle_events();
    EXPECT_EQ(chip->property("border").value<QObject*>()->property("width").toDouble(), 0);
    EXPECT_EQ(chip->property("color").value<QColor>(), selection);
    // Hovering a lit chip keeps its fill; the tip shows.
    auto* item = qobject_cast<QQuickItem*>(chip);
    QTest::mouseMove(window.window(), window_point(item, 5, 14));
    settle_events();
    EXPECT_EQ(chip->property("color").value<QColor>(), selection);
    EXPECT_EQ(window.tooltip(), "Filters");
    chip->setProperty("on", false);
    settle_events();
    EXPECT_EQ(chip->property("color").value<QColor>(), QColor("#393B40"));

    QSignalSpy clicked(chip, SIGNAL(clicked()));
    QTest::mouseClick(window.window(), Qt::LeftButton, {}, window_point(item, 5, 14));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(CountryTag, FlagOrCodePill) {
    tarnik::ui::set_flag_image_lookup(&red_flag);
    auto engine = make_engine();
    // Beside the tag, a text in the code's face: the pill is as wide as a
    // text item would make the code, and 6 px.
    TestWindow window(*engine, R"(
        Item {
            CountryTag { objectName: "tag"; x: 10; y: 10; code: "DE" }
            Text {
                objectName: "same_face"; y: 40; text: "DE"
                font.family: "JetBrains Mono"; font.pixelSize: 11
                font.weight: Font.DemiBold; font.preferShaping: false
            }
        })");
    QObject* tag = window.find("tag");
    auto* item = qobject_cast<QQuickItem*>(tag);
    settle_events();
    const QColor frame("#393B40");
    const QColor code("#B4B8BF");
    EXPECT_DOUBLE_EQ(item->height(), 14);
    EXPECT_DOUBLE_EQ(item->width(),
                     qCeil(window.find("same_face")->property("implicitWidth").toDouble()) + 6);
    EXPECT_FALSE(tag->property("flagged").toBool());
    QImage shot = window.window()->grabWindow();
    EXPECT_EQ(shot.pixelColor(20, 10).rgb(), frame.rgb()) << "the pill's top edge";
    auto code_drawn = [&] {
        int near_code = 0;
        for (int x = 13; x < 10 + item->width() - 3; ++x)
            for (int y = 13; y < 21; ++y) {
                const QColor c = shot.pixelColor(x, y);
                near_code += std::abs(c.red() - code.red()) + std::abs(c.blue() - code.blue()) < 40;
            }
        return near_code;
    };
    EXPECT_GT(code_drawn(), 5) << "the code in its colour inside the pill";

    tag->setProperty("flag_index", 4);
    settle_events();
    EXPECT_DOUBLE_EQ(item->width(), 20);
    EXPECT_DOUBLE_EQ(item->height(), 15);
    shot = window.window()->grabWindow();
    EXPECT_EQ(shot.pixelColor(20, 17).rgb(), QColor("#DD0000").rgb()) << "the flag covers its box";
    EXPECT_EQ(shot.pixelColor(20, 10).rgb(), frame.rgb()) << "its frame";
    EXPECT_EQ(code_drawn(), 0) << "no code over the flag";

    // An empty code without a flag is an empty 6 px pill.
    tag->setProperty("flag_index", -1);
    tag->setProperty("code", QString());
    settle_events();
    EXPECT_DOUBLE_EQ(item->width(), 6);
    tarnik::ui::set_flag_image_lookup(nullptr);
}

TEST(Callout, ToneIconAndHeight) {
    auto engine = make_engine();
    TestWindow window(*engine, R"(
        Callout { objectName: "box"; width: 300; title: "Not answering"; body: "" })");
    QObject* box = window.find("box");
    struct Tone {
        bool neutral, warning;
        const char* icon;
        const char* shown_icon;
        QColor title, border;
    };
    const Tone tones[] = {
        {true, true, "", "maint", QColor("#DFE1E5"), QColor("#393B40")},
        {false, true, "", "warn", QColor("#F2C55C"), QColor("#F2C55C")},
        {false, false, "", "warn", QColor("#FF7B72"), QColor("#DB5C5C")},
        {true, false, "steam", "steam", QColor("#DFE1E5"), QColor("#393B40")},
    };
    for (const Tone& t : tones) {
        box->setProperty("neutral", t.neutral);
        box->setProperty("warning", t.warning);
        box->setProperty("icon", QString::fromLatin1(t.icon));
        settle_events();
        EXPECT_EQ(part(box, "callout_icon")->property("name").toString(), t.shown_icon);
        EXPECT_EQ(colour_of(box, "callout_title"), t.title);
        EXPECT_EQ(box->property("border").value<QObject*>()->property("color").value<QColor>(),
                  t.border);
    }
    // An empty body leaves the first line inside the padding; a long body grows
    // the box as it gets narrower.
    const double empty = box->property("implicitHeight").toDouble();
    box->setProperty("body",
                     QStringLiteral("The server didn't answer the last three queries. It may "
                                    "be restarting, or its query port may have changed."));
    settle_events();
    const double wide = box->property("implicitHeight").toDouble();
    box->setProperty("width", 160);
    settle_events();
    const double narrow = box->property("implicitHeight").toDouble();
    EXPECT_GT(wide, empty);
    EXPECT_GT(narrow, wide);
}

TEST(RailSteamCaption, TakesNoRoomInTheNarrowRail) {
    auto engine = make_engine();
    TestWindow window(*engine, R"(
        RailSteamCaption { objectName: "caption"; row_height: 40
                           text: "A very long account name indeed · Steam signed in" })");
    QObject* caption = window.find("caption");
    QObject* rail = window.global("ServerListBridge");
    rail->setProperty("show_nav_labels", true);
    settle_events();
    EXPECT_DOUBLE_EQ(caption->property("width").toDouble(), 120);
    EXPECT_TRUE(caption->property("visible").toBool());
    const double height = caption->property("height").toDouble();
    EXPECT_DOUBLE_EQ(caption->property("y").toDouble(), (40 - 4 - height) / 2);
    rail->setProperty("show_nav_labels", false);
    settle_events();
    EXPECT_DOUBLE_EQ(caption->property("width").toDouble(), -16);
    EXPECT_FALSE(caption->property("visible").toBool());
}

TEST(StateDot, EachStateHasItsShape) {
    // The 8 px mark drawn ten times larger, so that its shapes can be read
    // pixel by pixel; the window's background is the dark surface.
    auto engine = make_engine();
    TestWindow window(*engine, R"(
        StateDot { objectName: "mark"; scale: 10; transformOrigin: Item.TopLeft })",
                      100, 100);
    QObject* mark = window.find("mark");
    EXPECT_EQ(mark->property("implicitWidth").toDouble(), 8);
    EXPECT_EQ(mark->property("implicitHeight").toDouble(), 8);
    const QColor grey("#B4B8BF"), green("#5FAD65"), red("#FF7B72"), amber("#F2C55C");
    auto draw = [&](int state) {
        mark->setProperty("state", state);
        settle_events();
        return window.window()->grabWindow();
    };
    auto at = [](const QImage& image, double x, double y) {
        return image.pixelColor(qRound(x * image.devicePixelRatio()),
                                qRound(y * image.devicePixelRatio()));
    };
    const QImage background = draw(4);
    const QColor surface = at(background, 40, 40);
    // Any other state draws nothing.
    for (double p : {10.0, 40.0, 70.0})
        EXPECT_EQ(at(background, p, p), surface);

    // Checking: eight arcs of 22.5 degrees on a ring of radius 3.25 around
    // (4, 4), with gaps of 22.5 degrees, the first from the rightmost point
    // down.
    const QImage ring = draw(0);
    for (int arc = 0; arc < 8; ++arc) {
        SCOPED_TRACE(arc);
        const double on = qDegreesToRadians(45.0 * arc + 11.25);
        const double off = qDegreesToRadians(45.0 * arc + 33.75);
        EXPECT_EQ(at(ring, 40 + 32.5 * std::cos(on), 40 + 32.5 * std::sin(on)), grey);
        EXPECT_EQ(at(ring, 40 + 32.5 * std::cos(off), 40 + 32.5 * std::sin(off)), surface);
    }
    EXPECT_EQ(at(ring, 40, 40), surface) << "a ring, not a disc";

    // Answering and not answering: the same dot in two colours.
    for (auto [state, colour] : {std::pair{1, green}, std::pair{2, red}}) {
        const QImage dot = draw(state);
        EXPECT_EQ(at(dot, 40, 40), colour);
        EXPECT_EQ(at(dot, 40, 12), colour);
        EXPECT_EQ(at(dot, 4, 4), surface) << "the corners are round";
    }

    // An unreadable reply: a diamond with its corners 0.4 px inside the box.
    const QImage diamond = draw(3);
    EXPECT_EQ(at(diamond, 40, 40), amber);
    EXPECT_EQ(at(diamond, 40, 8), amber);
    EXPECT_EQ(at(diamond, 40, 1), surface);
    EXPECT_EQ(at(diamond, 12, 12), surface);
}

} // namespace
