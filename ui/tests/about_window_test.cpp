// The About page, the licences and funding panels and the tour: their rules
// as tables of cases, then the real main window on the off-screen platform
// with the states posted into the globals as the services would.

#include "layout_checks.hpp"
#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/about/about_rules.hpp"
#include "ui/about/licence_list.hpp"
#include "ui/bridge/funding_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"
#include "ui/bridge/tour_bridge.hpp"
#include "ui/bridge/updates_bridge.hpp"
#include "ui/setup/tour_rules.hpp"
#include "ui/shell/shell.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/words/app_global.hpp"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using tarnik::ui::AboutInput;
using tarnik::ui::AboutStatus;
using tarnik::ui::AboutTone;
using tarnik::ui::MainWindow;
using tarnik::ui::Page;
using tarnik::ui::UpdatesBridge;
using tarnik::ui::UpdateState;

// A std::string compares by content with the tables' C strings, and gtest prints it readably when
// a check fails.
std::string about_s(const QString& s) {
    return s.toStdString();
}

// Which of the card's optional parts and buttons a status has, as letters:
// p progress, n notes, c check now, k checking, x cancel, l later,
// r restart, o open log, t try again, u undo.
std::string about_parts(const AboutStatus& s) {
    // The letters come out in the order of this array, so an expected string must follow it too:
    // progress, notes and cancel give "pnx", and "xnp" would not match.
    std::string out;
    const std::pair<bool, char> parts[] = {{s.progress, 'p'}, {s.notes, 'n'},    {s.check_now, 'c'},
                                           {s.checking, 'k'}, {s.cancel, 'x'},   {s.later, 'l'},
                                           {s.restart, 'r'},  {s.open_log, 'o'}, {s.try_again, 't'},
                                           {s.undo, 'u'}};
    for (auto [on, c] : parts)
        if (on)
            out += c;
    return out;
}

// One input goes through the whole test, and each block changes only the fields it is about. Later
// blocks depend on what earlier ones set or cleared, so moving a block can change what it checks.
TEST(AboutRules, EachStateHasItsIconHeadlineDetailAndParts) {
    // Fixes the language, so that the English texts below don't depend on the machine's locale.
    install_translations(QLocale(QLocale::English));
    AboutInput in;
    // The expected texts call track 1 Beta and track 0, the older track below, Live.
    in.track = 1;
    in.running = QStringLiteral("4.0.4");
    in.new_version = QStringLiteral("4.1.0");
    in.has_notes = true;
    in.failure = QStringLiteral("The download's SHA-256 didn't match.");
    in.failed_step = static_cast<int>(tarnik::ui::UpdateFailure::Download);
    in.older_track = 0;
    in.older_version = QStringLiteral("4.0.3");
    // Times are in seconds: 1000 - 880 = 120 gives "Checked 2 min ago", and 1000 - 700 = 300 gives
    // "Last answered 5 min ago".
    in.clock = 1000;
    in.last_check = 880;
    in.last_answer = 700;
    in.host = QStringLiteral("tarnik.app");
    // The cases differ only in their state. States 6 and 9 share a headline and a detail, but 9
    // has a milder tone and no button at all.
    const struct {
        int state;
        const char* icon;
        AboutTone icon_tone;
        AboutTone frame;
        const char* headline;
        const char* detail;
        const char* parts;
    } cases[] = {
        {0, "tick", AboutTone::Good, AboutTone::Neutral, "You have the newest version on Beta",
         "Checked 2 min ago. Tarnik checks every 5 minutes and downloads an update by itself.",
         "c"},
        {1, "refresh", AboutTone::Muted, AboutTone::Neutral, "Checking for an update…",
         "Asking tarnik.app for the newest Beta version.", "k"},
        {2, "export", AboutTone::Accent, AboutTone::Accent, "Tarnik 4.1.0 is downloading",
         "Keep playing; nothing changes until you restart Tarnik.", "pnx"},
        {3, "up2", AboutTone::Accent, AboutTone::Accent, "Tarnik 4.1.0 is ready",
         "Restarting takes about 5 seconds. If you don't, it's installed the next time Tarnik "
         "starts. If DayZ is running, Tarnik waits until you close it.",
         "nlr"},
        {4, "warn", AboutTone::Danger, AboutTone::Danger, "The update to 4.1.0 didn't download",
         "The download's SHA-256 didn't match. Tarnik tries again at the next check, in 5 "
         "minutes. The log has the details.",
         "ot"},
        {5, "swap", AboutTone::Accent, AboutTone::Accent, "Moving to Live",
         "Live's newest is 4.0.3, older than the 4.0.4 you have. Tarnik stays on 4.0.4 and "
         "takes Live's next version above it. Nothing is uninstalled.",
         "u"},
        {6, "warn", AboutTone::Danger, AboutTone::Danger, "Can't reach tarnik.app",
         "Last answered 5 min ago. Tarnik keeps trying every 5 minutes; nothing else needs "
         "tarnik.app to work.",
         "c"},
        {7, "warn", AboutTone::Accent, AboutTone::Neutral,
         "No Tarnik 4 updates are published on Beta yet",
         "Last answered 5 min ago. Tarnik keeps trying every 5 minutes; nothing else needs "
         "tarnik.app to work.",
         "c"},
        {9, "warn", AboutTone::Accent, AboutTone::Neutral, "Can't reach tarnik.app",
         "Last answered 5 min ago. Tarnik keeps trying every 5 minutes; nothing else needs "
         "tarnik.app to work.",
         ""},
    };
    for (const auto& c : cases) {
        in.state = c.state;
        const AboutStatus s = tarnik::ui::about_status(in);
        // Names the state in a failure's message, since the checks below stand on the same lines
        // for each case.
        SCOPED_TRACE(c.state);
        EXPECT_EQ(about_s(s.icon), c.icon);
        EXPECT_EQ(s.icon_tone, c.icon_tone);
        EXPECT_EQ(s.frame_tone, c.frame);
        EXPECT_EQ(about_s(s.headline), c.headline);
        EXPECT_EQ(about_s(s.detail), c.detail);
        EXPECT_EQ(about_parts(s), c.parts);
        // State 6 alone counts from the last answer, 300 s ago; the others, 9 included, count from
        // the last check, 120 s ago.
        EXPECT_EQ(about_s(s.check_line),
                  c.state == 6 ? "Last answer from tarnik.app 5 min ago" : "Checked 2 min ago");
    }

    // Never checked, never answered; a failed check that found nothing; no
    // notes.
    in.last_check = -1;
    // -1 stands for never. The sentence with the age then drops out of the detail, and the check
    // line is empty.
    in.last_answer = -1;
    in.new_version.clear();
    in.has_notes = false;
    in.state = 0;
    EXPECT_EQ(about_s(tarnik::ui::about_status(in).detail),
              "Tarnik checks every 5 minutes and downloads an update by itself.");
    EXPECT_EQ(about_s(tarnik::ui::about_status(in).check_line), "");
    in.state = 4;
    // The failed step is still Download, but with new_version cleared there is no update to name,
    // so the headline speaks of the check.
    EXPECT_EQ(about_s(tarnik::ui::about_status(in).headline), "The update check failed");
    // A check that failed after an earlier one found an update names no
    // update; one that couldn't install names the update it installed.
    in.new_version = QStringLiteral("4.0.5");
    // Now a version is set, and the failed step alone decides whether the headline names it.
    in.failed_step = static_cast<int>(tarnik::ui::UpdateFailure::Check);
    EXPECT_EQ(about_s(tarnik::ui::about_status(in).headline), "The update check failed");
    in.failed_step = static_cast<int>(tarnik::ui::UpdateFailure::Install);
    EXPECT_EQ(about_s(tarnik::ui::about_status(in).headline),
              "The update to 4.0.5 couldn't be installed");
    in.new_version.clear();
    in.state = 3;
    // With has_notes off, the "nlr" of the table above loses its n.
    EXPECT_EQ(about_parts(tarnik::ui::about_status(in)), "lr");
    in.state = 6;
    // last_answer is still -1, so the detail starts at its second sentence.
    EXPECT_EQ(about_s(tarnik::ui::about_status(in).detail),
              "Tarnik keeps trying every 5 minutes; nothing else needs tarnik.app to work.");
    EXPECT_EQ(about_s(tarnik::ui::about_status(in).check_line), "");

    // The service's texts are lower-case phrases: the detail makes each a
    // sentence of its own.
    const std::pair<const char*, const char*> sentences[] = {
        {"the update's checksum doesn't match", "The update's checksum doesn't match."},
        {"Already one.", "Already one."},
        {"  spaced out ", "Spaced out."},
        {"", ""},
    };
    // The rows in turn: a capital and a full stop are added, a full stop already there isn't
    // doubled, outer spaces go, and an empty text stays empty and doesn't become a lone full stop.
    for (const auto& [failure, sentence] : sentences)
        EXPECT_EQ(about_s(tarnik::ui::about_failure_sentence(QString::fromUtf8(failure))),
                  sentence);

    // Before any check, a newer version the track's feed shows is named,
    // not "the newest version".
    in.state = 0;
    in.newer_on_track = QStringLiteral("4.0.5");
    EXPECT_EQ(about_s(tarnik::ui::about_status(in).headline), "Tarnik 4.0.5 is out on Beta");
    // The newer version changes the headline only; the one button is still the check, as nothing
    // has been downloaded.
    EXPECT_EQ(about_parts(tarnik::ui::about_status(in)), "c");
    // Cleared so that the take-back below is the only thing that can change state 0's headline.
    in.newer_on_track.clear();

    // After a take-back, the version taken back and why, in the note's
    // words, in place of "the newest version"; a note that says no why says
    // so plainly.
    in.taken_back = QStringLiteral("4.0.5");
    for (const auto& [why, detail] : std::initializer_list<std::pair<const char*, const char*>>{
             {"it hung on its way in for 60 s and was stopped",
              "It hung on its way in for 60 s and was stopped. Tarnik 4.0.4 runs as before, and "
              "takes the next version after 4.0.5 when it is out. The log has the details."},
             {"", "It didn't start well. Tarnik 4.0.4 runs as before, and takes the next version "
                  "after 4.0.5 when it is out. The log has the details."}}) {
        in.taken_back_why = QString::fromUtf8(why);
        const auto s = tarnik::ui::about_status(in);
        EXPECT_EQ(about_s(s.headline), "Tarnik 4.0.5 was taken back");
        EXPECT_EQ(about_s(s.detail), detail);
        EXPECT_EQ(s.icon_tone, AboutTone::Danger);
        // Compared with plain state 0, which has "c", a take-back adds the log button, to which
        // the detail's last sentence points.
        EXPECT_EQ(about_parts(s), "co");
    }
    in.taken_back.clear();
    in.taken_back_why.clear();

    // Goes through states 0 to 7 and expects a restart for 3 alone. The state is printed on
    // failure.
    for (int state = 0; state <= 7; ++state)
        EXPECT_EQ(
            tarnik::ui::about_return_restarts(Qt::Key_Return, static_cast<UpdateState>(state)),
            state == 3)
            << state;
    // The right state with another key: being ready isn't enough.
    EXPECT_FALSE(tarnik::ui::about_return_restarts(Qt::Key_Space, UpdateState::Ready));
    EXPECT_EQ(about_s(tarnik::ui::track_words_description(1)),
              "Earlier updates, for players who don't mind the odd problem.");
    // 7 is none of the tracks 0 to 2 that the page's test posts, and it gets the text for
    // everyone, not an empty one.
    EXPECT_EQ(about_s(tarnik::ui::track_words_description(7)), "Everyone. The tested release.");
}

TEST(TourRules, TheCardsPlaceByStepWindowAndRail) {
    // `names` says whether the rail shows its names, which moves the card 136 px to the right: 396
    // against 260 at step 3, and 596 against 460 at step 7. In a window 400 px wide the card keeps
    // 16 px from the left edge.
    const struct {
        int step;
        double width, height;
        bool names;
        double x, y;
    } cases[] = {
        {1, 1280, 800, true, 420, 800.0 / 3},
        {2, 1600, 800, true, 780, 184},
        {2, 1500, 800, true, 700, 184},
        {2, 400, 800, true, 16, 184},
        {3, 1280, 800, true, 396, 96},
        {3, 1280, 800, false, 260, 96},
        {4, 1280, 800, false, 260, 140},
        {6, 1280, 800, true, 810, 96},
        {7, 1280, 800, true, 596, 300},
        {7, 1280, 800, false, 460, 300},
        {9, 400, 800, true, 16, 96},
        // A low window holds the card 16 px above its foot.
        {7, 1280, 400, true, 596, 400 - 200 - 16},
        {7, 1280, 100, true, 596, 16},
    };
    for (const auto& c : cases) {
        // The 200 is the card's height. Step 7 wants y = 300, but a window 400 high allows only
        // 400 - 200 - 16 = 184. At a height of 100 the same sum gives -116, and the top margin of
        // 16 wins.
        const QPointF p = tarnik::ui::tour_card_place(c.step, c.width, c.height, 200, c.names);
        EXPECT_DOUBLE_EQ(p.x(), c.x) << c.step << " " << c.width;
        EXPECT_DOUBLE_EQ(p.y(), c.y) << c.step << " " << c.height;
    }
    using tarnik::ui::TourKeyAction;
    EXPECT_EQ(tarnik::ui::tour_key_action(Qt::Key_Escape, 1), TourKeyAction::End);
    EXPECT_EQ(tarnik::ui::tour_key_action(Qt::Key_Return, 1), TourKeyAction::Next);
    // Step 9 is the last, so Return ends the tour there, where at step 1 it goes on.
    EXPECT_EQ(tarnik::ui::tour_key_action(Qt::Key_Return, 9), TourKeyAction::End);
    EXPECT_EQ(tarnik::ui::tour_key_action(Qt::Key_A, 3), TourKeyAction::Unhandled);
    // Tab is left unhandled just as a letter is, so the tour doesn't claim it.
    EXPECT_EQ(tarnik::ui::tour_key_action(Qt::Key_Tab, 3), TourKeyAction::Unhandled);
}

TEST(LicenceList, EveryRowHasItsTextAndTheCreditsNameNoDbIp) {
    const auto rows = tarnik::ui::licence_rows();
    // An ASSERT, because the next line reads rows[0] and would be out of bounds in an empty list.
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(rows[0].name, "Qt 6");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Opening the file proves that the row's path leads somewhere, and the size check below
        // that it holds more than a stub.
        QFile text(QString::fromStdString(r.text_path));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        EXPECT_GT(text.size(), 100);
        // The licence line must have at least two parts, with a spaced dot between them.
        EXPECT_NE(r.licence_line.find(" · "), std::string::npos);
    }
    const std::string credits = tarnik::ui::licence_credits().toStdString();
    // rfind with position 0 can match only at the very start, so this asks whether the credits
    // begin with these words.
    EXPECT_EQ(credits.rfind("Qt 6, Inter, JetBrains Mono and the other parts", 0), 0u) << credits;
    EXPECT_EQ(credits.find("DB-IP"), std::string::npos);
}

// Opens the real main window on the About page and records the actions its controls call. The
// members are empty until open() has run, so each test calls it first; `w` and `u` come from
// `main` and are set again with each new window.
class AboutPage : public ::testing::Test {
protected:
    // A failed ASSERT in here leaves only open(), not the test that called it.
    void open(int width = 1280, int height = 800) {
        install_translations(QLocale(QLocale::English));
        main = open_main_window(width, height);
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        u = main->global<UpdatesBridge>();
        u->post_site_host(QStringLiteral("tarnik.app"));
        u->post_running_version(QStringLiteral("4.0.4"));
        main->go_to_page(static_cast<int>(Page::About));
        settle_frame(w);
        // Drops whatever opening the page has recorded, so that a test compares only the calls it
        // caused itself.
        calls->take();
    }
    // Gives null both when the About screen isn't loaded and when it has no item of that name.
    QQuickItem* in_screen(const char* name) {
        QQuickItem* s = loaded_item(w, "screen_AboutScreen");
        return s ? find_quietly(s, name) : nullptr;
    }
    std::string text_of(const char* name) {
        QQuickItem* item = in_screen(name);
        return item ? item->property("text").toString().toStdString() : "<none>";
    }
    // An item counts as shown only if it and each parent up to the root are visible. For a missing
    // item the loop doesn't run, and the last line gives false.
    bool shown(const char* name) {
        QQuickItem* item = in_screen(name);
        for (QQuickItem* i = item; i; i = i->parentItem())
            if (!i->isVisible())
                return false;
        return item != nullptr;
    }
    void press_return() {
        key(w, Qt::Key_Return);
        settle();
    }
    // The tour is drawn in a layer of its own, so in_screen(), which looks inside the About
    // screen, wouldn't find its items.
    std::string text_of_tour(const char* name) {
        QQuickItem* item = find_quietly(loaded_item(w, "layer_TourLayer"), name);
        return item ? item->property("text").toString().toStdString() : "<none>";
    }
    // Posts the state as the updates service would, then lets a frame settle so that the page has
    // followed it before a check reads it.
    void post_state(UpdateState s) {
        u->post_update_state(s);
        settle_frame(w);
    }

    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    UpdatesBridge* u = nullptr;
};

// Walks the card through eight states, checking buttons, progress, notes and the Return key in
// each, then clicks each button in a state that shows it.
TEST_F(AboutPage, TheCardFollowsTheStateAndReturnRestartsOnlyWhenReady) {
    open();
    // The version and the notes carry tags on purpose: the checks further down expect them to
    // appear as typed and not as formatting.
    u->post_new_version(QStringLiteral("<b>4.1</b>"));
    u->post_new_notes(QStringLiteral("Faster <i>scans</i>\nFewer clicks"));
    u->post_new_size(QStringLiteral("38 MB"));
    // The download as the updates service posts it: its task's row.
    tarnik::ui::TaskView download;
    // The id has to be the one that belongs to the kind, since a TaskRow finds its task by id
    // alone.
    download.id = tarnik::ui::task_id_of(tarnik::ui::TaskKind::Update);
    download.kind = tarnik::ui::TaskKind::Update;
    download.phase = tarnik::ui::TaskPhase::Working;
    // Percent and bytes disagree on purpose or not at all in effect: 12 of 38 MB is about 32 %,
    // yet the bar below is half full, so it follows the percent and the text follows the bytes.
    download.percent = 50;
    download.bytes_done = 12'000'000;
    download.bytes_total = 38'000'000;
    main->global<tarnik::ui::TasksBridge>()->post_task(download);
    // The full set is checked in each state, so a button that shows where it shouldn't fails the
    // test just as a missing one does.
    const char* buttons[] = {"check_now_button", "checking_button", "cancel_button",
                             "later_button",     "restart_button",  "open_log_button",
                             "try_again_button", "undo_button"};
    const struct {
        UpdateState state;
        std::vector<std::string> shown;
    } cases[] = {
        {UpdateState::Idle, {"check_now_button"}},
        {UpdateState::Checking, {"checking_button"}},
        {UpdateState::Downloading, {"cancel_button"}},
        {UpdateState::Ready, {"later_button", "restart_button"}},
        {UpdateState::Failed, {"open_log_button", "try_again_button"}},
        {UpdateState::OlderTrack, {"undo_button"}},
        {UpdateState::Unreachable, {"check_now_button"}},
        {UpdateState::NoFeed, {"check_now_button"}},
    };
    for (const auto& c : cases) {
        post_state(c.state);
        SCOPED_TRACE(static_cast<int>(c.state));
        for (const char* b : buttons)
            EXPECT_EQ(shown(b), std::find(c.shown.begin(), c.shown.end(), b) != c.shown.end()) << b;
        EXPECT_EQ(shown("download_progress"), c.state == UpdateState::Downloading);
        EXPECT_EQ(shown("whats_new"),
                  c.state == UpdateState::Downloading || c.state == UpdateState::Ready);
        press_return();
        const auto took = calls->take();
        // take() also empties the record, so each case counts only its own key press.
        EXPECT_EQ(took.size(), c.state == UpdateState::Ready ? 1u : 0u);
    }
    // The loop ended in NoFeed, and the download's headline and line need their state back.
    post_state(UpdateState::Downloading);
    EXPECT_EQ(text_of("status_headline"), "Tarnik <b>4.1</b> is downloading");
    // The headline's text alone would be the same with rich text on, so the format is checked as
    // well.
    EXPECT_EQ(in_screen("status_headline")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(in_screen("whats_new_notes")->property("textFormat").toInt(), Qt::PlainText);
    // The download's line: its bar, half full, and how much is done.
    QQuickItem* line = in_screen("download_line");
    ASSERT_TRUE(line);
    EXPECT_EQ(find_quietly(line, "task_beside")->property("text").toString().toStdString(),
              "12 MB of 38 MB");
    QQuickItem* bar = find_quietly(line, "bar_only");
    ASSERT_TRUE(bar);
    // The bar is 320 px wide, and at 50 percent its fill is 320 / 2 = 160.
    EXPECT_EQ(bar->width(), 320);
    EXPECT_EQ(find_quietly(bar, "task_fill")->width(), 160);
    // Its end takes the row away, and the line shows no progress.
    download.phase = tarnik::ui::TaskPhase::None;
    main->global<tarnik::ui::TasksBridge>()->post_task(download);
    settle_frame(w);
    // A task posted with phase None is removed from the list, not kept as an idle row.
    EXPECT_EQ(main->global<tarnik::ui::TasksBridge>()->tasks().count(), 0);
    EXPECT_EQ(find_quietly(bar, "task_fill")->width(), 0);
    // The state is still Downloading here, so Cancel is on the card even though the task's row has
    // gone.
    click(w, in_screen("cancel_button"));
    post_state(UpdateState::Ready);
    click(w, in_screen("later_button"));
    click(w, in_screen("restart_button"));
    post_state(UpdateState::Failed);
    click(w, in_screen("open_log_button"));
    click(w, in_screen("try_again_button"));
    post_state(UpdateState::OlderTrack);
    click(w, in_screen("undo_button"));
    // The calls are compared in the order of the clicks. Try again records "check_now", as it
    // starts a new check and has no action of its own.
    EXPECT_EQ(calls->take(), (Calls{"cancel_download", "later", "restart_and_update",
                                    "open_log_folder", "check_now", "undo_track"}));
}

// A downloaded update that couldn't be installed, as the updates service
// posts it: the card names the install, its detail is sentences, its Try
// again asks for a check, and the status line no longer offers the
// restart. Right after the start, a newer version on the track isn't
// called the newest.
TEST_F(AboutPage, AFailedInstallSaysSoAndTheStatusLineDropsItsRestart) {
    open();
    auto* app = main->global<tarnik::ui::App>();
    u->post_new_version(QStringLiteral("4.0.5"));
    u->post_newer_on_track(QStringLiteral("4.0.5"));
    settle_frame(w);
    // This test posts no track, and the page then reads Live.
    EXPECT_EQ(text_of("status_headline"), "Tarnik 4.0.5 is out on Live");
    u->post_ready_version(QStringLiteral("4.0.5"));
    // The status line reads its ready version from App and the card from UpdatesBridge, so both
    // have to be posted, as both are changed again on failure.
    app->post_ready_version(QStringLiteral("4.0.5"));
    post_state(UpdateState::Ready);
    // Searched from the window's content item, because the status line lies outside the About
    // screen.
    EXPECT_TRUE(find_quietly(w->contentItem(), "status_restart"));
    u->post_failed_step(tarnik::ui::UpdateFailure::Install);
    u->post_failure(QStringLiteral(
        "this copy of Tarnik doesn't run from an AppImage, so it can't update itself"));
    // An empty version withdraws the restart offer from the status line; the card's own change
    // comes with the Failed state.
    app->post_ready_version(QString());
    post_state(UpdateState::Failed);
    EXPECT_EQ(text_of("status_headline"), "The update to 4.0.5 couldn't be installed");
    // The posted phrase starts in lower case and has no full stop; the card makes it a sentence
    // before adding its own two.
    EXPECT_EQ(text_of("status_detail"),
              "This copy of Tarnik doesn't run from an AppImage, so it can't update itself. "
              "Tarnik tries again at the next check, in 5 minutes. The log has the details.");
    EXPECT_FALSE(find_quietly(w->contentItem(), "status_restart"));
    // The status line says it in place of Restart and update, with why.
    app->post_update_failure(QStringLiteral("there isn't room for it in /apps"));
    app->post_failed_update_version(QStringLiteral("4.0.5"));
    settle_frame(w);
    // Here the reason follows a colon, so it keeps its lower case and gets no full stop, unlike in
    // the card's detail.
    EXPECT_EQ(text_of("status_update_failed_text"),
              "The update to 4.0.5 couldn't be installed: there isn't room for it in /apps");
    click(w, in_screen("try_again_button"));
    EXPECT_EQ(calls->take(), (Calls{"check_now"}));
}

// Clicks through the page's links and switches and compares the recorded calls in order, then
// opens the licences panel and tries the keys that should and shouldn't close it.
TEST_F(AboutPage, TracksLinksAndLicencesCallTheirCallbacks) {
    open();
    // The middle value is the track's number, by which the cards are named. Only the first row has
    // its flag set, and its card is the one with the 2 px border.
    u->track_rows().replace(std::vector<tarnik::ui::UpdateTrackRowRecord>{
        {"4.0.4", 0, true}, {"4.1.0-beta.2", 1, false}, {"—", 2, false}});
    settle_frame(w);
    ASSERT_TRUE(in_screen("track_card_1"));
    EXPECT_TRUE(shown("your_track"));
    // `border` is a grouped property, so its width is read through the object it holds.
    EXPECT_EQ(
        in_screen("track_card_0")->property("border").value<QObject*>()->property("width").toInt(),
        2);
    // The two cards hold different texts, and still have to be equally tall.
    EXPECT_EQ(in_screen("track_card_1")->height(), in_screen("track_card_2")->height());
    // Looked up inside card 1, so that the click is sure to be the one for Beta.
    QQuickItem* beta = find_quietly(in_screen("track_card_1"), "switch_track_button");
    ASSERT_TRUE(beta);
    EXPECT_EQ(beta->property("text").toString(), QStringLiteral("Switch to Beta"));
    click(w, beta);
    click(w, in_screen("auto_check_row"));
    click(w, in_screen("site_button"));
    click(w, in_screen("discord_button"));
    click(w, in_screen("support_button"));
    click(w, in_screen("donations_link"));
    // The support button and the donations link open the same link, 2. The first click on the
    // automatic check turns it off, so it starts out on.
    EXPECT_EQ(calls->take(), (Calls{"set_track 1", "set_auto_check off", "open_link 0",
                                    "open_link 1", "open_link 2", "open_link 2"}));
    EXPECT_EQ(text_of("donations_link"), "tarnik.app/donations");
    // No build date has been posted, so the line ends right after "built ".
    EXPECT_EQ(text_of("version_line"), "· Live track · built ");

    click(w, in_screen("show_licences_button"));
    settle_frame(w);
    EXPECT_EQ(u->about_panel(), tarnik::ui::AboutPanel::Licences);
    QQuickItem* panel = loaded_item(w, "layer_LicencesPanel");
    ASSERT_TRUE(panel);
    QQuickItem* card = find_quietly(panel, "panel_card");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->width(), 560);
    // Centred in the window: (1280 - 560) / 2 = 360.
    EXPECT_EQ(card->x(), 360);
    EXPECT_TRUE(find_quietly(panel, "licence_row_0"));
    key(w, Qt::Key_Up);
    settle();
    // Up isn't a closing key, so the panel has to stay open; Return, next, closes it.
    EXPECT_EQ(u->about_panel(), tarnik::ui::AboutPanel::Licences);
    key(w, Qt::Key_Return);
    settle();
    EXPECT_EQ(u->about_panel(), tarnik::ui::AboutPanel::None);
    resize_window(w, 360, 800);
    u->set_about_panel(tarnik::ui::AboutPanel::Licences);
    settle_frame(w);
    // The panel has been closed and opened again since the last look-up, so the card is found anew
    // and the old pointer isn't used.
    card = find_quietly(loaded_item(w, "layer_LicencesPanel"), "panel_card");
    ASSERT_TRUE(card);
    // In a window of 360 px the card gives up its 560 and takes 320, which leaves 40 px beside it.
    EXPECT_EQ(card->width(), 320);
    key(w, Qt::Key_Escape);
    settle();
    EXPECT_EQ(u->about_panel(), tarnik::ui::AboutPanel::None);
}

TEST_F(AboutPage, TheFundingNoticeClosesThroughTheSetupService) {
    open();
    auto* funding = main->global<tarnik::ui::FundingBridge>();
    funding->post_funding_notice_shown(true);
    settle_frame(w);
    QQuickItem* panel = loaded_item(w, "layer_FundingPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(find_quietly(panel, "panel_card")->width(), 460);
    click(w, find_quietly(panel, "funding_donations_link"));
    // Escape, Return and the button each only ask for the notice to be closed. Nothing in the test
    // answers as the service would, so the notice stays up and all three can be tried in a row.
    key(w, Qt::Key_Escape);
    key(w, Qt::Key_Return);
    click(w, find_quietly(panel, "funding_close_button"));
    EXPECT_EQ(calls->take(),
              (Calls{"open_link 2", "funding_closed", "funding_closed", "funding_closed"}));
    EXPECT_TRUE(funding->funding_notice_shown()) << "the service takes it away";
}

// The notice wraps at the card's width less its margins, and each licence
// row is as tall as its two lines: no narrow column, no gap after a row.
TEST_F(AboutPage, TheFundingNoticeAndTheLicencesFillTheirCards) {
    using tarnik::ui::test::layout_sizes;
    for (QSize size : layout_sizes) {
        SCOPED_TRACE(tarnik::ui::test::size_name(size));
        // A new window for each size, so no layout is left over from the size before.
        open(size.width(), size.height());
        main->global<tarnik::ui::FundingBridge>()->post_funding_notice_shown(true);
        settle_frame(w);
        QQuickItem* panel = loaded_item(w, "layer_FundingPanel");
        ASSERT_TRUE(panel);
        QQuickItem* card = find_quietly(panel, "panel_card");
        QQuickItem* notice = find_quietly(panel, "funding_notice");
        ASSERT_TRUE(card && notice);
        // The 32 px are the card's two side margins of 16 together.
        EXPECT_EQ(notice->width(), card->width() - 32);
        EXPECT_LE(notice->property("lineCount").toInt(), 4);
        EXPECT_FALSE(tarnik::ui::test::text_cut(notice));
        // Takes the notice away before the licences panel is opened in the same window.
        main->global<tarnik::ui::FundingBridge>()->post_funding_notice_shown(false);

        u->set_about_panel(tarnik::ui::AboutPanel::Licences);
        settle_frame(w);
        panel = loaded_item(w, "layer_LicencesPanel");
        ASSERT_TRUE(panel);
        card = find_quietly(panel, "panel_card");
        QQuickItem* list = find_quietly(panel, "licence_rows");
        ASSERT_TRUE(list);
        EXPECT_GE(list->width(), card->width() - 14) << "the card less its scroll bar";
        const auto rows = tarnik::ui::licence_rows();
        // Keeps the loop from passing without having compared neighbouring rows.
        ASSERT_GT(rows.size(), 2u);
        // -1 marks that no row has come before, so the first row's place isn't checked.
        double next_y = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string name = "licence_row_" + std::to_string(i);
            QQuickItem* row = find_quietly(panel, name.c_str());
            ASSERT_TRUE(row);
            EXPECT_EQ(row->width(), list->width() - 32);
            double lines = 0;
            for (QQuickItem* text : row->childItems()) {
                EXPECT_FALSE(tarnik::ui::test::text_cut(text));
                lines += text->height();
            }
            // The row may be no taller than its texts, the 2 px between them and 4 px above and
            // below, with half a pixel for rounding: two lines of 16 px allow 32 + 2 + 8 + 0.5 =
            // 42.5.
            EXPECT_LE(row->height(), lines + 2 + 8 + 0.5)
                << "2 between the lines, 4 above and below";
            if (next_y >= 0) {
                // Each row has to start exactly where the one before it ended.
                EXPECT_EQ(row->y(), next_y);
            }
            next_y = row->y() + row->height();
        }
        u->set_about_panel(tarnik::ui::AboutPanel::None);
        // Lets go of this window before open() makes the next one.
        main.reset();
    }
}

TEST_F(AboutPage, TheTourWalksNinePagesAndKeepsItsKeys) {
    open();
    auto* tour = main->global<tarnik::ui::TourBridge>();
    auto* shell = main->global<tarnik::ui::Shell>();
    // Listed in the tour's order, one page for each step.
    const Page pages[] = {Page::About,       Page::Servers,  Page::Discover,
                          Page::Mods,        Page::Identity, Page::Offline,
                          Page::Maintenance, Page::Settings, Page::Help};
    tour->start_tour();
    settle_frame(w);
    for (int step = 1; step <= 9; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(tour->tour_step(), step);
        // Steps count from 1 and the array from 0; step 0 means that no tour is running.
        EXPECT_EQ(shell->page(), pages[step - 1]);
        QQuickItem* layer = loaded_item(w, "layer_TourLayer");
        ASSERT_TRUE(layer);
        // The keys reach the tour only while this item has the focus, and each change of page
        // could take it away, so it is checked at every step.
        EXPECT_TRUE(find_quietly(layer, "tour_keys")->hasActiveFocus());
        // No Return at step 9: there it would end the tour, and the checks below need the last
        // card.
        if (step < 9) {
            key(w, Qt::Key_Return);
            settle_frame(w);
        }
    }
    EXPECT_EQ(text_of_tour("tour_title"), "Ask anything here");
    click(w, find_quietly(loaded_item(w, "layer_TourLayer"), "tour_back"));
    settle_frame(w);
    EXPECT_EQ(tour->tour_step(), 8);
    // Drops what the walk has recorded, so that only the call made by Escape is compared.
    calls->take();
    key(w, Qt::Key_Escape);
    settle_frame(w);
    EXPECT_EQ(tour->tour_step(), 0);
    EXPECT_EQ(calls->take(), (Calls{"tour_finished"}));
    // Back had led from step 9 to step 8, whose page is Settings, and ending the tour there
    // doesn't return to About, where it began.
    EXPECT_EQ(shell->page(), Page::Settings) << "ending leaves the last page";
}

} // namespace
