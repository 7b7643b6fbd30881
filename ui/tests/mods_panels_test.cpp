// The Mods panels in the real main window: the uninstall panel in each of
// its modes, the collection panel's link entry, refusals and preview, the
// load-order panel and the mod table they share. What they show comes from
// ModsBridge as the Mods service posts it; what they ask is read from the
// recorded callbacks.

#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/mods_bridge.hpp"
#include "ui/mods/panels/mods_panel_rules.hpp"
#include "ui/shell/shell.hpp"
#include "ui/src/ui_module.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tarnik::ui;

namespace {

// A panel row with just its name, kind and size. The other fields keep the record's defaults, and
// a case sets the ones its kind reads. The kind is stored as a plain number, hence the cast.
ModPanelRowView line_of(const char* name, ModsPanelLine line, const char* size = "") {
    ModPanelRowView r;
    r.name = name;
    r.size_text = size;
    r.line = static_cast<std::int32_t>(line);
    return r;
}

// Gives each test a fresh main window with recorded callbacks. Tests post contents through `mods`,
// open a panel with open(), read it by object name and take the calls from `calls`. The callbacks
// only record, so a panel stays up after Escape or a button until the test itself calls close().
class ModsPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The English catalogue gives the singular forms.
        install_translations(QLocale(QLocale::English));
        // The window is opened after the catalogue is installed, so its texts are made with the
        // singular forms in place.
        main = open_main_window();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with null
        // pointers.
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        mods = main->global<ModsBridge>();
    }

    // Opens the panel of `kind` as the Mods service does: the contents
    // first, the panel last.
    QQuickItem* open(ModsPanelKind kind, const char* layer) {
        mods->post_panel_kind(kind);
        // The kind's number is passed on as the open panel, so this helper relies on the numbers
        // of the two enums lining up. A change to either enum's values reaches each test that
        // opens a panel.
        mods->set_open_panel(static_cast<ModsPanel>(kind));
        settle();
        (void)w->grabWindow();
        // The grab before this is made for the rendering it forces, and its image is dropped. The
        // result can be null when the layer didn't load, so callers assert it before reading.
        return loaded_item(w, layer);
    }
    // A missing item is reported as a failure of its own. Without that, the empty text returned
    // for it would satisfy the cases that expect "".
    QString text_of(QQuickItem* panel, const char* name) {
        QQuickItem* item = find_quietly(panel, name);
        if (!item) {
            ADD_FAILURE() << "no " << name;
            return {};
        }
        return item->property("text").toString();
    }
    // A missing item and a hidden one both count as not shown. isVisible() also takes the parents
    // into account, so a section inside a hidden one reads as hidden.
    bool shown(QQuickItem* panel, const char* name) {
        QQuickItem* item = find_quietly(panel, name);
        return item && item->isVisible();
    }
    // The texts of a column's lines, top to bottom.
    static std::vector<std::string> lines_in(QQuickItem* column) {
        std::vector<std::string> out;
        // No column gives no lines, so the comparison with the expected bullets fails in the
        // ordinary way.
        if (!column)
            return out;
        // Hidden children are passed over, and so are those without a text property, as a Repeater
        // among the lines would be.
        for (QQuickItem* child : column->childItems())
            if (child->isVisible() && child->property("text").isValid())
                out.push_back(child->property("text").toString().toStdString());
        return out;
    }
    // Takes the panel down as the service would, since pressing its buttons only leaves a record.
    void close() {
        mods->set_open_panel(ModsPanel::None);
        settle();
    }

    // Keeps the window alive for the whole test; `w` and `mods` are plain pointers obtained from
    // it.
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    ModsBridge* mods = nullptr;
};

} // namespace

// Tests the shared table by itself, outside any panel: the detail text for each kind of line, then
// the numbering, the closing line and the table's height.
TEST_F(ModsPanelsTest, ModTableShowsEachLineByWhatItNames) {
    // Built on the main window's engine, so the ModsBridge named in the QML is the same object
    // that the test posts rows to.
    QQmlComponent component(&main->engine());
    component.setData(R"(
import QtQuick
import Tarnik
ModTable {
    width: 600
    name_head: "Mod"
    detail_head: "Status"
    size_head: "Size"
    rows: ModsBridge.panel_rows
})",
                      QUrl(QStringLiteral("qrc:/test/Table.qml")));
    std::unique_ptr<QObject> made(component.create());
    // A QML error leaves nothing created, and the component's own message then says why.
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* table = qobject_cast<QQuickItem*>(made.get());
    // This sets the visual parent and not the owner. `made` still owns the table and destroys it
    // when the test body ends, before the fixture lets go of the window.
    table->setParentItem(w->contentItem());

    struct Case {
        ModPanelRowView line;
        const char* detail;
    };
    // The detail "not this" is a decoy: a Mod line has to take its words from the state, so this
    // text must not turn up.
    auto mod = [](std::int32_t state) {
        auto r = line_of("A mod", ModsPanelLine::Mod, "1.2 GB");
        r.state = state;
        r.detail = "not this";
        return r;
    };
    // An Unused line is worded from its days, with -1 for a mod that was never used.
    auto unused = [](std::int32_t days) {
        auto r = line_of("A mod", ModsPanelLine::Unused);
        r.days = days;
        return r;
    };
    // A Needed line is worded from its counts of servers and profiles.
    auto needed = [](std::int32_t servers, std::int32_t profiles) {
        auto r = line_of("A mod", ModsPanelLine::Needed);
        r.servers = servers;
        r.profiles = profiles;
        return r;
    };
    auto detail = [](const char* text) {
        auto r = line_of("A mod", ModsPanelLine::Detail);
        r.detail = text;
        return r;
    };
    // One row per wording, in the order they are checked below. Days of -1, 0 and 12 give "never",
    // "today" and a count; a Needed line with both counts at 0 says "nothing"; a Detail line shows
    // its text as it is, even when empty.
    const Case cases[] = {
        {mod(0), "downloading"},   {mod(2), "missing"},          {mod(3), "out of date"},
        {mod(5), "not checked"},   {mod(7), "up to date"},       {unused(-1), "never"},
        {unused(0), "today"},      {unused(12), "12 days ago"},  {needed(2, 0), "2 servers"},
        {needed(0, 0), "nothing"}, {detail("a note"), "a note"}, {detail(""), ""},
    };
    std::vector<ModPanelRowView> rows;
    for (const Case& c : cases)
        rows.push_back(c.line);
    mods->panel_rows().replace(rows);
    settle();

    // 2 px of border and a 24 px head, then 26 px a row: twelve cases make 338.
    EXPECT_EQ(table->height(), 2.0 + 24 + 26.0 * std::size(cases)) << "no closing line at 0";
    // The number head exists but stays hidden while `numbered` is off, so it is looked up and then
    // asked whether it is visible.
    EXPECT_FALSE(find_quietly(table, "mod_table_number_head")->isVisible());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        QQuickItem* row = find_quietly(table, ("mod_table_row_" + std::to_string(i)).c_str());
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(row->height(), 26);
        EXPECT_EQ(find_quietly(row, "mod_table_detail")->property("text").toString(),
                  cases[i].detail)
            << i;
        // Names come from outside the program, so they must be drawn as plain text and not read as
        // markup.
        EXPECT_EQ(find_quietly(row, "mod_table_name")->property("textFormat").toInt(),
                  Qt::PlainText);
        EXPECT_FALSE(find_quietly(row, "mod_table_number")->isVisible()) << i;
    }
    EXPECT_EQ(find_quietly(find_quietly(table, "mod_table_row_0"), "mod_table_size")
                  ->property("text")
                  .toString(),
              "1.2 GB");

    // Numbered, with a closing line; none at all at 0 or below.
    table->setProperty("numbered", true);
    // The text stays set through the loop below, so the count alone decides whether the closing
    // line is there.
    table->setProperty("more_text", "and 3 more");
    mods->panel_rows().replace(
        {line_of("A", ModsPanelLine::Mod), line_of("B", ModsPanelLine::Mod)});
    // With two rows the table is 78 px high, and 104 with the closing line. At 0 and -1 the
    // closing line must not exist at all, and its 26 px go with it.
    for (int more : {3, 0, -1}) {
        table->setProperty("more_count", more);
        settle();
        QQuickItem* closing = find_quietly(table, "mod_table_more_text");
        EXPECT_EQ(closing != nullptr, more > 0) << more;
        if (closing) {
            EXPECT_EQ(closing->property("text").toString(), "and 3 more");
        }
        EXPECT_EQ(table->height(), 2 + 24 + 26 * 2 + (more > 0 ? 26 : 0)) << more;
    }
    EXPECT_TRUE(find_quietly(table, "mod_table_number_head")->isVisible());
    // Numbers count from 1 while the row names count from 0.
    for (int i : {0, 1})
        EXPECT_EQ(find_quietly(find_quietly(table, ("mod_table_row_" + std::to_string(i)).c_str()),
                               "mod_table_number")
                      ->property("text")
                      .toString(),
                  QString::number(i + 1));

    // With no lines the head stands alone.
    mods->panel_rows().replace({});
    table->setProperty("more_count", 0);
    settle();
    // 26 px is left, so an empty table keeps its head and leaves no room for rows.
    EXPECT_EQ(table->height(), 2 + 24);
}

// Runs one panel through its five modes and checks which sections, texts and buttons each one has.
// The modes share a single layer, so anything left over from the previous mode would show up here.
TEST_F(ModsPanelsTest, UninstallPanelSaysWhatGoesInEachMode) {
    // The name carries markup on purpose: the titles below expect it letter for letter. These five
    // values hold for all the cases, which change just the counts and rows.
    mods->post_panel_mod_name(QStringLiteral("Fortify <b>Plus</b>"));
    mods->post_panel_mod_id(QStringLiteral("3000000103"));
    mods->post_panel_mod_size(QStringLiteral("92.4 MB"));
    mods->post_panel_total_size(QStringLiteral("2.3 GB"));
    mods->post_panel_accounts(QStringLiteral("Second"));

    // The counts and rows to post, then what the panel should show for them.
    struct Case {
        const char* what;
        ModsPanelKind kind;
        int servers, profiles, to_uninstall, left_out, more;
        std::vector<ModPanelRowView> rows;
        const char* title;
        const char* subtitle;
        const char* note;
        // The sections shown, by name; every other section is hidden.
        std::vector<const char*> sections;
        // The bullet lines of the users or refused list.
        std::vector<std::string> bullets;
        const char* confirm; // empty: only Close
    };
    // The complete list is needed to prove absence: a section here that a case doesn't name must
    // be hidden. A new section that isn't added here is not checked in any mode.
    const std::vector<const char*> all_sections = {
        "uninstall_needed_by",     "uninstall_needed_by_none",    "uninstall_users",
        "uninstall_one_explained", "uninstall_unknown_lead",      "uninstall_unknown_explained",
        "uninstall_refused_lead",  "uninstall_refused_list",      "uninstall_refused_sign_in",
        "uninstall_several_table", "uninstall_several_explained", "uninstall_unused_lead",
        "uninstall_unused_table",  "uninstall_unused_explained",  "uninstall_left_out"};
    // The refused title goes by the mods left out: one is named, six are counted. The other titles
    // with a number use the mods to uninstall. Rows may be fewer than the count, with `more`
    // making up the rest: four refused rows and 2 more are the six, and four unused rows and 1
    // more are the five.
    const Case cases[] = {
        {"one mod, a server and a profile need it, one left out",
         ModsPanelKind::UninstallOne,
         1,
         1,
         1,
         1,
         0,
         {line_of("Alpha", ModsPanelLine::Server), line_of("Beta", ModsPanelLine::Profile)},
         "Uninstall Fortify <b>Plus</b>?",
         "Workshop 3000000103 · 92.4 MB",
         "",
         {"uninstall_needed_by", "uninstall_users", "uninstall_one_explained",
          "uninstall_left_out"},
         {"• Alpha", "• Offline: Beta"},
         "Uninstall"},
        {"one mod nobody needs",
         ModsPanelKind::UninstallOne,
         0,
         0,
         1,
         0,
         0,
         {},
         "Uninstall Fortify <b>Plus</b>?",
         "Workshop 3000000103 · 92.4 MB",
         "",
         {"uninstall_needed_by_none", "uninstall_users", "uninstall_one_explained"},
         {},
         "Uninstall"},
        {"one mod whose users are unknown, one left out",
         ModsPanelKind::UninstallOneListsUnknown,
         0,
         0,
         1,
         1,
         0,
         {},
         "Uninstall Fortify <b>Plus</b>?",
         "Workshop 3000000103 · 92.4 MB",
         "The check runs again with the next refresh.",
         {"uninstall_unknown_lead", "uninstall_unknown_explained", "uninstall_left_out"},
         {},
         "Uninstall"},
        {"one refused",
         ModsPanelKind::UninstallRefused,
         0,
         0,
         0,
         1,
         0,
         {},
         "Can't uninstall Fortify <b>Plus</b>",
         "Workshop 3000000103 · 92.4 MB",
         "",
         {"uninstall_refused_lead", "uninstall_refused_sign_in"},
         {},
         ""},
        {"six refused",
         ModsPanelKind::UninstallRefused,
         0,
         0,
         0,
         6,
         2,
         {line_of("A", ModsPanelLine::Mod), line_of("B", ModsPanelLine::Mod),
          line_of("C", ModsPanelLine::Mod), line_of("3000000199", ModsPanelLine::Mod)},
         "Can't uninstall 6 mods",
         "2.3 GB on disk",
         "",
         {"uninstall_refused_lead", "uninstall_refused_list", "uninstall_refused_sign_in"},
         {"• A", "• B", "• C", "• 3000000199", "and 2 more"},
         ""},
        {"several, one left out",
         ModsPanelKind::UninstallSeveral,
         0,
         0,
         2,
         1,
         0,
         {line_of("A", ModsPanelLine::Needed), line_of("B", ModsPanelLine::Needed)},
         "Uninstall 2 mods?",
         "2.3 GB on disk",
         "",
         {"uninstall_several_table", "uninstall_several_explained", "uninstall_left_out"},
         {},
         "Uninstall 2 mods"},
        {"one unused",
         ModsPanelKind::UninstallUnused,
         0,
         0,
         1,
         0,
         0,
         {line_of("A", ModsPanelLine::Unused)},
         "Uninstall 1 unused mod?",
         "Frees 2.3 GB",
         "",
         {"uninstall_unused_lead", "uninstall_unused_table", "uninstall_unused_explained"},
         {},
         "Uninstall 1 mod"},
        {"unused, two left out",
         ModsPanelKind::UninstallUnused,
         0,
         0,
         5,
         2,
         1,
         {line_of("A", ModsPanelLine::Unused), line_of("B", ModsPanelLine::Unused),
          line_of("C", ModsPanelLine::Unused), line_of("D", ModsPanelLine::Unused)},
         "Uninstall 5 unused mods?",
         "Frees 2.3 GB",
         "",
         {"uninstall_unused_lead", "uninstall_unused_table", "uninstall_unused_explained",
          "uninstall_left_out"},
         {},
         "Uninstall 5 mods"},
    };
    for (const Case& c : cases) {
        // All contents are posted before open(), in the order the service keeps, so the panel
        // comes up with this case's values and not the last one's.
        mods->post_panel_servers(c.servers);
        mods->post_panel_profiles(c.profiles);
        mods->post_panel_to_uninstall(c.to_uninstall);
        mods->post_panel_left_out(c.left_out);
        mods->post_panel_more(c.more);
        mods->panel_rows().replace(c.rows);
        QQuickItem* panel = open(c.kind, "layer_MUninstallPanel");
        ASSERT_TRUE(panel) << c.what;
        // Refusing is the one mode that asks nothing. It alone has the icon, the narrower card of
        // 460 px and the Close button in place of Cancel and Uninstall.
        const bool refused = c.kind == ModsPanelKind::UninstallRefused;
        EXPECT_EQ(text_of(panel, "panel_title"), c.title) << c.what;
        EXPECT_EQ(text_of(panel, "panel_subtitle"), c.subtitle) << c.what;
        EXPECT_EQ(text_of(panel, "panel_note"), c.note) << c.what;
        EXPECT_EQ(shown(panel, "panel_icon"), refused) << c.what;
        EXPECT_EQ(find_quietly(panel, "panel_card")->width(), refused ? 460 : 520) << c.what;
        for (const char* section : all_sections) {
            // Wrapped in std::string because comparing two char pointers would compare addresses
            // and not the names.
            const bool expected = std::find_if(c.sections.begin(), c.sections.end(), [&](auto s) {
                                      return std::string(s) == section;
                                  }) != c.sections.end();
            EXPECT_EQ(shown(panel, section), expected) << c.what << ": " << section;
        }
        // Cases without bullets skip this, so for them the list's contents aren't compared, just
        // whether the section shows.
        if (!c.bullets.empty()) {
            EXPECT_EQ(lines_in(find_quietly(panel, refused ? "uninstall_refused_list"
                                                           : "uninstall_users")),
                      c.bullets)
                << c.what;
        }
        EXPECT_EQ(shown(panel, "uninstall_close"), refused) << c.what;
        EXPECT_EQ(shown(panel, "uninstall_cancel"), !refused) << c.what;
        EXPECT_EQ(shown(panel, "uninstall_confirm"), !refused) << c.what;
        if (!refused) {
            EXPECT_EQ(text_of(panel, "uninstall_confirm"), c.confirm) << c.what;
        }
        close();
    }

    // The notes that name the other account.
    mods->post_panel_left_out(2);
    // The account's name goes into this text twice, and the count picks "2 mods" and "them".
    QQuickItem* panel = open(ModsPanelKind::UninstallSeveral, "layer_MUninstallPanel");
    EXPECT_EQ(text_of(panel, "uninstall_left_out"),
              "2 mods left out: another Steam account on this PC, Second, is subscribed to them, "
              "so Steam would download them again. Sign in to Steam as Second and use Delete "
              "unused there.");
    close();
    mods->post_panel_servers(1);
    mods->post_panel_profiles(2);
    // Each noun takes its form from its own count, so the singular "server" stands next to the
    // plural "profiles".
    panel = open(ModsPanelKind::UninstallOne, "layer_MUninstallPanel");
    EXPECT_EQ(text_of(panel, "uninstall_needed_by"),
              "1 saved server and 2 offline profiles need it:");
    close();
    mods->post_panel_profiles(0);
    mods->post_panel_servers(3);
    // With no profiles the second half of the sentence drops out and doesn't read as "0 offline
    // profiles".
    panel = open(ModsPanelKind::UninstallOne, "layer_MUninstallPanel");
    EXPECT_EQ(text_of(panel, "uninstall_needed_by"), "3 saved servers need it:");
    close();
}

// Uninstalling can't be undone from the panel, so this pins down what confirms it: Return, Enter
// and the button, and not a stray click or an arrow key.
TEST_F(ModsPanelsTest, UninstallPanelConfirmsOnlyByItsDangerButtonAndReturn) {
    mods->post_panel_to_uninstall(2);
    mods->panel_rows().replace({line_of("A", ModsPanelLine::Needed)});
    QQuickItem* panel = open(ModsPanelKind::UninstallSeveral, "layer_MUninstallPanel");
    ASSERT_TRUE(panel);
    // Drops whatever opening the panel recorded, so the lists below hold just what the keys and
    // clicks ask.
    calls->take();
    // The keys work at once; the arrows and the backdrop do nothing.
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Down);
    click_at(w, QPointF(5, 5));
    // A click on the card itself, next to the one on the backdrop: neither may confirm or close.
    click(w, find_quietly(panel, "uninstall_several_table"));
    EXPECT_EQ(calls->take(), Calls{});
    // Confirming only records a call here and the panel stays open, so the three ways to confirm
    // can be tried one after another on the same panel.
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"confirm_mods_panel"});
    key(w, Qt::Key_Enter);
    EXPECT_EQ(calls->take(), Calls{"confirm_mods_panel"});
    click(w, find_quietly(panel, "uninstall_confirm"));
    EXPECT_EQ(calls->take(), Calls{"confirm_mods_panel"});
    key(w, Qt::Key_Escape);
    click(w, find_quietly(panel, "uninstall_cancel"));
    click(w, find_quietly(panel, "panel_close"));
    // Escape, Cancel and the corner button ask for the same thing, one call each.
    EXPECT_EQ(calls->take(), (Calls{"close_mods_panel", "close_mods_panel", "close_mods_panel"}));
    close();

    // A refusal has nothing to confirm: Return and its one button close.
    mods->post_panel_left_out(1);
    panel = open(ModsPanelKind::UninstallRefused, "layer_MUninstallPanel");
    ASSERT_TRUE(panel);
    calls->take();
    // The same key that confirms in the other modes must ask to close here, so confirm_mods_panel
    // may not appear in the list.
    key(w, Qt::Key_Return);
    click(w, find_quietly(panel, "uninstall_close"));
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), (Calls{"close_mods_panel", "close_mods_panel", "close_mods_panel"}));
    close();
}

// Follows the link from an empty field through typing and finding to the four refusals. The
// field's text lives in the bridge, which is what carries it from one step to the next.
TEST_F(ModsPanelsTest, CollectionPanelSendsTheLinkAsTypedAndExplainsRefusals) {
    // Starts from an empty link, since the field shows what the bridge holds.
    mods->set_collection_link({});
    QQuickItem* panel = open(ModsPanelKind::CollectionLink, "layer_MCollectionPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(text_of(panel, "panel_title"), "Add collection");
    EXPECT_FALSE(shown(panel, "panel_subtitle"));
    EXPECT_EQ(text_of(panel, "panel_note"), "");
    EXPECT_FALSE(shown(panel, "collection_error"));
    EXPECT_FALSE(find_quietly(panel, "collection_field")->property("error").toBool());
    EXPECT_EQ(find_quietly(panel, "collection_label")->width(), 172);
    EXPECT_FALSE(shown(panel, "collection_preview"));
    EXPECT_TRUE(shown(panel, "collection_find"));
    EXPECT_FALSE(shown(panel, "collection_add"));
    calls->take();

    // Return on the panel finds with what the field holds, even nothing.
    key(w, Qt::Key_Return);
    // The record is the call's name, a space and the link, so an empty link leaves the space at
    // the end.
    EXPECT_EQ(calls->take(), Calls{"find_collection "});

    // Typing sends nothing; Return in the field finds once, as typed.
    click(w, find_quietly(panel, "collection_field"));
    // The click before this gave the field the keyboard. The text has a space and angle brackets
    // to show that nothing is trimmed or escaped on the way.
    for (char c : std::string("id=42 <x>"))
        QTest::keyClick(w, c);
    settle();
    EXPECT_EQ(calls->take(), Calls{});
    // The bridge has the text before anything asks to find, so typing writes through without a
    // call to the service.
    EXPECT_EQ(mods->collection_link(), "id=42 <x>");
    key(w, Qt::Key_Return);
    // One call and not two: Return in the field must not also reach the panel's own Return.
    EXPECT_EQ(calls->take(), Calls{"find_collection id=42 <x>"});
    click(w, find_quietly(panel, "collection_find"));
    EXPECT_EQ(calls->take(), Calls{"find_collection id=42 <x>"});
    // Escape closes from the field too; the arrows do nothing.
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Escape);
    // A single entry covers both keys, as Up must add nothing.
    EXPECT_EQ(calls->take(), Calls{"close_mods_panel"});

    struct Refusal {
        CollectionRefusal kind;
        const char* text;
    };
    const Refusal refusals[] = {
        {CollectionRefusal::SingleMod,
         "That's a single mod (Fortify <b>Plus</b>), not a collection. Paste a collection's link, "
         "or add the mod from the Workshop."},
        {CollectionRefusal::NotAWorkshopLink,
         "That isn't a Workshop link or ID. Copy the collection's link from its Steam page."},
        {CollectionRefusal::NothingByThatId,
         "Steam has nothing by that ID. Check the link and try again."},
        {CollectionRefusal::NoAnswer, "Steam's Web API didn't answer. Try again in a minute."},
    };
    // The link panel is still open in the first round, so that round also covers going from entry
    // straight to a refusal. Later rounds open the panel afresh after a close.
    for (const Refusal& r : refusals) {
        mods->post_panel_refusal(r.kind);
        // Posted for each refusal, though just the single-mod text uses it. The others must read
        // the same with a title present.
        mods->post_panel_single_title(QStringLiteral("Fortify <b>Plus</b>"));
        panel = open(ModsPanelKind::CollectionRefused, "layer_MCollectionPanel");
        ASSERT_TRUE(panel);
        EXPECT_TRUE(shown(panel, "collection_error")) << r.text;
        EXPECT_EQ(text_of(panel, "collection_error_text"), r.text);
        EXPECT_EQ(find_quietly(panel, "collection_error_text")->property("textFormat").toInt(),
                  Qt::PlainText);
        EXPECT_TRUE(find_quietly(panel, "collection_field")->property("error").toBool());
        // Each round closes the panel and opens it again, and the text still comes back because
        // the bridge kept it.
        EXPECT_EQ(text_of(panel, "collection_field"), "id=42 <x>") << "the typed link stays";
        close();
    }
}

// Shows a found collection with its counts, table and confirm button, then the same panel with one
// member and with rows left out.
TEST_F(ModsPanelsTest, CollectionFoundPreviewsAndAddsOnConfirm) {
    mods->post_panel_collection_title(QStringLiteral("Frontier Starter"));
    mods->post_panel_collection_id(QStringLiteral("3100000001"));
    // The counts are posted on their own and not worked out from the rows, so they are chosen to
    // agree: 5 members are 2 installed and 3 not.
    mods->post_panel_members(5);
    mods->post_panel_installed(2);
    mods->post_panel_not_installed(3);
    mods->post_panel_download_size(QStringLiteral("1.5 GB"));
    mods->post_panel_more(0);
    std::vector<ModPanelRowView> rows;
    // State 3 is out of date, 7 up to date and 2 missing, so A and B are the two installed mods
    // and the other three are the downloads.
    for (auto [name, state] : {std::pair{"A", 3}, {"B", 7}, {"C", 2}, {"D", 2}, {"E", 2}}) {
        auto r = line_of(name, ModsPanelLine::Mod, "10 MB");
        r.state = state;
        rows.push_back(r);
    }
    mods->panel_rows().replace(rows);
    QQuickItem* panel = open(ModsPanelKind::CollectionFound, "layer_MCollectionPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(text_of(panel, "panel_subtitle"), "Frontier Starter · 5 mods · Workshop 3100000001");
    EXPECT_EQ(text_of(panel, "panel_note"), "Shown under Collection afterwards.");
    // Once a collection is found the link entry gives way to the preview, and Find gives way to
    // Add.
    EXPECT_FALSE(shown(panel, "collection_entry"));
    EXPECT_EQ(text_of(panel, "collection_installed"), "2 installed");
    EXPECT_EQ(text_of(panel, "collection_to_download"), "3 to download");
    EXPECT_EQ(text_of(panel, "collection_download_size"), "1.5 GB to download");
    EXPECT_EQ(text_of(panel, "collection_explained"),
              "Tarnik subscribes to all 5 in Steam and downloads the 3 that are missing. "
              "Out-of-date ones update as usual.");
    // The button counts the 3 missing mods, not the 5 that get subscribed.
    EXPECT_EQ(text_of(panel, "collection_add"), "Add and download 3");
    EXPECT_FALSE(shown(panel, "collection_find"));
    QQuickItem* table = find_quietly(panel, "collection_table");
    EXPECT_EQ(find_quietly(find_quietly(table, "mod_table_row_0"), "mod_table_detail")
                  ->property("text")
                  .toString(),
              "out of date");
    // With `more` at 0 the closing line isn't created, as in the table's own test.
    EXPECT_FALSE(find_quietly(table, "mod_table_more_text"));
    calls->take();
    key(w, Qt::Key_Return);
    click(w, find_quietly(panel, "collection_add"));
    key(w, Qt::Key_Escape);
    // Return and the button each confirm once, then Escape closes; the panel is still up for all
    // three.
    EXPECT_EQ(calls->take(),
              (Calls{"confirm_mods_panel", "confirm_mods_panel", "close_mods_panel"}));
    close();

    // One mod, and installed ones the rows leave out.
    mods->post_panel_members(1);
    // The closing line adds "installed" to the count here, because the rows left out are mods the
    // user already has.
    mods->post_panel_more(3);
    panel = open(ModsPanelKind::CollectionFound, "layer_MCollectionPanel");
    EXPECT_EQ(text_of(panel, "panel_subtitle"), "Frontier Starter · 1 mod · Workshop 3100000001");
    EXPECT_EQ(text_of(find_quietly(panel, "collection_table"), "mod_table_more_text"),
              "and 3 more, installed");
    close();
}

// Covers the note about the list's age, the numbered table and copying, then the same panel for a
// server without mods.
TEST_F(ModsPanelsTest, LoadOrderListsNumberedRowsAndCopiesTheirNames) {
    mods->post_panel_title(QStringLiteral("Tarnik Pinewood Test"));
    mods->post_load_order_source(QStringLiteral("203.0.113.24:2302"));
    mods->panel_rows().replace({line_of("A", ModsPanelLine::Mod, "1 MB"),
                                line_of("B", ModsPanelLine::Mod, "2 MB"),
                                line_of("C", ModsPanelLine::Mod, "")});
    struct Age {
        int seconds;
        const char* note;
    };
    // -5: a fetch time ahead of the clock (a clock set back).
    for (const Age& a :
         {Age{90, "From the server's mod list, 1 min ago."}, Age{-1, "From the server's mod list."},
          Age{-5, "From the server's mod list."}}) {
        // 90 seconds reads as 1 min, so part of a minute is dropped. Any age below 0 leaves the
        // time out of the note altogether.
        mods->post_load_order_age(a.seconds);
        QQuickItem* panel = open(ModsPanelKind::LoadOrder, "layer_MLoadOrderPanel");
        ASSERT_TRUE(panel);
        EXPECT_EQ(text_of(panel, "panel_note"), a.note) << a.seconds;
        close();
    }

    QQuickItem* panel = open(ModsPanelKind::LoadOrder, "layer_MLoadOrderPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(text_of(panel, "panel_title"), "Load order");
    // The number of mods follows the rows: three here, and 0 once they are replaced with none
    // further down.
    EXPECT_EQ(text_of(panel, "panel_subtitle"),
              "Tarnik Pinewood Test · 203.0.113.24:2302 · 3 mods, in the order DayZ loads them");
    EXPECT_EQ(find_quietly(panel, "panel_card")->width(), 640);
    QQuickItem* table = find_quietly(panel, "load_order_table");
    // The numbers are the load order itself, so row i has to hold both number i + 1 and the name
    // posted at that place.
    for (int i = 0; i < 3; ++i) {
        QQuickItem* row = find_quietly(table, ("mod_table_row_" + std::to_string(i)).c_str());
        ASSERT_TRUE(row);
        EXPECT_EQ(find_quietly(row, "mod_table_number")->property("text").toString(),
                  QString::number(i + 1));
        EXPECT_EQ(find_quietly(row, "mod_table_name")->property("text").toString(),
                  QString(QChar('A' + i)));
    }
    // A known text goes in first, so the check below can't pass on something the clipboard held
    // already.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    calls->take();
    click(w, find_quietly(panel, "load_order_copy"));
    // Names alone, in load order, one to a line and with no line break at the end. Numbers and
    // sizes stay out.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "A\nB\nC");
    EXPECT_TRUE(loaded_item(w, "layer_MLoadOrderPanel")) << "copying leaves it open";
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Escape);
    click(w, find_quietly(panel, "load_order_close"));
    // Return has nothing to confirm in this panel and closes it, like Escape and the Close button.
    // Copying added no call, or it would stand first in this list.
    EXPECT_EQ(calls->take(), (Calls{"close_mods_panel", "close_mods_panel", "close_mods_panel"}));
    close();

    // A server with no mods: the heads alone, and an empty copy.
    mods->panel_rows().replace({});
    panel = open(ModsPanelKind::LoadOrder, "layer_MLoadOrderPanel");
    EXPECT_EQ(text_of(panel, "panel_subtitle"),
              "Tarnik Pinewood Test · 203.0.113.24:2302 · 0 mods, in the order DayZ loads them");
    click(w, find_quietly(panel, "load_order_copy"));
    // The clipboard held the three names from the first copy, so empty text shows that copying
    // nothing still replaces it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    close();
}

// Thirty rows make a table of 806 px, far more than the small window can hold, so the card has to
// shrink and its body has to scroll.
TEST_F(ModsPanelsTest, PanelsKeepTheirMarginsOnASmallWindow) {
    std::vector<ModPanelRowView> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back(line_of("A mod", ModsPanelLine::Needed, "1 MB"));
    mods->panel_rows().replace(rows);
    mods->post_panel_to_uninstall(30);
    struct Case {
        ModsPanelKind kind;
        const char* layer;
    };
    for (const Case& c : {Case{ModsPanelKind::UninstallSeveral, "layer_MUninstallPanel"},
                          Case{ModsPanelKind::CollectionFound, "layer_MCollectionPanel"},
                          Case{ModsPanelKind::LoadOrder, "layer_MLoadOrderPanel"}}) {
        // At 400 by 300 a margin of 20 px on each side leaves the 360 and 260 expected of the
        // card, well under the 520 and 640 px the panels otherwise take.
        resize_window(w, 400, 300);
        QQuickItem* panel = open(c.kind, c.layer);
        ASSERT_TRUE(panel) << c.layer;
        QQuickItem* card = find_quietly(panel, "panel_card");
        EXPECT_EQ(card->width(), 360) << c.layer;
        EXPECT_LE(card->height(), 260) << c.layer;
        // The contents must be higher than the view showing them, and the scroll bar must be
        // visible so the user can tell.
        auto* view = find_quietly(panel, "panel_view");
        EXPECT_GT(view->property("contentHeight").toDouble(), view->height())
            << c.layer << ": the body scrolls";
        EXPECT_TRUE(find_quietly(panel, "panel_vertical_bar")->isVisible()) << c.layer;
        close();
    }
}

// Calls the wording functions directly, without a window, for counts and names that the panel
// tests don't reach.
TEST(ModsPanelWords, CountsChooseTheirFormsAndNamesAreFilledOnce) {
    // The table below calls the functions while it is being built, so the catalogue with the
    // singular forms has to be in place first.
    install_translations(QLocale(QLocale::English));
    struct Case {
        QString got;
        const char* expected;
    };
    // Names holding {} or {n} must come out unchanged, which fails if a filled-in name is searched
    // for placeholders again. Zero is treated by its place: 0 profiles drops that half of the
    // sentence, while 0 servers is still written out. An age of 0 is a real age and reads "0 s
    // ago", unlike the negative ones. The single-mod confirm label ignores its count, here 5.
    const Case cases[] = {
        {uninstall_needed_by(3, 0), "3 saved servers need it:"},
        {uninstall_needed_by(0, 1), "0 saved servers and 1 offline profile need it:"},
        {uninstall_needed_by(1, 2), "1 saved server and 2 offline profiles need it:"},
        {uninstall_title(ModsPanelKind::UninstallOne, "Ammo {} {n}", 1, 0),
         "Uninstall Ammo {} {n}?"},
        {uninstall_title(ModsPanelKind::UninstallRefused, "Ammo", 0, 1), "Can't uninstall Ammo"},
        {uninstall_title(ModsPanelKind::UninstallSeveral, "", 2, 1), "Uninstall 2 mods?"},
        {uninstall_left_out(1, "Second {}"),
         "1 mod left out: another Steam account on this PC, Second {}, is subscribed to them, so "
         "Steam would download them again. Sign in to Steam as Second {} and use Delete unused "
         "there."},
        {uninstall_confirm_label(ModsPanelKind::UninstallOneListsUnknown, 5), "Uninstall"},
        {uninstall_user_line(ModsPanelLine::Profile, "Beta"), "• Offline: Beta"},
        {collection_subtitle(ModsPanelKind::CollectionRefused, "Set", 5, "1"), ""},
        {collection_subtitle(ModsPanelKind::CollectionFound, "Set {}", 0, "1"),
         "Set {} · 0 mods · Workshop 1"},
        {load_order_subtitle("A {}", "b:1", 1), "A {} · b:1 · 1 mod, in the order DayZ loads them"},
        {load_order_note(0), "From the server's mod list, 0 s ago."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}
