// The launch summary, its finding rows, the mod state list and the skip
// panel in a real window: what each shows for the bridge's values, and what
// each button and key answers.

#include "qml_support.hpp"

#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/src/ui_module.hpp"

#include <QQuickItem>
#include <QSet>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

#include <algorithm>

// Texts read as text when a comparison fails.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using tarnik::ui::Finding;
using tarnik::ui::FindingView;
using tarnik::ui::ModItemView;
using tarnik::ui::ServerPanelsBridge;

// The panels' answers, written down as "choice password remember".
struct Answers final : tarnik::ui::ServerPanelsActions {
    // Filled by summary_choice() and open_finding_link() in the order of the calls; the empty
    // overrides leave no entry. Tests compare the whole log, so an extra answer fails as surely as
    // a missing one.
    std::vector<std::string> log;
    void close_server_panel() override {}
    void look_up_address(const QString&) override {}
    void pick_found_server(int) override {}
    void look_up_again() override {}
    void show_saved_server() override {}
    void import_text(const QString&) override {}
    void choose_server_import_file() override {}
    void share_answer(bool) override {}
    void confirm_remove() override {}
    void summary_choice(tarnik::ui::SummaryAnswer choice, const QString& password,
                        bool remember) override {
        // Choice 1 with the password "pw" and remember off gives "1 pw 0"; without a password two
        // spaces stay, as in "0  0". The arg() calls run one after another, so a test's password
        // must not contain a marker such as %3.
        log.push_back(QStringLiteral("%1 %2 %3")
                          .arg(static_cast<int>(choice))
                          .arg(password)
                          .arg(remember)
                          .toStdString());
    }
    // The index is the row's place among the posted findings: the action of the second row logs
    // "link 1".
    void open_finding_link(int index) override { log.push_back("link " + std::to_string(index)); }
};

// Items by name through the visual tree as well: a Repeater's rows have no
// object parent that findChild would follow.
void collect(QQuickItem* item, const QString& name, QSet<QQuickItem*>& seen,
             QList<QQuickItem*>& out) {
    // An item can be both a visual child and an object child of the same parent. The set keeps it
    // from being listed twice, which would upset the tests that count items.
    if (!item || seen.contains(item))
        return;
    seen.insert(item);
    if (item->objectName() == name)
        out << item;
    for (QQuickItem* c : item->childItems())
        collect(c, name, seen, out);
    // Reaches items that have an object parent but don't stand among the visual children.
    for (QQuickItem* c : item->findChildren<QQuickItem*>(Qt::FindDirectChildrenOnly))
        collect(c, name, seen, out);
}
// Hidden items are listed too; a caller that wants the visible ones has to ask isVisible() itself.
QList<QQuickItem*> children_named(QQuickWindow* window, const char* name) {
    QList<QQuickItem*> out;
    QSet<QQuickItem*> seen;
    collect(window->contentItem(), QString::fromLatin1(name), seen, out);
    return out;
}
// The parts named so of the mod lines (RowLine, no item), in the lines'
// order.
QList<QObject*> line_parts(QQuickWindow* window, const char* name) {
    auto lines = children_named(window, "mod_state_line");
    // The order in the tree needn't be the order of the lines, so the `index` property decides.
    std::sort(lines.begin(), lines.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->property("index").toInt() < b->property("index").toInt();
    });
    QList<QObject*> out;
    // A RowLine is no QQuickItem, so collect() can't find it and findChild() has to. A line
    // without such a part is left out, which is why the tests check the size before they rely on
    // positions in the list.
    for (QQuickItem* line : lines)
        if (QObject* part = line->findChild<QObject*>(QString::fromLatin1(name)))
            out << part;
    return out;
}
// Minus one for a missing object, so that it can't pass for a real width or position of 0.
double number(QObject* o, const char* p) {
    return o ? o->property(p).toDouble() : -1;
}
// The first shown item of that name, else the first of that name.
QQuickItem* find_item(QQuickWindow* window, const char* name) {
    // Visible items win because the same name may occur several times, as with the action button
    // of several finding rows. The fallback to a hidden one lets a test tell "made but hidden"
    // from "not made", which gives null.
    const auto all = children_named(window, name);
    for (QQuickItem* i : all)
        if (i->isVisible())
            return i;
    return all.isEmpty() ? nullptr : all.front();
}
// Records a failure but doesn't stop the test, and still returns null. prop() and click() cope
// with that; a direct call on the result doesn't.
QQuickItem* child(QQuickWindow* window, const char* name) {
    auto* found = find_item(window, name);
    if (!found)
        ADD_FAILURE() << "no item named " << name;
    return found;
}
// False both for a hidden item and for one that was never made, and without a failure, so it suits
// checks that something is absent.
bool shown(QQuickWindow* window, const char* name) {
    auto* i = find_item(window, name);
    return i && i->isVisible();
}
QString prop(QObject* o, const char* p) {
    return o ? o->property(p).toString() : QString();
}

// Kind and severity are plain ints so that the tests can also post numbers the panel doesn't know,
// such as kind 99. `items` stays empty unless a test fills it.
FindingView row(int kind, int severity, int number = 0, std::string subject = {},
                std::string detail = {}) {
    FindingView f;
    f.kind = kind;
    f.severity = severity;
    f.number = number;
    f.subject = std::move(subject);
    f.detail = std::move(detail);
    return f;
}
ModItemView line(std::string name, std::string size, int state) {
    ModItemView l;
    l.name = std::move(name);
    l.size_text = std::move(size);
    l.state = state;
    return l;
}

// GoogleTest makes a new fixture object for each test, so each starts with its own engine and an
// empty log. The windows are locals of the test bodies and so are gone before the engine they were
// made from.
class LaunchPanels : public ::testing::Test {
protected:
    // The panels' counted words ("Launch without 1 mod?") come from the
    // English catalogue; each test installs it rather than finding it left
    // by another test of this program.
    void SetUp() override { tarnik::ui::install_translations(QLocale(QLocale::English)); }

    std::unique_ptr<QQmlEngine> engine = make_engine();
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();

    ServerPanelsBridge* panels(const TestWindow& w) {
        auto* p = qobject_cast<ServerPanelsBridge*>(w.global("ServerPanelsBridge"));
        EXPECT_TRUE(p);
        return p;
    }
    // Posted values reach the layout in the polish pass, so this runs between a post and a check
    // of positions or pixels. A failed ASSERT leaves this helper, not the test that called it.
    void settle(const TestWindow& w) {
        ASSERT_TRUE(w.window());
        EXPECT_TRUE(QQuickTest::qWaitForPolish(w.window()));
    }
    void key(const TestWindow& w, Qt::Key k) { QTest::keyClick(w.window(), k); }
    void click(const TestWindow& w, QQuickItem* target) {
        ASSERT_TRUE(target);
        // The middle of the item in scene coordinates, worked out at the moment of the click. An
        // item that hasn't been placed yet would be clicked where it no longer stands afterwards,
        // so settle() comes first.
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }
};

// The page around the panel writes down the keys the panel doesn't accept, since an unaccepted key
// event moves on to the parent item. A key the panel takes leaves no trace in `keys`.
const char* summary_window = R"(
    Item {
        id: page
        objectName: "page"
        anchors.fill: parent
        property string keys: ""
        Keys.onPressed: event => page.keys += event.key + ";"
        SummaryPanel { anchors.fill: parent }
    })";

// A blocker outranks the primary mode. The last case has mode 3, which in the "fix and launch"
// case shows both the primary button and the one to launch without mods; blocked, it shows
// neither.
TEST_F(LaunchPanels, SummaryFooterFollowsTheBlockerAndThePrimaryMode) {
    struct Case {
        const char* what;
        std::vector<FindingView> rows;
        // `blocker` is an index into `rows`, or -1 when nothing blocks. `mode` is cast to
        // SummaryVerdict unchecked, so that 5 can stand for a value without a case of its own,
        // which must read as a plain "Launch".
        int blocker, mode;
        bool blocked, without;
        QString primary, icon;
    };
    const Case cases[] = {
        {"launch", {row(13, 1)}, -1, 0, false, false, "Launch", "play-o"},
        {"launch anyway", {row(13, 1)}, -1, 1, false, false, "Launch anyway", ""},
        {"join the queue", {row(12, 1)}, -1, 2, false, false, "Join the queue", "play-o"},
        {"fix and launch", {row(6, 2, 1)}, -1, 3, false, true, "Fix and launch", ""},
        {"any other mode", {row(13, 1)}, -1, 5, false, false, "Launch", "play-o"},
        {"blocked", {row(13, 1), row(2, 0)}, 1, 3, true, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindow w(*engine, QString::fromLatin1(summary_window), 1280, 800);
        auto* p = panels(w);
        p->set_actions(answers);
        p->post_findings(c.rows);
        p->post_summary_count(c.blocker);
        p->post_summary_action(static_cast<tarnik::ui::SummaryVerdict>(c.mode));
        // The footer needs the blocking finding as well as its index: the note expected below is
        // built from the words for rows[1], of kind 2. Without a blocker there is no row to index.
        if (c.blocker >= 0)
            p->post_summary_blocker_finding(Finding(c.rows[c.blocker]));
        settle(w);
        EXPECT_TRUE(shown(w.window(), "summary_cancel"));
        EXPECT_EQ(shown(w.window(), "summary_blocked"), c.blocked);
        EXPECT_EQ(shown(w.window(), "summary_without"), c.without);
        EXPECT_EQ(shown(w.window(), "summary_primary"), !c.blocked);
        if (c.blocked) {
            // "stopped: " followed by the title of the blocking finding.
            EXPECT_EQ(prop(child(w.window(), "summary_blocked"), "disabled_note"),
                      "stopped: A DayZ update is running in Steam");
        } else {
            EXPECT_EQ(prop(child(w.window(), "summary_primary"), "text"), c.primary);
            EXPECT_EQ(prop(child(w.window(), "summary_primary"), "icon"), c.icon);
        }
    }
}

TEST_F(LaunchPanels, SummaryKeysAndButtonsAnswer) {
    TestWindow w(*engine, QString::fromLatin1(summary_window), 1280, 800);
    auto* p = panels(w);
    p->set_actions(answers);
    // The password row stands first and the row with a Steam action second, so the click on that
    // action must log index 1.
    p->post_findings({row(14, 2, 0), row(9, 1, 0, "Badlands")});
    p->post_summary_count(-1);
    p->post_summary_action(tarnik::ui::SummaryVerdict::LaunchAnyway);
    p->set_summary_password(QStringLiteral("pw"));
    settle(w);

    // Up and Down are taken by the panel but answer nothing, so they add no entry to the log.
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Return);
    click(w, child(w.window(), "finding_steam_action"));
    key(w, Qt::Key_Escape);
    // Return sends choice 1 with the password. Escape sends choice 0 and leaves the password out,
    // though "pw" is still set.
    EXPECT_EQ(answers->log, (std::vector<std::string>{"1 pw 0", "link 1", "0  0"}));
    key(w, Qt::Key_A);
    // `keys` has been gathering since the window was made. That it holds A alone shows that Up,
    // Down, Return and Escape never got through to the page.
    EXPECT_EQ(w.find("page")->property("keys").toString(), QString::number(Qt::Key_A) + ";")
        << "only the panel's four keys are taken";

    // Blocked: Return does nothing, and a row offers no Fix mods.
    answers->log.clear();
    // The blocker is the second row, yet it takes the fix button from the first: kind 6 offers it
    // again once the blocker index goes back to -1.
    p->post_findings({row(6, 2, 1), row(2, 0)});
    p->post_summary_count(1);
    settle(w);
    key(w, Qt::Key_Return);
    EXPECT_TRUE(answers->log.empty());
    EXPECT_FALSE(shown(w.window(), "finding_fix_mods"));
    p->post_summary_count(-1);
    p->post_summary_action(tarnik::ui::SummaryVerdict::Launch);
    settle(w);
    EXPECT_TRUE(shown(w.window(), "finding_fix_mods"));
    click(w, child(w.window(), "finding_fix_mods"));
    // The row's fix button gives the same choice 1 as the primary button, here with an empty
    // password.
    EXPECT_EQ(answers->log, (std::vector<std::string>{"1  0"}));
}

// One row on its own, bound to the blocker finding, so a single post changes what it shows.
// `fix_offered` is always true here, which leaves the finding's kind to decide whether the button
// appears.
const char* row_window = R"(
    FindingRow {
        objectName: "row"
        width: 600
        finding: ServerPanelsBridge.summary_blocker_finding
        items: ServerPanelsBridge.skip_mods
        fix_offered: true
    })";

// For kind 1 the subject and the number work apart: without a subject the title says "A DLC", and
// without a number there is no store button. Kind 99 shows the fallback, a warning icon with an
// empty title.
TEST_F(LaunchPanels, EachKindShowsItsIconWordsAndFix) {
    struct Case {
        FindingView finding;
        QString icon, title;
        bool sentence;
        QString action, action_icon;
        bool fix, password;
    };
    const Case cases[] = {
        {row(1, 0, 1830000, "Livonia"), "lock", "Livonia isn't owned", true, "Store page", "store",
         false, false},
        {row(1, 0, 0), "lock", "A DLC isn't owned", true, "", "", false, false},
        {row(3, 1), "version", "A DayZ update is waiting in Steam", true, "Update in Steam", "",
         false, false},
        {row(6, 2, 2, {}, "2.5 MB"), "mods", "2 mods to download · 2.5 MB", true, "", "", true,
         false},
        {row(7, 1, 1), "mods", "1 mod isn't ready", true, "", "", false, false},
        {row(9, 1, 0, "Badlands"), "upd", "Badlands is owned but not installed", true,
         "Install in Steam", "", false, false},
        {row(12, 1, 60), "full", "Full: 60 of 0", true, "", "", false, false},
        {row(14, 2), "key", "This server needs a password", false, "", "", false, true},
        {row(15, 3, 1), "maint", "Clearing DayZ's caches after the last failed start", true, "", "",
         false, false},
        {row(99, 0), "warn", "", false, "", "", false, false},
    };
    // One window serves all cases, so a finding must also clear what the one before it showed:
    // kind 7 has to hide the fix button of kind 6, and kind 15 the password field of kind 14.
    TestWindow w(*engine, QString::fromLatin1(row_window), 640, 400);
    auto* p = panels(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finding.kind);
        p->post_summary_blocker_finding(Finding(c.finding));
        settle(w);
        EXPECT_EQ(prop(child(w.window(), "finding_icon"), "name"), c.icon);
        EXPECT_EQ(prop(child(w.window(), "finding_title"), "text"), c.title);
        EXPECT_EQ(shown(w.window(), "finding_sentence"), c.sentence);
        // An empty `action` in the table means that the button must not be shown.
        EXPECT_EQ(shown(w.window(), "finding_steam_action"), !c.action.isEmpty());
        if (!c.action.isEmpty()) {
            EXPECT_EQ(prop(child(w.window(), "finding_steam_action"), "text"), c.action);
            EXPECT_EQ(prop(child(w.window(), "finding_steam_action"), "icon"), c.action_icon);
        }
        EXPECT_EQ(shown(w.window(), "finding_fix_mods"), c.fix);
        // Asks whether the field exists, not whether it is visible: find_item() would return a
        // hidden one too, so the other kinds must not make it at all.
        EXPECT_EQ(find_item(w.window(), "finding_password_field") != nullptr, c.password);
    }
}

// Severity 0 colours icon and title alike; 1 and the higher ones here colour the icon and leave
// the title in the theme's text colour. The kind stays 13 throughout, so nothing but severity and
// theme can change the result.
TEST_F(LaunchPanels, SeverityChoosesTheColoursInBothThemes) {
    TestWindow w(*engine, QString::fromLatin1(row_window), 640, 400);
    auto* p = panels(w);
    QObject* theme = w.global("WindowTheme");
    struct Case {
        bool light;
        int severity;
        QString icon, title;
    };
    const Case cases[] = {
        {true, 0, "#bc2f3e", "#bc2f3e"}, {false, 0, "#ff7b72", "#ff7b72"},
        {true, 1, "#8f5a00", "#000000"}, {false, 1, "#f2c55c", "#dfe1e5"},
        {true, 3, "#5a5d6b", "#000000"}, {false, 7, "#9da0a8", "#dfe1e5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.severity);
        theme->setProperty("light", c.light);
        p->post_summary_blocker_finding(Finding(row(13, c.severity)));
        settle(w);
        EXPECT_EQ(child(w.window(), "finding_icon")->property("color").value<QColor>().name(),
                  c.icon);
        EXPECT_EQ(child(w.window(), "finding_title")->property("color").value<QColor>().name(),
                  c.title);
    }
    // The last case left the theme dark. Severity 2 is checked apart because its colour is the
    // theme's accent, read from the theme rather than written down here.
    theme->setProperty("light", true);
    p->post_summary_blocker_finding(Finding(row(14, 2)));
    settle(w);
    EXPECT_EQ(child(w.window(), "finding_icon")->property("color").value<QColor>(),
              theme->property("accent").value<QColor>());
}

// The number picks what stands beside the field: 0 the box to remember the password, 1 the note, 2
// neither.
TEST_F(LaunchPanels, ThePasswordPartByItsNumber) {
    TestWindow w(*engine, QString::fromLatin1(row_window), 640, 400);
    auto* p = panels(w);
    struct Case {
        int number;
        bool remember, note;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        SCOPED_TRACE(c.number);
        p->post_summary_blocker_finding(Finding(row(14, 2, c.number)));
        settle(w);
        EXPECT_EQ(shown(w.window(), "finding_remember"), c.remember);
        EXPECT_EQ(shown(w.window(), "finding_asked_note"), c.note);
    }

    // The row still has number 2 from the loop, which is enough here, as the field and its Show
    // button don't depend on the number.
    p->set_summary_password(QStringLiteral("secret"));
    settle(w);
    QQuickItem* field = child(w.window(), "finding_password_field");
    QQuickItem* show = child(w.window(), "finding_password_show");
    EXPECT_EQ(prop(field, "text"), "secret");
    EXPECT_TRUE(field->property("password").toBool());
    EXPECT_EQ(prop(show, "text"), "Show");
    // The button flips the bridge's flag, and the field's masking and the button's own word follow
    // it.
    click(w, show);
    EXPECT_TRUE(p->summary_password_shown());
    EXPECT_FALSE(field->property("password").toBool());
    EXPECT_EQ(prop(show, "text"), "Hide");
    click(w, show);
    EXPECT_FALSE(p->summary_password_shown());

    // Typed text reaches the bridge, and clearing it there empties the field.
    click(w, field);
    // The click puts the cursor somewhere within the text. End moves it behind the last letter, so
    // that x makes "secretx" and doesn't land in the middle.
    QTest::keyClick(w.window(), Qt::Key_End);
    QTest::keyClick(w.window(), Qt::Key_X);
    EXPECT_EQ(p->summary_password(), "secretx");
    p->set_summary_password({});
    EXPECT_EQ(prop(field, "text"), "");

    // Back to number 0, since the loop ended on 2, where there is no box to click.
    p->post_summary_blocker_finding(Finding(row(14, 2, 0)));
    settle(w);
    click(w, child(w.window(), "finding_remember"));
    EXPECT_TRUE(p->remember_choice());
}

TEST_F(LaunchPanels, ModStateListLinesWordsAndSeparators) {
    TestWindow w(*engine, QString::fromLatin1(R"(
        ModStateList {
            objectName: "list"
            width: 400
            lines: ServerPanelsBridge.skip_mods
        })"),
                 420, 200);
    auto* p = panels(w);
    // The colours below are those of the light theme.
    w.global("WindowTheme")->setProperty("light", true);
    // State 0 reads "out of date" and 2 "doesn't match the server's"; 3 and the unknown -1 share
    // "not ready". Two sizes are empty, to show that the column keeps its width without a text.
    p->skip_mods().replace({line("CF", "2 MB", 0), line("A very long mod name that is cut", "", 2),
                            line("Trader", "1 kB", 3), line("X", "", -1)});
    settle(w);
    const auto words = line_parts(w.window(), "mod_state_word");
    ASSERT_EQ(words.size(), 4);
    QStringList texts;
    for (auto* word : words)
        texts << prop(word, "text");
    EXPECT_EQ(texts,
              (QStringList{"out of date", "doesn't match the server's", "not ready", "not ready"}));
    // A 1 px separator of the frame's colour between two lines, none above
    // the first or below the last (the frame's own edge is there), and each
    // line painted in the card's colour.
    const QImage shot = w.window()->grabWindow();
    const QColor frame("#EBECF0");
    const QColor card("#F7F8FA");
    QList<int> separators;
    // Starts at 2 and stops before 96 to leave out the frame's own edges at 0 and 96. With 24 px
    // to a line, the separators of four lines fall on 24, 48 and 72.
    for (int y = 2; y < 4 * 24; ++y)
        if (shot.pixelColor(200, y) == frame)
            separators << y;
    EXPECT_EQ(separators, (QList<int>{24, 48, 72}));
    // The first and last pixel rows of the list's inside, the middle of the first line, and the
    // rows on both sides of the separator at 24.
    for (int y : {1, 12, 23, 25, 95})
        EXPECT_EQ(shot.pixelColor(200, y), card) << y;
    EXPECT_EQ(shot.pixelColor(200, 0), frame);
    EXPECT_EQ(shot.pixelColor(200, 4 * 24), frame);
    // Just the mismatch of state 2 is drawn in red; the other words share one grey.
    for (auto* word : words) {
        const auto colour = word->property("color").value<QColor>().name();
        EXPECT_EQ(colour,
                  prop(word, "text") == "doesn't match the server's" ? "#bc2f3e" : "#494b57");
    }
    // An empty note keeps its 72 px; a long name doesn't push the columns.
    const auto notes = line_parts(w.window(), "mod_state_note");
    ASSERT_EQ(notes.size(), 4);
    for (auto* note : notes)
        EXPECT_EQ(number(note, "width"), 72);
    // The first line's note column stands for all lines, since the columns must align. The drawn
    // text must also fit its width, so the long name is really cut and doesn't run on under the
    // note.
    for (auto* name : line_parts(w.window(), "mod_state_name")) {
        EXPECT_LE(number(name, "x") + number(name, "width"), number(notes[0], "x"));
        EXPECT_LE(number(name, "content_width"), number(name, "width"))
            << prop(name, "text").toStdString();
    }
    // Four lines of 24 px and one more for the closing edge: 97.
    EXPECT_EQ(child(w.window(), "list")->height(), 4 * 24 + 1);
}

// A row drawn straight into the window shows the pixels its picture shows,
// its words where they stood and in their colours, and again after its
// words change.
TEST_F(LaunchPanels, ARowDrawnInPlaceShowsWhatItsPictureShows) {
    TestWindow w(*engine, QString::fromLatin1(R"(
        Item {
            width: 300; height: 60
            RowTexts {
                objectName: "in_place"
                width: 300; height: 23
                fillColor: "#F7F8FA"
                draws_in_place: true
                RowLine { objectName: "in_place_name"; x: 8; width: 120; pixel_size: 12
                          text: "A mod name long enough to be cut"; color: "#494b57" }
                RowLine { x: 150; width: 140; pixel_size: 12; monospace: true; align_end: true
                          text: "24 MB"; color: "#bc2f3e" }
            }
            RowTexts {
                objectName: "picture"
                y: 30; width: 300; height: 23
                fillColor: "#F7F8FA"
                RowLine { objectName: "picture_name"; x: 8; width: 120; pixel_size: 12
                          text: "A mod name long enough to be cut"; color: "#494b57" }
                RowLine { x: 150; width: 140; pixel_size: 12; monospace: true; align_end: true
                          text: "24 MB"; color: "#bc2f3e" }
            }
        })"),
                 300, 60);
    // The picture stands 30 px below the row drawn in place, so pixel x,y is compared with x,y +
    // 30 over the 23 px of the row's height.
    const auto same_rows = [&](const char* when) {
        settle(w);
        const QImage shot = w.window()->grabWindow();
        int inked = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 300; ++x) {
                // An ASSERT, so that the first difference ends the comparison; with 300 x 23 =
                // 6900 pixels, one shifted word would otherwise report hundreds of failures.
                ASSERT_EQ(shot.pixel(x, y), shot.pixel(x, y + 30))
                    << when << " at " << x << "," << y;
                // Two empty rows would be equal as well. Counting the pixels that differ from the
                // fill shows that there were words to compare.
                inked += shot.pixelColor(x, y) != QColor("#F7F8FA");
            }
        EXPECT_GT(inked, 100) << when << ": the words were drawn";
    };
    same_rows("first drawn");
    for (const char* row : {"in_place", "picture"}) {
        // The line is a RowLine and no item, so it is reached as an object child of its row.
        QObject* name =
            child(w.window(), row)->findChild<QObject*>(QString::fromLatin1(row) + "_name");
        ASSERT_TRUE(name) << row;
        name->setProperty("text", "Another");
    }
    same_rows("after a change");
}

// In a scroll area the list makes only the lines the area shows, each where
// it stands among all of them; a scroll makes those it brings into view.
TEST_F(LaunchPanels, ModStateListInAScrollAreaMakesTheLinesInView) {
    // An item 100 px high stands above the list, so that the list's place in the scroll area
    // differs from the scroll position itself. A list that ignored its own offset would make the
    // wrong lines.
    TestWindow w(*engine, QString::fromLatin1(R"(
        Flickable {
            id: area
            objectName: "area"
            width: 400; height: 200
            contentWidth: 400
            contentHeight: column.height
            clip: true
            Column {
                id: column
                width: 400
                Item { width: 400; height: 100 }
                ModStateList {
                    objectName: "list"
                    width: 400
                    lines: ServerPanelsBridge.skip_mods
                    view: area
                }
            }
        })"),
                 420, 220);
    auto* p = panels(w);
    std::vector<ModItemView> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back(line("@Mod " + std::to_string(i), "1 MB", 0));
    p->skip_mods().replace(std::move(lines));
    settle(w);
    QQuickItem* list = child(w.window(), "list");
    ASSERT_TRUE(list);
    // The height counts all 200 lines, made or not: 200 * 24 + 1 = 4801. The scroll range depends
    // on it.
    EXPECT_EQ(list->height(), 200 * 24 + 1);
    // Where line `index` stands in the list, or -1 when it wasn't made.
    const auto place_of = [&](int index) -> double {
        // A line that exists but is hidden counts as not made.
        for (QQuickItem* l : children_named(w.window(), "mod_state_line"))
            if (l->isVisible() && l->property("index").toInt() == index)
                return l->mapToItem(list, QPointF(0, 0)).y();
        return -1;
    };
    EXPECT_EQ(place_of(0), 1);
    EXPECT_EQ(place_of(3), 1 + 3 * 24);
    // The area is 200 px high, room for about nine lines, so 20 leaves a margin beyond the view
    // while still far from 200. Hidden lines are counted as well.
    EXPECT_LT(children_named(w.window(), "mod_state_line").size(), 20);
    EXPECT_EQ(place_of(199), -1);

    child(w.window(), "area")->setProperty("contentY", 100 + 150 * 24);
    settle(w);
    EXPECT_EQ(place_of(150), 1 + 150 * 24);
    EXPECT_EQ(place_of(155), 1 + 155 * 24);
    EXPECT_EQ(place_of(3), -1);
    EXPECT_LT(children_named(w.window(), "mod_state_line").size(), 20);
}

// Checks that the title follows the number of lines in the model, with the singular for exactly
// one, and then where each way out of the panel leads.
TEST_F(LaunchPanels, SkipPanelTitleKeysAndAnswers) {
    TestWindow w(*engine, QString::fromLatin1(R"(
        Item {
            id: page
            objectName: "page"
            anchors.fill: parent
            property string keys: ""
            Keys.onPressed: event => page.keys += event.key + ";"
            SkipPanel { anchors.fill: parent }
        })"),
                 1280, 800);
    auto* p = panels(w);
    p->set_actions(answers);
    p->post_panel_title(QStringLiteral("Chernarus Nights"));
    struct Case {
        std::vector<ModItemView> lines;
        QString title;
    };
    const Case cases[] = {{{}, "Launch without 0 mods?"},
                          {{line("CF", "", 1)}, "Launch without 1 mod?"},
                          {{line("CF", "", 1), line("X", "", 2)}, "Launch without 2 mods?"}};
    for (const auto& c : cases) {
        p->skip_mods().replace(c.lines);
        settle(w);
        EXPECT_EQ(prop(child(w.window(), "panel_title"), "text"), c.title);
    }
    EXPECT_EQ(prop(child(w.window(), "panel_subtitle"), "text"), "Chernarus Nights");

    // The same Escape answers 0 when the question was opened by itself and 3 when it came from the
    // summary; the close control follows the same flag.
    p->post_skip_from_summary(false);
    key(w, Qt::Key_Escape);
    p->post_skip_from_summary(true);
    key(w, Qt::Key_Escape);
    click(w, child(w.window(), "panel_close"));
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Down);
    click(w, child(w.window(), "skip_launch"));
    // The backdrop takes a click outside the card and does nothing.
    QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    key(w, Qt::Key_B);
    // In order: Escape on its own, Escape and the close control from the summary, then Return and
    // the launch button, which both answer 2. Up, Down and the click on the backdrop add nothing.
    EXPECT_EQ(answers->log, (std::vector<std::string>{"0  0", "3  0", "3  0", "2  0", "2  0"}));
    EXPECT_EQ(w.find("page")->property("keys").toString(), QString::number(Qt::Key_B) + ";");
}

// The cards leave 40 px of the window's width until they reach a limit of their own: at 480 both
// are 440 wide, at 1280 the summary stops at 640 and the skip card at 460.
TEST_F(LaunchPanels, CardWidthsAndATallBodyScrollsUnderAFixedHeaderAndFooter) {
    struct Case {
        int width;
        double summary, skip;
    };
    for (const Case& c : {Case{480, 440, 440}, Case{1280, 640, 460}}) {
        SCOPED_TRACE(c.width);
        TestWindow s(*engine, QString::fromLatin1(summary_window), c.width, 500);
        auto* p = panels(s);
        std::vector<ModItemView> many;
        // Sixty mods need far more height than the window has, so the card must stop at 500 - 40 =
        // 460 and let its body scroll.
        for (int i = 0; i < 60; ++i)
            many.push_back(line("Mod " + std::to_string(i), "1 MB", 1));
        FindingView mods = row(6, 2, 60);
        // The summary's mods travel inside their finding, unlike those of the skip panel, which
        // come from skip_mods().
        mods.items = many;
        p->post_findings({mods, row(13, 1)});
        p->post_summary_count(-1);
        settle(s);
        EXPECT_EQ(child(s.window(), "panel_card")->width(), c.summary);
        EXPECT_EQ(child(s.window(), "panel_card")->height(), 500 - 40);
        // The scroll bar shows that the body overflows; title and primary button must stay visible
        // all the same.
        EXPECT_TRUE(child(s.window(), "panel_vertical_bar")->isVisible());
        EXPECT_TRUE(shown(s.window(), "summary_primary"));
        EXPECT_TRUE(shown(s.window(), "panel_title"));

        TestWindow k(*engine, QString::fromLatin1("SkipPanel { anchors.fill: parent }"), c.width,
                     500);
        settle(k);
        EXPECT_EQ(child(k.window(), "panel_card")->width(), c.skip);
    }
}

} // namespace
