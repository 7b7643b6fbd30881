// The overlay editor's rules as tables of cases: the numbers a slider, an
// offset box and a drag send, where a preview box stands, the colour of a
// "#RRGGBB" text, the presets a pick sends, the footer, the lists a click
// opens, the keys, the byte offsets of the text inputs, and how much of a
// long preview line the window lays out.

#include "ui/components/text_layouts.hpp"
#include "ui/components/text_offsets.hpp"
#include "ui/overlay/overlay_rules.hpp"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarnik::ui;

namespace {

// Turns a QString into a std::string, so that the checks compare it with plain literals and a
// failure prints readable text.
std::string overlay_s(const QString& q) {
    return q.toStdString();
}

// The two conversions differ only in what they do with a fraction: 25.5 gives 26 on a slider and
// 25 in a drag, and -2.5 gives -3 and -2. For NaN and for values outside int they agree.
TEST(OverlayRules, SlidersRoundHalvesAwayFromZeroAndDragsCutTowardsIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int slider, drag;
    };
    // Converting NaN or an out-of-range double to int is undefined in C++, so the last three rows
    // hold only if the functions deal with such values before the cast.
    const Case cases[] = {
        {25.5, 26, 25},
        {1.4, 1, 1},
        {59.5, 60, 59},
        {-2.5, -3, -2},
        {-3.7, -4, -3},
        {nan, 0, 0},
        {1e12, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {-inf, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overlay_slider_int(c.value), c.slider) << c.value;
        EXPECT_EQ(overlay_drag_int(c.value), c.drag) << c.value;
    }
}

// The text is read as a whole or not at all: "12px" gives 0, not 12, while spaces around a number
// are allowed. A number too large even for a double still counts as a number, so "1e400" gives the
// largest int rather than 0.
TEST(OverlayRules, OffsetTextIsCutTowardsZeroSaturatedAndGarbageReadsAsZero) {
    struct Case {
        const char* text;
        int value;
    };
    // The smallest int is written as -2147483647 - 1 because 2147483648 alone doesn't fit an int.
    const Case cases[] = {
        {"abc", 0},
        {"", 0},
        {"  ", 0},
        {"-12.9", -12},
        {"15.8", 15},
        {" 7 ", 7},
        {"12px", 0},
        {"1e400", 2147483647},
        {"-1e400", -2147483647 - 1},
        {"-nan", 0},
        {"2147483648", 2147483647},
        {"+4", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlay_offset_int(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Anchors count in rows of three from the top left: 0 is the top left, 4 the centre, 8 the bottom
// right. At 8, offsets of 10 give 1000 - 100 - 10 = 890 and 500 - 20 - 10 = 470. On a centred axis
// a positive offset moves right or down: (1000 - 100) / 2 + 20 = 470.
TEST(OverlayRules, ABoxMeasuresItsOffsetsInwardsFromItsAnchor) {
    // A 100 × 20 box on a 1000 × 500 stage.
    struct Case {
        int anchor;
        double x, y, left, top;
    };
    const Case cases[] = {
        {0, 10, 10, 10, 10}, {8, 10, 10, 890, 470}, {4, 0, 0, 450, 240}, {4, 20, 0, 470, 240},
        {2, 5, 7, 895, 7},   {6, 5, 7, 5, 473},     {1, -5, 0, 445, 0},
    };
    for (const auto& c : cases) {
        const QPointF p = overlay_box_place(c.anchor, c.x, c.y, 1000, 500, 100, 20);
        EXPECT_DOUBLE_EQ(p.x(), c.left) << c.anchor;
        EXPECT_DOUBLE_EQ(p.y(), c.top) << c.anchor;
    }
    // The largest offset draws the box off the stage; nothing wraps.
    const QPointF far = overlay_box_place(8, 2147483647.0, 2147483647.0, 1000, 500, 100, 20);
    // The sum stays in doubles: 1000 - 100 - 2147483647 = -2147482747.
    EXPECT_LT(far.x(), -2e9);
    EXPECT_LT(far.y(), -2e9);
}

// The size is limited first, then the box is placed by its anchor, then moved in. A box 400 wide
// at anchor 8 becomes 300, would start at 300 - 300 - 10 = -10, and moves to 0. An offset of 250
// with a width of 100 would end at 350, so the box starts at 200.
TEST(OverlayRules, ABoxOnTheStageIsNoLargerThanItAndMovesInToItsEdges) {
    // A 300 × 200 stage.
    struct Case {
        int anchor;
        double x, y, w, h;
        QRectF box;
    };
    const Case cases[] = {
        {8, 10, 10, 100, 20, {190, 170, 100, 20}},   // fits: where its anchor puts it
        {8, 10, 10, 400, 20, {0, 170, 300, 20}},     // wider than the stage
        {2, 10, 10, 400, 40, {0, 10, 300, 40}},      // and at the top
        {4, 0, 0, 400, 20, {0, 90, 300, 20}},        // centred
        {0, 10, 10, 400, 20, {0, 10, 300, 20}},      // from the left edge too
        {0, -40, -5, 100, 20, {0, 0, 100, 20}},      // offsets out of the stage
        {5, 2000, 0, 100, 20, {0, 90, 100, 20}},     // an offset past the far side
        {0, 250, 190, 100, 20, {200, 180, 100, 20}}, // partly beyond the right and bottom
        {6, 10, 10, 100, 500, {10, 0, 100, 200}},    // taller than the stage
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlay_box_on_stage(c.anchor, c.x, c.y, 300, 200, c.w, c.h), c.box)
            << c.anchor << " " << c.x << " " << c.w;
    // A stage not laid out yet, and numbers that aren't: a box at its origin.
    EXPECT_EQ(overlay_box_on_stage(8, 10, 10, 0, 0, 100, 20), QRectF(0, 0, 0, 0));
    // The axes are handled apart: the negative width counts as 0, while the height of 200 still
    // puts the top at 200 - 20 - 10 = 170.
    EXPECT_EQ(overlay_box_on_stage(8, 10, 10, -5, 200, 100, 20), QRectF(0, 170, 0, 20));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN fails every comparison, so a plain limit between two edges could let it through to the
    // box. Here both offsets and the width are NaN; only the height is a number.
    const QRectF odd = overlay_box_on_stage(1, nan, nan, 300, 200, nan, 20);
    EXPECT_EQ(odd.topLeft(), QPointF(0, 0));
    EXPECT_EQ(odd.width(), 0);
}

// Leading "#" signs are dropped, however many, and then three pairs are read. "#12" has only the
// first pair, so the others become FF. A sign isn't a hex digit, so "+1" is a bad pair as well. Of
// eight digits the first two are ignored: "80102030" gives 102030 and stays opaque.
TEST(OverlayRules, AColourTextReadsEachBadPairAsFF) {
    struct Case {
        const char* text;
        QRgb rgb;
    };
    const Case cases[] = {
        {"#12", 0x12FFFF},     {"#1A2B3C", 0x1A2B3C},  {"##ff0000", 0xFF0000}, {"", 0xFFFFFF},
        {"#zz00+1", 0xFF00FF}, {"80102030", 0x102030}, {"#-1-2-3", 0xFFFFFF},
    };
    for (const auto& c : cases) {
        const QColor colour = overlay_colour(QString::fromUtf8(c.text));
        // rgb() carries the alpha in its top byte. The mask takes it off, so the table can hold
        // plain RRGGBB values and alpha has a check of its own.
        EXPECT_EQ(colour.rgb() & 0xFFFFFF, c.rgb) << c.text;
        EXPECT_EQ(colour.alpha(), 255) << c.text;
    }
}

// An index below 0 or past the end falls back to the slot's first preset, so a pick never yields
// an empty text. The None slot gives a colour too.
TEST(OverlayRules, APickSendsItsSlotsPresetAndTheFirstOutOfRange) {
    struct Case {
        ColourSlot slot;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {ColourSlot::Text, 2, "#FFD166"},       {ColourSlot::Text, 5, "#FFFFFF"},
        {ColourSlot::Background, 7, "#000000"}, {ColourSlot::Background, 3, "#3A2A1A"},
        {ColourSlot::Warning, 2, "#FFD60A"},    {ColourSlot::Warning, -1, "#FF3B30"},
        {ColourSlot::None, 1, "#FF9F0A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlay_s(overlay_swatch_text(c.slot, c.index)), c.text)
            << static_cast<int>(c.slot) << " " << c.index;
    // The cases above lean on these sizes: index 5 is the first one past the five text colours,
    // and 7 lies beyond the four backgrounds.
    EXPECT_EQ(overlay_swatch_texts(ColourSlot::Text).size(), 5u);
    EXPECT_EQ(overlay_swatch_texts(ColourSlot::Background).size(), 4u);
    EXPECT_EQ(overlay_swatch_texts(ColourSlot::Warning).size(), 3u);
}

// Unsaved changes hide the counts, and three zeros give no text at all. Otherwise all three kinds
// are named, zeros included, each with its own singular at exactly 1: "1 server, 0 groups".
TEST(OverlayRules, TheFooterSaysUnsavedFirstThenCountsEveryKind) {
    struct Case {
        bool unsaved;
        int s, g, p;
        const char* text;
    };
    const Case cases[] = {
        {true, 3, 1, 1, "Unsaved changes"},
        {false, 0, 0, 0, ""},
        {false, 1, 0, 0, "1 server, 0 groups and 0 offline profiles have their own text"},
        {false, 2, 1, 3, "2 servers, 1 group and 3 offline profiles have their own text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlay_s(overlay_footer_text(c.unsaved, c.s, c.g, c.p)), c.text);
}

TEST(OverlayRules, ThePageWords) {
    EXPECT_EQ(overlay_s(overlay_back_word(OverlayReturn::Servers)), "Servers");
    EXPECT_EQ(overlay_s(overlay_back_hint(OverlayReturn::Servers)), "Back to Servers (Esc)");
    EXPECT_EQ(overlay_s(overlay_back_word(OverlayReturn::Offline)), "Offline");
    // The value is cast from a bare number to show that the hint falls back to Settings instead of
    // coming out empty.
    EXPECT_EQ(overlay_s(overlay_back_hint(static_cast<OverlayReturn>(9))),
              "Back to Settings (Esc)");
    // With unknown names the line lists them; the call below, with an empty list, gets the general
    // hint about braces.
    EXPECT_EQ(overlay_s(overlay_hint_line(QStringLiteral("foo, bar"))), "Unknown field: foo, bar");
    EXPECT_EQ(overlay_s(overlay_hint_line({})),
              "Braces hide a part when its value is missing: no reboot schedule, no \"reboot "
              "in\".");
    // The index counts from 0 and the label from 1, so 3 reads "Overlay 4".
    EXPECT_EQ(overlay_s(overlay_reads_label(3)), "Overlay 4 reads");
    EXPECT_EQ(overlay_s(overlay_px_text(15)), "15 px");
    EXPECT_EQ(overlay_s(overlay_minutes_text(10)), "10 min");
    EXPECT_EQ(overlay_s(overlay_percent_text(0)), "0%");
    // Everywhere ignores the name it is given. The server's name below starts with "{}" to show
    // that braces in a name are kept as text and not taken for a placeholder.
    EXPECT_EQ(overlay_s(overlay_target_label(OverlayTarget::Everywhere, QStringLiteral("x"))),
              "Everywhere");
    EXPECT_EQ(overlay_s(overlay_target_label(OverlayTarget::Server, QStringLiteral("{}Alpha"))),
              "{}Alpha (a server)");
}

TEST(OverlayRules, TheCatalogueHasElevenFieldsEndingWithTheModUpdate) {
    const auto rows = overlay_field_catalogue();
    // ASSERT, not EXPECT: front(), back() and rows[1] below would be undefined on an empty or
    // shorter list, so the test has to stop here.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.front().token, "{time}");
    EXPECT_EQ(rows.front().label, "In-game time");
    EXPECT_EQ(rows[1].example, "day");
    EXPECT_EQ(rows.back().token, "{modupdate}");
    EXPECT_EQ(rows.back().example, "shows the part only then");
    for (const auto& row : rows) {
        // Each token has to equal its own lower-case form.
        EXPECT_EQ(QString::fromStdString(row.token).toLower().toStdString(), row.token);
        // {nextphase} is kept out of this list; a new row for it would fail here.
        EXPECT_NE(row.token, "{nextphase}");
    }
}

// Esc looks at the field list first, then at an open menu, and only then goes back. In the first
// row both are open and only the fields close; the menu is left for the next press. Saving works
// whatever is open.
TEST(OverlayRules, EscClosesOneThingAPressAndControlSSavesWithAnyOtherModifier) {
    struct Case {
        int key;
        // A set of Qt modifier bits. Ctrl+S has to test the Control bit alone: comparing the whole
        // value would lose Ctrl+Shift+S and Ctrl+Alt+S.
        int modifiers;
        bool fields;
        OverlayMenu menu;
        OverlayKey action;
    };
    const Case cases[] = {
        {Qt::Key_Escape, 0, true, OverlayMenu::Targets, OverlayKey::CloseFields},
        {Qt::Key_Escape, 0, false, OverlayMenu::Targets, OverlayKey::CloseMenu},
        {Qt::Key_Escape, Qt::ShiftModifier, false, OverlayMenu::None, OverlayKey::GoBack},
        {Qt::Key_S, Qt::ControlModifier, false, OverlayMenu::PreviewSources, OverlayKey::Save},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, false, OverlayMenu::None,
         OverlayKey::Save},
        {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, true, OverlayMenu::None,
         OverlayKey::Save},
        {Qt::Key_S, 0, false, OverlayMenu::None, OverlayKey::Unhandled},
        {Qt::Key_A, Qt::ControlModifier, false, OverlayMenu::None, OverlayKey::Unhandled},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlay_key_action(c.key, c.modifiers, c.fields, c.menu), c.action)
            << c.key << " " << c.modifiers;
}

// The two boxes aren't symmetric. A click on the For box while the preview list is open only
// closes that list, and a second click opens the targets. A click on the preview box while the
// targets are open changes straight to its own list.
TEST(OverlayRules, TheForBoxTogglesAndThePreviewBoxReplacesTheOtherList) {
    using M = OverlayMenu;
    struct Case {
        M open, which, after;
    };
    const Case cases[] = {
        {M::None, M::Targets, M::Targets},
        {M::Targets, M::Targets, M::None},
        {M::PreviewSources, M::Targets, M::None},
        {M::None, M::PreviewSources, M::PreviewSources},
        {M::Targets, M::PreviewSources, M::PreviewSources},
        {M::PreviewSources, M::PreviewSources, M::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlay_menu_after_click(c.open, c.which), c.after);
}

// Offsets count UTF-8 bytes, the result counts QString's UTF-16 units. "é" is two bytes and one
// unit, so offset 1 falls inside it and moves on to index 1. The emoji is four bytes and two
// units, so offset 1 gives 2; index 1 would split its surrogate pair. Offsets outside the text
// stop at its ends.
TEST(TextOffsets, AByteOffsetMovesForwardToTheNextCharacter) {
    struct Case {
        const char* text;
        long long offset;
        int index;
    };
    // The literals with "é" are in two pieces because a hex escape takes every hex digit that
    // follows, and "a" is one. The "x" after the emoji isn't, so that literal can stay whole.
    const Case cases[] = {
        {"abc", 2, 2},
        {"abc", 100, 3},
        {"abc", -5, 0},
        {"abc", 1, 1},
        {"\xC3\xA9"
         "a",
         1, 1},
        {"\xC3\xA9"
         "a",
         3, 2},
        {"\xF0\x9F\x98\x80x", 1, 2},
        {"\xF0\x9F\x98\x80x", 4, 2},
        {"", 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_index_at_byte(QString::fromUtf8(c.text), c.offset), c.index)
            << c.text << " " << c.offset;
}

TEST(TextLayouts, ALongLineIsCutWhereItIsStillWiderThanItsRoom) {
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(13);
    // Measures with the same font that text_within is given; with another one the width check
    // below would prove nothing.
    const QFontMetricsF metrics(font);
    const double room = 120;
    // 27 characters repeated 20 times, 540 in all, so the cut has to come out under 270.
    const QString long_line = QStringLiteral("Chernarus 1PP · 41 of 60 · ").repeated(20);

    // Short texts, and any text without room, stay whole.
    for (const QString& whole : {QStringLiteral("12:00 day"), QString(), long_line.left(20)})
        EXPECT_EQ(text_within(whole, font, room), whole) << whole.toStdString();
    EXPECT_EQ(text_within(long_line, font, 0), long_line);
    EXPECT_EQ(text_within(long_line, font, -5), long_line);

    // A long line keeps its start and is still wider than the room, so an
    // item elides it as it would the whole line; and far shorter.
    const QString cut = text_within(long_line, font, room);
    EXPECT_TRUE(long_line.startsWith(cut));
    EXPECT_GT(metrics.horizontalAdvance(cut), room);
    EXPECT_LT(cut.size(), long_line.size() / 2);

    // Each line on its own: short ones stay, every line stays.
    const QString lines =
        QStringLiteral("reboot in 2 h\n") + long_line + QStringLiteral("\n35 ms\n");
    const QString cut_lines = text_within(lines, font, room);
    const QStringList parts = cut_lines.split(QLatin1Char('\n'));
    // Three line breaks give four parts, the last one empty because the text ends with a break.
    // The test stops here if the count is wrong, as the parts are then read by index.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("reboot in 2 h"));
    // The same cut as for the line on its own, so the lines around it have no say in where it
    // ends.
    EXPECT_EQ(parts[1], cut);
    EXPECT_EQ(parts[2], QStringLiteral("35 ms"));
    EXPECT_EQ(parts[3], QString());

    // Never inside a character: a letter keeps its accent, an emoji both
    // halves.
    const QString accents = QStringLiteral("e\u0301").repeated(400);
    const QString accents_cut = text_within(accents, font, room);
    // Without a cut, the check of the last character would pass and prove nothing, since the whole
    // text ends with an accent too.
    ASSERT_LT(accents_cut.size(), accents.size());
    EXPECT_EQ(accents_cut.back(), QChar(0x0301));
    const QString emoji = QStringLiteral("\U0001F600").repeated(400);
    const QString emoji_cut = text_within(emoji, font, room);
    ASSERT_LT(emoji_cut.size(), emoji.size());
    // An emoji is stored as a high and then a low surrogate, so a low one at the end means that
    // the last character has both halves.
    EXPECT_TRUE(emoji_cut.back().isLowSurrogate());

    // Marks take no room: a line of them is never cut for its length.
    const QString marks = QStringLiteral("a") + QString(600, QChar(0x0301)) + QStringLiteral("b");
    // 602 units but only about two letters wide. A limit on the number of characters alone would
    // lose the "b" at the end.
    EXPECT_EQ(text_within(marks, font, room), marks);
}

// The setting belongs to each paragraph's layout and not to the document, so the test walks the
// blocks one by one, before and after more text is added.
TEST(TextLayouts, ADocumentKeepsEachParagraphsGlyphsOnceLaidOut) {
    QTextDocument document(QStringLiteral("first\nsecond"));
    keep_shaped_glyphs(&document);
    keep_shaped_glyphs(&document); // once is enough; again changes nothing
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        EXPECT_TRUE(b.layout()->cacheEnabled()) << b.text().toStdString();
    // Paragraphs typed later keep theirs too.
    QTextCursor at_end(&document);
    // A new cursor stands at the start of the document; without this move the text would go in
    // before "first".
    at_end.movePosition(QTextCursor::End);
    at_end.insertText(QStringLiteral("\nthird\nfourth"));
    int blocks = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next(), ++blocks)
        EXPECT_TRUE(b.layout()->cacheEnabled()) << b.text().toStdString();
    // Two paragraphs at first and one more for each of the two inserted breaks. The count shows
    // that the loop above did reach the new ones.
    EXPECT_EQ(blocks, 4);
}

} // namespace
