// The Mods details pane in a window of its own, fed through ModsBridge as
// the Mods screen service feeds it: which view and blocks exist, what each
// click sends, the users list, "Servers using it", the close control, and
// pictures of the several-mods, mismatch and downloading states in both
// themes (PNGs in mods-inspector-snapshots/ in the build folder).

#include "qml_support.hpp"
#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/mods_bridge.hpp"
#include "ui/theme/window_theme.hpp"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace tarnik::ui;

namespace {

// Holds one QML engine, the recorder for the actions the pane sends, and a window with a single
// MInspector in it. The show_ methods publish data through the bridge and lay the window out
// again, so a test can read items right after them.
class ModsInspector {
public:
    // The recorder goes into the engine in the initializer list, before the body loads any QML
    // that could call it. Width and height are given twice, to the pane and to the window, so that
    // the pane fills the window exactly.
    explicit ModsInspector(int width = 340, int height = 900)
        : engine_(make_engine()), actions_(RecordedActions::install(*engine_)) {
        window_ = std::make_unique<TestWindow>(
            *engine_,
            QStringLiteral("MInspector { objectName: \"minspector\"; width: %1; height: %2 }")
                .arg(width)
                .arg(height),
            width, height);
        pane_ = window_->find("minspector");
        lay_out();
    }

    ModsBridge& bridge() const { return *global_of<ModsBridge>(*engine_); }
    QQuickWindow* window() const { return window_->window(); }
    QObject* pane() const { return pane_; }
    // Hands over the calls recorded since the last take and starts afresh, so a test can expect
    // exactly one call after each click, and a second one would fail it.
    Calls take() { return actions_->take(); }
    // The layout pass after the hover gives the tooltip a chance to appear or go before it is
    // read. An empty result is how a row without a tooltip looks.
    QString tooltip_over(const char* name) {
        if (QQuickItem* found = item(name))
            ::hover(window(), found);
        lay_out();
        return window_->tooltip();
    }
    void set_light(bool light) {
        global_of<WindowTheme>(*engine_)->set_light(light);
        lay_out();
    }

    // Posts only the count. The mod published earlier stays in the bridge, and the pane has to
    // hide it by the count alone.
    void show_none() {
        bridge().post_selected_count(0);
        lay_out();
    }
    // The count is posted last, when the row, details and servers are in place, so a switch to the
    // one-mod view finds its data ready. Leaving out details or servers clears what an earlier
    // call had set.
    void show_one(const ModRowView& row, const ModDetailsView& details = {},
                  std::vector<ModServerView> servers = {}) {
        bridge().post_has_single(true);
        bridge().post_selected_mod(ModRow(row));
        bridge().post_selection_details(ModDetails(details));
        bridge().detail_servers().replace(std::move(servers));
        bridge().post_selected_count(1);
        lay_out();
    }
    // The size is read before the rows are moved into the bridge; afterwards the vector's content
    // can't be relied on. The summary isn't worked out from the rows, so a test must keep the two
    // in step itself, or part them on purpose.
    void show_several(std::vector<ModRowView> rows, const ModSummaryView& summary) {
        const int n = static_cast<int>(rows.size());
        bridge().post_has_several(true);
        bridge().summary_rows().replace(std::move(rows));
        bridge().post_selection_summary(ModSummary(summary));
        bridge().post_selected_count(n);
        lay_out();
    }
    // Settling comes before the layout pass, so that the sizes and positions a test reads belong
    // to the state it has just posted. Call this after any change made directly on the bridge or
    // the pane.
    void lay_out() {
        settle();
        window_->lay_out();
    }

    QQuickItem* item(const char* name) const { return find_item(window(), name); }
    // Blocks are tested by whether they exist: a null from loaded_item means that the pane hasn't
    // brought up that block.
    bool shown(const char* name) const { return loaded_item(window(), name) != nullptr; }
    // A missing item gives an empty string, the same as an item with no text. Where the difference
    // matters, check shown() as well.
    QString text(const char* name) const {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // The global click has to be named with :: because this method hides it. A missing item sends
    // nothing, so a test that expects a call fails at its take().
    void click(const char* name) {
        if (QQuickItem* found = item(name))
            ::click(window(), found);
        lay_out();
    }

private:
    // The order of these members matters. They are destroyed from the last to the first, so the
    // window goes before the recorder and the engine its QML runs in.
    std::unique_ptr<QQmlEngine> engine_;
    std::shared_ptr<RecordedActions> actions_;
    std::unique_ptr<TestWindow> window_;
    // Not owned: it points at the pane inside window_ and is valid as long as that window lives.
    QObject* pane_ = nullptr;
};

// With installed false the installed date is zeroed too. The Workshop date stays at 2 Nov 2026 in
// either case.
ModRowView mod(const char* title, const char* id, int state, bool installed = true) {
    ModRowView r;
    r.title = title;
    r.workshop_id = id;
    r.state = state;
    r.installed = installed;
    r.installed_date_known = installed;
    r.installed_date_day = installed ? 2 : 0;
    r.installed_date_month = installed ? 11 : 0;
    r.installed_date_year = installed ? 2026 : 0;
    r.workshop_date_day = 2;
    r.workshop_date_month = 11;
    r.workshop_date_year = 2026;
    r.size_text = "3.6 MB";
    r.days_since_used = 3;
    return r;
}

// Gives at most five servers, whatever n is. The status follows the index, so the first server has
// status 0 and the others 1 to 4; the mark is the same for all and selects the files note.
std::vector<ModServerView> servers(int n, int mark = 0) {
    const char* names[] = {"Tarnik Pinewood Test", "Tarnik Ashfield Test", "Tarnik Mod Workbench",
                           "Ridge Weekend War", "Valley PvE Community"};
    std::vector<ModServerView> out;
    for (int i = 0; i < n && i < 5; ++i)
        out.push_back({names[i], i % 6, mark});
    return out;
}

// The text of every element named `name` below `root`, in tree order.
void texts_of(QQuickItem* root, const QString& name, QStringList& out) {
    // Each child is added before its own children are visited, which gives the order the tests
    // compare against. isVisible() is also false when a parent is hidden, so texts inside hidden
    // blocks are left out.
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            out << child->property("text").toString();
        texts_of(child, name, out);
    }
}

// Searches the whole window, so a list with one entry also proves that no second visible element
// of that name exists.
QStringList texts(ModsInspector& p, const char* name) {
    QStringList out;
    texts_of(p.window()->contentItem(), QString::fromLatin1(name), out);
    return out;
}

} // namespace

TEST(MInspectorPane, OneViewForNoneOneOrSeveral) {
    ModsInspector p;
    struct Case {
        int count;
        bool empty, single, several;
    };
    // The mod is published once, and the loop then changes nothing but the count. The count alone
    // must choose the view, and -1 must bring none of the three.
    p.show_one(mod("Lockbox", "3000000108", 7));
    for (const Case& c :
         {Case{0, true, false, false}, Case{1, false, true, false}, Case{2, false, false, true},
          Case{7, false, false, true}, Case{-1, false, false, false}}) {
        SCOPED_TRACE(c.count);
        p.bridge().post_selected_count(c.count);
        p.lay_out();
        EXPECT_EQ(p.shown("minspector_empty"), c.empty);
        EXPECT_EQ(p.shown("minspector_single"), c.single);
        EXPECT_EQ(p.shown("minspector_several"), c.several);
    }
    p.show_none();
    EXPECT_EQ(p.text("minspector_prompt"), "Select a mod to see its details");
}

TEST(MInspectorPane, HeaderBlocksFollowTheState) {
    ModsInspector p;
    struct Case {
        int state;
        bool installed;
        std::set<std::string> blocks;
    };
    const std::string fetch = "minspector_fetch", progress = "minspector_progress",
                      cancel = "minspector_cancel", mismatch = "minspector_mismatch";
    // Progress and Cancel come as a pair for both downloading states. The whole set is compared,
    // so a block too many fails just like a missing one.
    const Case cases[] = {
        {0, false, {progress, cancel}},
        {1, false, {progress, cancel}},
        {2, false, {fetch}},
        {3, true, {fetch}},
        {4, true, {mismatch}},
        {5, true, {}},
        {6, true, {}},
        {7, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        p.show_one(mod("Lockbox", "3000000108", c.state, c.installed));
        std::set<std::string> shown;
        for (const auto& b : {fetch, progress, cancel, mismatch})
            if (p.shown(b.c_str()))
                shown.insert(b);
        EXPECT_EQ(shown, c.blocks);
    }
    // Update or Download by state, each sending Download once.
    p.show_one(mod("Lockbox", "3000000108", 3));
    EXPECT_EQ(texts(p, "button_label"), QStringList{"Update"});
    p.click("button_area");
    // Update and Download share code 0; the label is the only difference between the two on this
    // side.
    EXPECT_EQ(p.take(), Calls{"act_on_selection 0"});
    // mod() leaves detail empty, and then the size part of the button isn't created at all, rather
    // than being left blank.
    EXPECT_EQ(loaded_item(p.window(), "button_detail"), nullptr);
    auto out = mod("Lockbox", "3000000108", 3);
    out.detail = "4.2 MB";
    p.show_one(out);
    QQuickItem* size = loaded_item(p.window(), "button_detail");
    ASSERT_NE(size, nullptr);
    // The dot is added by the button: the row itself holds just "4.2 MB".
    EXPECT_EQ(size->property("text").toString(), "· 4.2 MB");
    p.show_one(mod("Lockbox", "3000000108", 2, false));
    EXPECT_EQ(texts(p, "button_label"), QStringList{"Download"});
    p.click("button_area");
    EXPECT_EQ(p.take(), Calls{"act_on_selection 0"});
}

TEST(MInspectorPane, DownloadProgressAndCancel) {
    ModsInspector p;
    auto r = mod("Frostbite Island", "3000000117", 1, false);
    p.show_one(r);
    EXPECT_EQ(p.text("minspector_progress_text"), "Queued");
    EXPECT_EQ(p.text("minspector_percent"), "0%");
    // The row has no progress set, so the queued bar is there but has no fill.
    EXPECT_DOUBLE_EQ(find_quietly(p.item("minspector_bar"), "task_fill")->width(), 0);

    r.state = 0;
    // Half is chosen because it makes the expected fill exactly half the track, which can be
    // compared without a tolerance.
    r.progress_percent = 50;
    ModDetailsView d;
    d.download_done = "185 MB";
    d.download_total = "370 MB";
    p.show_one(r, d);
    EXPECT_EQ(p.text("minspector_progress_text"), "185 MB of 370 MB");
    EXPECT_EQ(p.text("minspector_percent"), "50%");
    // The bar spans the whole progress block, so the width of the block serves as the full length.
    const double track = loaded_item(p.window(), "minspector_progress")->width();
    EXPECT_DOUBLE_EQ(find_quietly(p.item("minspector_bar"), "task_fill")->width(), track / 2);

    QQuickItem* cancel = loaded_item(p.window(), "minspector_cancel");
    ASSERT_NE(cancel, nullptr);
    ::click(p.window(), cancel);
    p.lay_out();
    // Cancel has a code of its own, 7, beyond the six action rows.
    EXPECT_EQ(p.take(), Calls{"act_on_selection 7"});
    // The blocks stay until the service publishes another state.
    EXPECT_TRUE(p.shown("minspector_cancel"));
}

TEST(MInspectorPane, EachActionSendsItsCodeOnceAndMissingModsSayWhy) {
    ModsInspector p;
    p.show_one(mod("Lockbox", "3000000108", 7));
    // Code 3 is left out because the pane handles it without a call. Taking the calls after each
    // click keeps the codes from mixing.
    for (int code : {1, 2, 4, 5, 6}) {
        const std::string name = "action_" + std::to_string(code);
        p.click(name.c_str());
        EXPECT_EQ(p.take(), Calls{"act_on_selection " + std::to_string(code)}) << name;
    }
    // Uninstall only asks: the panel that confirms is the service's to open.
    p.click("action_6");
    EXPECT_EQ(p.take(), Calls{"act_on_selection 6"});
    // The click must not open the panel by itself; only the call goes out.
    EXPECT_EQ(p.bridge().open_panel(), ModsPanel::None);
    EXPECT_TRUE(p.shown("minspector_single"));
    // "Servers using it" is answered here.
    p.click("action_3");
    EXPECT_EQ(p.take(), Calls{});
    // The Del key cap stands on Uninstall only.
    for (int code = 1; code <= 6; ++code) {
        const std::string name = "action_" + std::to_string(code);
        // The key element exists on all six rows, and its item property stays null where no key
        // cap is made. The check is therefore on item, not on the element.
        QQuickItem* key = find_quietly(p.item(name.c_str()), "action_key");
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->property("item").value<QQuickItem*>() != nullptr, code == 6) << name;
    }

    // Looks the label up on each call, so that it reads the row as it stands after the next
    // show_one and not an item from before.
    const auto uninstall_colour = [&] {
        return find_quietly(p.item("action_6"), "action_label")->property("color").value<QColor>();
    };
    EXPECT_EQ(uninstall_colour(), QColor("#FF7B72"));
    EXPECT_EQ(p.tooltip_over("action_2"),
              "Steam checks this mod's files and replaces any that are damaged");

    // A mod that isn't on disk: Validate, Open folder and Uninstall say why
    // and ignore clicks; the others stay. Uninstall is no longer red.
    p.show_one(mod("Dabble Framework", "3000000110", 2, false));
    EXPECT_EQ(uninstall_colour(), QColor("#9DA0A8"));
    EXPECT_EQ(p.tooltip_over("action_2"), "");
    for (int code = 1; code <= 6; ++code) {
        const std::string name = "action_" + std::to_string(code);
        QQuickItem* row = p.item(name.c_str());
        // These three need files on disk. The loop below checks the same set in three ways: the
        // available flag, the reason text and the calls sent.
        const bool off = code == 2 || code == 5 || code == 6;
        EXPECT_EQ(row->property("available").toBool(), !off) << name;
        QQuickItem* reason = find_quietly(row, "action_reason");
        QQuickItem* made = reason ? reason->property("item").value<QQuickItem*>() : nullptr;
        EXPECT_EQ(made != nullptr, off) << name;
        if (made) {
            EXPECT_EQ(made->property("text").toString(), "not installed");
            QQuickItem* key = find_quietly(row, "action_key");
            // The reason takes the place of the key cap, so even Uninstall loses its Del cap while
            // it is off.
            EXPECT_EQ(key->property("item").value<QQuickItem*>(), nullptr);
        }
        p.click(name.c_str());
        // Codes 1 and 4 still send one call each; 2, 5 and 6 are off, and 3 is answered inside the
        // pane.
        const Calls expected =
            off || code == 3 ? Calls{} : Calls{"act_on_selection " + std::to_string(code)};
        EXPECT_EQ(p.take(), expected) << name;
    }
}

TEST(MInspectorPane, UsersListFilesNotesAndOverflow) {
    ModsInspector p;
    ModDetailsView d;
    // The five lines listed below and the 2 that overflow make up the 7 of the heading.
    d.server_count = 7;
    d.more_servers = 2;
    // Starts with five servers whose files match, then changes two of them so that each kind of
    // note occurs. Setting status 0 on the third gives a second server without a kind, besides the
    // first.
    auto list = servers(5, 1);
    list[1].mark = 2;
    list[2].status = 0;
    list[2].mark = 0;
    p.show_one(mod("Lockbox", "3000000108", 4), d, list);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(texts(p, "user_name"),
              (QStringList{"Tarnik Pinewood Test", "Tarnik Ashfield Test", "Tarnik Mod Workbench",
                           "Ridge Weekend War", "Valley PvE Community"}));
    // A server with mark 0 keeps its files element with an empty text, so the list still has five
    // entries, one for each name.
    EXPECT_EQ(texts(p, "user_files"),
              (QStringList{"files match", "files differ", "", "files match", "files match"}));
    EXPECT_EQ(p.text("minspector_used_by"), "Used by 7 saved servers");
    QQuickItem* more = loaded_item(p.window(), "minspector_more");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->property("text").toString(), "and 2 more");
    EXPECT_FALSE(p.shown("minspector_nobody"));
    // The kind tag stands only where the server has a kind.
    QStringList kinds;
    // Filtering by name leaves out the other children of the block. The tags are collected as "0"
    // or "1", so a failure prints the whole pattern and not just one wrong line.
    for (QQuickItem* line : p.item("minspector_users")->childItems())
        if (line->objectName() == "minspector_user")
            kinds << QString::number(
                find_quietly(line, "user_kind")->property("item").value<QQuickItem*>() != nullptr);
    EXPECT_EQ(kinds, (QStringList{"0", "1", "0", "1", "1"}));

    // Nobody needs it: the note, no lines, no overflow.
    p.show_one(mod("Ironclad Vehicles", "3000000101", 6), {}, {});
    // Default details have no servers and no profiles, which is what brings the note. The empty
    // list alone decides the lines.
    EXPECT_TRUE(p.shown("minspector_nobody"));
    EXPECT_EQ(texts(p, "user_name"), QStringList{});
    EXPECT_FALSE(p.shown("minspector_more"));
}

TEST(MInspectorPane, ServersUsingItBringsTheUsersToTheTop) {
    // The low window makes the content overflow; at the default height of 900 there might be
    // nothing to scroll.
    ModsInspector p(340, 300);
    ModDetailsView d;
    d.server_count = 5;
    d.has_backup = true;
    d.backup_size = "4.1 MB";
    p.show_one(mod("Core Framework", "3000000107", 3), d, servers(5));
    QQuickItem* scroll = p.item("minspector_scroll");
    QQuickItem* users = p.item("minspector_users");
    // Content height less viewport height is the furthest the view can scroll. It has to lie
    // beyond the users block, or that block couldn't reach the top and the check below would mean
    // nothing.
    ASSERT_GT(scroll->property("contentHeight").toDouble() - scroll->height(), users->y());
    EXPECT_DOUBLE_EQ(scroll->property("contentY").toDouble(), 0);
    // The actions' second line in view, the users block below it.
    scroll->setProperty("contentY", 60);
    p.lay_out();
    p.click("action_3");
    EXPECT_DOUBLE_EQ(scroll->property("contentY").toDouble(), users->y());
    // Guards the check above: with the block at 0, a plain jump back to the top would pass it too.
    EXPECT_GT(users->y(), 0);
    EXPECT_EQ(p.take(), Calls{});
}

TEST(MInspectorPane, MismatchBodiesAndPreviousVersion) {
    ModsInspector p;
    ModDetailsView d;
    d.mismatch_server = "Ridge Weekend War";
    p.show_one(mod("Lockbox", "3000000108", 4), d);
    // No backup is set here, so the title names the server while the body says nothing of a
    // previous version and the block reports that none is kept.
    EXPECT_EQ(p.text("minspector_mismatch_title"), "Differs from Ridge Weekend War");
    EXPECT_FALSE(p.text("minspector_mismatch_body").contains("previous version"));
    EXPECT_TRUE(p.shown("minspector_none_kept"));
    EXPECT_FALSE(p.shown("minspector_kept"));

    // The flags do separate jobs: has_backup switches the block to the kept version, and
    // backup_serves_mismatch adds the sentence to the mismatch body.
    d.has_backup = true;
    d.backup_serves_mismatch = true;
    d.backup_size = "3.6 MB";
    d.backup_server = "Ridge Weekend War";
    d.backup_time_s =
        static_cast<std::int32_t>(QDateTime(QDate(2026, 10, 2), QTime(12, 0)).toSecsSinceEpoch());
    p.show_one(mod("Lockbox", "3000000108", 4), d);
    EXPECT_TRUE(
        p.text("minspector_mismatch_body")
            .endsWith("Your previous version matches it, so a launch there uses that one."));
    EXPECT_FALSE(p.shown("minspector_none_kept"));
    // text() gives an empty string for a missing item, so this joined text fails if one of the
    // three pieces isn't there.
    EXPECT_EQ(p.text("kept_date") + p.text("kept_size") + p.text("kept_match"),
              "2 Oct 2026 · 3.6 MB · matches Ridge Weekend War");

    // Not on disk: no previous-version block at all.
    p.show_one(mod("Dabble Framework", "3000000110", 2, false), d);
    EXPECT_FALSE(p.shown("minspector_previous"));
}

TEST(MInspectorPane, SeveralModsCountsButtonsAndList) {
    ModsInspector p;
    ModSummaryView s;
    // Set by hand to agree with the rows below: two in state 3 and three in state 2.
    s.out_of_date = 2;
    s.missing = 3;
    s.installed_size = "1.4 GB";
    s.download_size = "512 MB";
    std::vector<ModRowView> rows = {mod("Core Framework", "1", 3), mod("Horizon Licensed", "2", 3),
                                    mod("Dabble Framework", "3", 2, false),
                                    mod("Frostbite Island", "4", 2, false),
                                    mod("Frostbite Survival", "5", 2, false)};
    p.show_several(rows, s);
    EXPECT_EQ(p.text("minspector_several_heading"), "5 mods selected");
    EXPECT_EQ(p.text("minspector_counts_text"), "2 out of date · 3 missing · 0 unused · ");
    EXPECT_EQ(p.text("minspector_on_disk_size"), "1.4 GB");
    EXPECT_EQ(texts(p, "button_label"), QStringList{"Update 2 mods"});
    EXPECT_EQ(texts(p, "selected_name"),
              (QStringList{"Core Framework", "Horizon Licensed", "Dabble Framework",
                           "Frostbite Island", "Frostbite Survival"}));
    p.click("button_area");
    EXPECT_EQ(p.take(), Calls{"act_on_selection 0"});

    // The out-of-date ones updated: Download for the three missing.
    s.out_of_date = 0;
    // The rows still hold two mods in state 3. The button must follow the summary, not count the
    // rows for itself.
    p.show_several(rows, s);
    EXPECT_EQ(texts(p, "button_label"), QStringList{"Download 3 mods"});
    s.missing = 0;
    p.show_several(rows, s);
    // With nothing to update or download the whole bulk block is gone, not just its label.
    EXPECT_FALSE(p.shown("minspector_bulk"));

    EXPECT_EQ(find_quietly(p.item("several_validate"), "action_label")->property("text").toString(),
              "Validate 5 mods");
    p.click("several_validate");
    // Validate and Uninstall send the same codes here, 2 and 6, as their rows do in the one-mod
    // view.
    EXPECT_EQ(p.take(), Calls{"act_on_selection 2"});
    p.click("several_uninstall");
    EXPECT_EQ(p.take(), Calls{"act_on_selection 6"});
    EXPECT_EQ(p.bridge().open_panel(), ModsPanel::None);

    // show_several takes its rows by value, so the vector here still has all five and can be cut
    // down to two.
    rows.resize(2);
    s.missing = 1;
    p.show_several(rows, s);
    EXPECT_EQ(p.text("minspector_several_heading"), "2 mods selected");
    // The two labels count different things: the download counts the 1 missing mod, Uninstall
    // below counts the 2 selected.
    EXPECT_EQ(texts(p, "button_label"), QStringList{"Download 1 mod"});
    EXPECT_EQ(
        find_quietly(p.item("several_uninstall"), "action_label")->property("text").toString(),
        "Uninstall 2 mods");
}

TEST(MInspectorPane, CloseControlOnlyInTheDrawer) {
    ModsInspector p;
    p.show_one(mod("Lockbox", "3000000108", 7));
    EXPECT_FALSE(p.shown("minspector_close"));
    const double docked = p.item("minspector_check_line")->width();
    // drawer is a property of the pane and not of the bridge, so it is set on the item and needs a
    // layout pass of its own.
    p.pane()->setProperty("drawer", true);
    p.lay_out();
    ASSERT_TRUE(p.shown("minspector_close"));
    // The check line gives up width to make room for the close control.
    EXPECT_LT(p.item("minspector_check_line")->width(), docked);
    // The string form is needed because the signal is declared in QML, so there is no C++ member
    // to point to.
    QSignalSpy closed(p.pane(), SIGNAL(close_requested()));
    p.click("minspector_close_area");
    EXPECT_EQ(closed.count(), 1);

    p.show_several({mod("A", "1", 6), mod("B", "2", 6)}, {});
    ASSERT_TRUE(p.shown("minspector_several_close"));
    p.click("minspector_close_area");
    // The spy adds up over both views: one signal from the one-mod view and one from this view,
    // whose click area has the same name.
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(p.take(), Calls{});

    // Compact: 8 px wider header blocks.
    const double normal = p.item("minspector_several_heading")->width();
    // The pane is still in the drawer here, so both widths are taken with the close control
    // present and differ by compact alone.
    p.pane()->setProperty("compact", true);
    p.lay_out();
    EXPECT_DOUBLE_EQ(p.item("minspector_several_heading")->width(), normal + 8);
}

// Saves pictures for looking at and compares them with nothing; it fails only if a picture can't
// be taken or written. Two sizes, two themes and three states make 12 files.
TEST(MInspectorPane, Snapshots) {
    struct Size {
        const char* name;
        int width, height;
    };
    // The details column's width and height in a 1280 x 800 and a
    // 1920 x 1080 window.
    const Size sizes[] = {{"1280x800", 340, 700}, {"1920x1080", 360, 980}};
    // Creates the folder along with its parents and is content if it already exists. The macro
    // must be a string literal, since the file name below is joined to it at compile time.
    QDir().mkpath(QStringLiteral(TARNIK_SNAPSHOT_DIR));
    for (const Size& size : sizes)
        for (bool light : {false, true}) {
            // The size is fixed when the pane is built, so each size and theme gets a new one, and
            // no state carries over between them.
            ModsInspector p(size.width, size.height);
            p.set_light(light);
            // The ASSERT inside leaves only this lambda, so a failed grab skips its own file and
            // the test goes on to the next state. For example, save("multi") in the first round
            // writes mods-multi-1280x800-dark.png.
            const auto save = [&](const char* state) {
                p.lay_out();
                const QImage image = p.window()->grabWindow();
                ASSERT_FALSE(image.isNull());
                EXPECT_TRUE(
                    image.save(QStringLiteral(TARNIK_SNAPSHOT_DIR "/mods-%1-%2-%3.png")
                                   .arg(QString::fromLatin1(state), QString::fromLatin1(size.name),
                                        light ? QStringLiteral("light") : QStringLiteral("dark"))));
            };
            ModSummaryView s;
            s.out_of_date = 1;
            s.unused = 2;
            s.installed_size = "1.4 GB";
            s.download_size = "4.2 MB";
            // The rows match the summary above: two unused mods in state 6 and one out of date in
            // state 3.
            p.show_several({mod("Ironclad Vehicles", "3000000101", 6),
                            mod("Campfire Map Style", "3000000106", 6),
                            mod("Core Framework", "3000000107", 3)},
                           s);
            save("multi");

            ModDetailsView d;
            d.server_count = 3;
            d.mismatch_server = "Ridge Weekend War";
            d.workshop_age_s = 0;
            d.has_backup = true;
            d.backup_serves_mismatch = true;
            d.backup_size = "3.6 MB";
            d.backup_server = "Ridge Weekend War";
            d.backup_time_s = static_cast<std::int32_t>(
                QDateTime(QDate(2026, 10, 2), QTime(12, 0)).toSecsSinceEpoch());
            auto lockbox = mod("Lockbox", "3000000108", 4);
            lockbox.collection = "Tarnik Essentials";
            auto users = servers(3, 1);
            // The third server becomes the one named as the mismatch, with mark 2, so its line
            // says "files differ" while the other two match.
            users[2] = {"Ridge Weekend War", 4, 2};
            p.show_one(lockbox, d, users);
            save("mismatch");

            ModDetailsView dl;
            dl.server_count = 1;
            dl.download_done = "67 MB";
            dl.download_total = "370 MB";
            dl.workshop_age_s = 0;
            auto frost = mod("Frostbite Island", "3000000117", 0, false);
            frost.size_text = "370 MB";
            // Agrees with the sizes above: 67 of 370 MB is 18.1 percent.
            frost.progress_percent = 18;
            frost.days_since_used = -1;
            // A long name with separators shows how a users line copes with it; mark 0 leaves out
            // the files note.
            p.show_one(frost, dl, {{"Frostbite Survival | Hardcore | 1PP", 2, 0}});
            save("downloading");
        }
}
