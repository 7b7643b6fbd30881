// The catalogues and widgets as QML sees them: bindings that call a word
// function follow the clock, the theme, the globals and the language; the
// widgets keep their sizes, colours and behaviour.

#include "qml_support.hpp"

#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/record_values.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/icons/icon_picture.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/table/server_row_facts.hpp"
#include "ui/words/app_global.hpp"
#include "ui/words/mc.hpp"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace {

// A null object gives an empty text rather than a crash. TestWindow::find has by then recorded the
// missing name, so the test fails with the right reason.
QString text_of(QObject* o) {
    return o ? o->property("text").toString() : QString();
}
// A null object gives -1, not 0, because 0 is an expected width, height or position in several
// tests and would let a missing object pass.
double num_of(QObject* o, const char* p) {
    return o ? o->property(p).toDouble() : -1;
}
// Gives #RRGGBB in capitals with the alpha dropped, so expected colours read through this helper
// are written in capitals. The pixel checks call QColor::name themselves and compare with small
// letters.
QString colour_of(QObject* o, const char* p) {
    return o ? o->property(p).value<QColor>().name(QColor::HexRgb).toUpper() : QString();
}
// The item's middle in scene coordinates, rounded to whole pixels, which is what the mouse calls
// on the window take. It uses the item's present place, so call it after any layout change that
// moves the item.
QPoint centre(QObject* o) {
    auto* item = qobject_cast<QQuickItem*>(o);
    return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint()
                : QPoint();
}

// Every test gets its own engine, and with it its own globals, so a theme or a posted value set in
// one test isn't there in the next. The engine is a member and the windows are locals of the test
// body, so a window is gone before the engine it refers to.
class Qml : public ::testing::Test {
protected:
    std::unique_ptr<QQmlEngine> engine = make_engine();
};

} // namespace

// The two records are filled once and not touched again; what changes between the checks is the
// clock posted to the bridge. The texts can follow only if the word functions read that clock as
// part of their bindings.
TEST_F(Qml, ServerStateFollowsTheClock) {
    TestWindow w(*engine, R"(
        Item {
            id: records
            property serverRow answered
            property serverRow reboots
            Component.onCompleted: {
                answered.state = QueryState.NotResponding;
                answered.answered = true;
                answered.last_answer = 100;
                reboots.next_reboot = 200;
                reboots.reboot_interval = 3600;
            }
        }
        Text {
            objectName: "state"
            text: Words.words_server_state(records.answered, true)
        }
        Text {
            objectName: "countdown"
            text: Words.words_reboot_countdown(records.reboots)
        })");
    auto* bridge = qobject_cast<tarnik::ui::ListViewBridge*>(w.global("ListViewBridge"));
    // The last answer was at 100, so this is 3599 s of silence, one second short of the hour at
    // which the length of the silence joins the text.
    bridge->post_clock(100 + 3599);
    EXPECT_EQ(text_of(w.find("state")), "Not responding");
    bridge->post_clock(100 + 3600);
    EXPECT_EQ(text_of(w.find("state")), "Not responding for 1 h");
    // The clock may also go back. At 150 the reboot set for 200 is 50 s away, and the countdown
    // shows the bare seconds.
    bridge->post_clock(150);
    EXPECT_EQ(text_of(w.find("countdown")), "50");
}

// Records made and filled in QML go to the word functions of several catalogues, which shows that
// the value types, their fields and the enums carry over between QML and C++. The numbers differ
// within a record, so a field read in place of another would show in the sentence.
TEST_F(Qml, RecordsAreReadFromTheirValueTypes) {
    TestWindow w(*engine, R"(
        Item {
            id: records
            property finding full
            property task bar
            property modRow mod
            property checkLine mods_line
            Component.onCompleted: {
                full.kind = FindingKind.Full;
                full.number = 60;
                full.limit = 60;
                full.queue = 4;
                bar.kind = TaskKind.ModFix;
                bar.phase = TaskPhase.Working;
                bar.current = 2;
                bar.total = 5;
                bar.name = "CF";
                bar.item_percent = 40;
                mod.installed = true;
                mod.installed_date_known = true;
                mod.installed_date_day = 3;
                mod.installed_date_month = 4;
                mod.installed_date_year = 2025;
                mod.days_since_used = -1;
                mods_line.kind = CheckKind.WorkshopMods;
                mods_line.state = CheckState.Found;
                mods_line.count = 1;
            }
        }
        Text { objectName: "says"; text: Says.says_launch_readiness(records.full) }
        Text { objectName: "bar"; text: Bar.bar_download_status(records.bar) }
        Text { objectName: "mw"; text: MW.mw_mod_dates_line(records.mod) }
        Text { objectName: "check"; text: CheckWords.check_words_pc_check(records.mods_line) }
        Text { objectName: "kind"; text: Words.words_kind_name(ServerKind.PvE) })");
    // A number of 60 against a limit of 60, with a queue of 4, fills the three places of the
    // sentence in that order.
    EXPECT_EQ(text_of(w.find("says")), "Full: 60 of 60, 4 in the queue");
    EXPECT_EQ(text_of(w.find("bar")), "2 of 5 · CF · 40%");
    // The text begins with its separator, so it can follow other text on the line. A value of -1
    // for the days since use reads as "never used", while a known date is written as day, short
    // month and year.
    EXPECT_EQ(text_of(w.find("mw")), " · installed 3 Apr 2025 · never used");
    // A count of 1 picks the singular, "1 Workshop mod".
    EXPECT_EQ(text_of(w.find("check")), "1 Workshop mod found");
    EXPECT_EQ(text_of(w.find("kind")), "PvE") << "the enum's value reaches its word";
}

// One window holds a binding for each source a word or colour may depend on: the theme, the
// settings bridge, Mc and App. Each source is then changed from C++ and the text or colour read
// straight away, with no event loop in between, so the bindings must update during the change
// itself.
TEST_F(Qml, WordsFollowTheThemeAndTheGlobals) {
    TestWindow w(*engine, R"(
        Rectangle { objectName: "queued"; color: MW.mw_state_color(1) }
        Rectangle { objectName: "downloading"; color: MW.mw_state_color(0) }
        Text { objectName: "section"; text: SW.sw_section_name(7) }
        Text { objectName: "summary"; text: Mc.mc_mod_check_summary() }
        Text { objectName: "toast"; text: App.toast_message })");
    // The properties are set on the engine's own WindowTheme, the same object that the window's
    // bindings read.
    QObject* theme = w.global("WindowTheme");
    theme->setProperty("light", true);
    EXPECT_EQ(colour_of(w.find("queued"), "color"), "#494B57");
    theme->setProperty("light", false);
    EXPECT_EQ(colour_of(w.find("queued"), "color"), "#B4B8BF");
    // The theme is dark at this point, so the expected colour is that of accent choice 1 in the
    // dark theme. Reordering these lines changes what is expected.
    theme->setProperty("accent_choice", 1);
    EXPECT_EQ(colour_of(w.find("downloading"), "color"), "#8DD6D4");

    // This Linux program's wording holds from the start; the name follows the flag.
    EXPECT_EQ(text_of(w.find("section")), "Desktop & startup");
    // The name is turned to the other wording and back, so a binding that updated only once would
    // be caught by the last check.
    auto* settings = qobject_cast<tarnik::ui::SettingsBridge*>(w.global("SettingsBridge"));
    settings->post_desktop_section(false);
    EXPECT_EQ(text_of(w.find("section")), "Windows & startup");
    settings->post_desktop_section(true);
    EXPECT_EQ(text_of(w.find("section")), "Desktop & startup");

    auto* mc = qobject_cast<tarnik::ui::Mc*>(w.global("Mc"));
    // Until a phase is posted, the summary is empty.
    EXPECT_EQ(text_of(w.find("summary")), "");
    // The count is posted while the summary is still empty and shows once the phase turns to
    // Checking, so a value posted ahead of its phase has to be kept. With 2 libraries the sentence
    // takes its plural form.
    mc->post_libraries_reading(2);
    mc->post_check_phase(tarnik::ui::CheckPhase::Checking);
    EXPECT_EQ(text_of(w.find("summary")), "Checking… reading 2 Steam libraries");

    auto* app = qobject_cast<tarnik::ui::App*>(w.global("App"));
    // The toast's sentence is put together from its kind and its text: "2.1 GB" alone says nothing
    // about what happened, and SpaceFreed makes it "Freed 2.1 GB".
    app->post_toast_text(QStringLiteral("2.1 GB"));
    app->post_toast_kind(tarnik::ui::ToastKind::SpaceFreed);
    EXPECT_EQ(text_of(w.find("toast")), "Freed 2.1 GB");
    // The text "2.1 GB" is still posted here; the kind None alone empties the message.
    app->post_toast_kind(tarnik::ui::ToastKind::None);
    EXPECT_EQ(text_of(w.find("toast")), "");
}

// Each of the check's posted values reaches a binding that calls Mc: a value
// the catalogue reads but doesn't follow would leave the old sentence shown.
TEST_F(Qml, EveryPostOfTheModCheckReachesItsSentence) {
    using tarnik::ui::Mc;
    TestWindow w(*engine, R"(Text { objectName: "summary"; text: Mc.mc_mod_check_summary() })");
    auto* mc = qobject_cast<Mc*>(w.global("Mc"));
    ASSERT_NE(mc, nullptr);
    // Posted before the steps begin, so that the date is already there when a later step turns the
    // sentence from today to a day further back.
    mc->post_check_date_text(QStringLiteral("3 Mar"));
    mc->post_check_phase(tarnik::ui::CheckPhase::Checking);
    // One posted value and a piece of the sentence that must appear because of it. The name in
    // posted serves only the failure message, which tells which value didn't come through.
    struct Step {
        const char* posted;
        std::function<void(Mc&)> post;
        QString shows;
    };
    // The steps build on one another and can't be reordered. Done gives "Checked today", the time
    // makes it "today 14:05", and day 2 swaps "today" for the date posted at the start, giving
    // "Checked 3 Mar 14:05". The names and libraries come after their counts, so the sentence
    // shows gaps for a while: with 2 found and one name posted it reads "CF and .", until the
    // second name makes it "CF and VPP.".
    const Step steps[] = {
        {"libraries_reading", [](Mc& m) { m.post_libraries_reading(7); }, "reading 7"},
        {"check_phase", [](Mc& m) { m.post_check_phase(tarnik::ui::CheckPhase::Done); },
         "Checked today"},
        {"check_time_text", [](Mc& m) { m.post_check_time_text("14:05"); }, "today 14:05"},
        {"installed_count", [](Mc& m) { m.post_installed_count(12); }, "12 mods installed"},
        {"check_day", [](Mc& m) { m.post_check_day(2); }, "Checked 3 Mar 14:05"},
        {"check_date_text", [](Mc& m) { m.post_check_date_text("4 Mar"); }, "Checked 4 Mar"},
        {"unlisted_found", [](Mc& m) { m.post_unlisted_found(2); }, "Found 2"},
        {"unlisted_name_1", [](Mc& m) { m.post_unlisted_name_1("CF"); }, "CF and ."},
        {"unlisted_name_2", [](Mc& m) { m.post_unlisted_name_2("VPP"); }, "CF and VPP."},
        {"unlisted_found", [](Mc& m) { m.post_unlisted_found(3); }, "CF, VPP and ."},
        {"unlisted_name_3", [](Mc& m) { m.post_unlisted_name_3("BB"); }, "CF, VPP and BB."},
        {"unlisted_more", [](Mc& m) { m.post_unlisted_more(4); }, "BB and 4 more"},
        {"unreadable_library_count", [](Mc& m) { m.post_unreadable_library_count(3); },
         "Steam libraries on ,  and ,"},
        {"unreadable_library_1", [](Mc& m) { m.post_unreadable_library_1("/mnt/a"); },
         "on /mnt/a,  and ,"},
        {"unreadable_library_2", [](Mc& m) { m.post_unreadable_library_2("/mnt/b"); },
         "/mnt/a, /mnt/b and ,"},
        {"unreadable_library_3", [](Mc& m) { m.post_unreadable_library_3("/mnt/c"); },
         "/mnt/b and /mnt/c,"},
        {"unreadable_library_more", [](Mc& m) { m.post_unreadable_library_more(2); },
         "/mnt/c and 2 more"},
    };
    for (const Step& step : steps) {
        // The piece must be missing before its step, or the check after it would pass without the
        // value having reached the sentence. It is an ASSERT because the later steps start from
        // the sentence this one leaves.
        ASSERT_FALSE(text_of(w.find("summary")).contains(step.shows)) << step.posted;
        step.post(*mc);
        EXPECT_TRUE(text_of(w.find("summary")).contains(step.shows))
            << step.posted << ": " << text_of(w.find("summary")).toStdString();
    }
}

// The window is built while the texts are English, so the catalogue installed afterwards has to
// reach bindings that have already been evaluated. It covers words from catalogue functions, a
// toast, a word made in C++ for a row and one that a widget draws itself, and then checks the way
// back to English.
TEST_F(Qml, InstallingACatalogueChangesTheShownTextsAtOnce) {
    TestWindow w(*engine, R"(
        Text { objectName: "ago"; text: Words.words_ago(120) }
        Text { objectName: "days"; text: Words.words_duration(2 * 86400) }
        Text { objectName: "day"; text: Words.words_duration(86400) }
        Text { objectName: "toast"; text: App.toast_message }
        ServerFacts { id: facts }
        Text { objectName: "ping"; text: facts.ping_word }
        WipeTag { objectName: "wipe" })");
    // LogCopied needs no posted text: its kind alone makes the whole sentence.
    qobject_cast<tarnik::ui::App*>(w.global("App"))
        ->post_toast_kind(tarnik::ui::ToastKind::LogCopied);
    // The tag draws its word itself.
    QObject* wipe_label = w.find("wipe");
    ASSERT_NE(wipe_label, nullptr);
    // The English texts are checked first, so the German ones further down can't have been there
    // from the start.
    EXPECT_EQ(text_of(w.find("ago")), "2 min ago");
    EXPECT_EQ(text_of(wipe_label), "WIPE");
    // A row's words are made in C++ from its record, and follow the
    // language all the same.
    EXPECT_EQ(text_of(w.find("ping")), "no ping");

    QTranslator test_catalogue;
    // Without the catalogue the checks below would all fail for the same reason, so the test stops
    // here if it can't be loaded.
    ASSERT_TRUE(test_catalogue.load(QStringLiteral(TARNIK_TEST_QM)));
    QCoreApplication::installTranslator(&test_catalogue);
    EXPECT_EQ(text_of(w.find("ago")), "vor 2 min");
    // One day and two days use the two plural forms of the same text, so both forms of the test
    // catalogue are read.
    EXPECT_EQ(text_of(w.find("days")), "2 Tage");
    EXPECT_EQ(text_of(w.find("day")), "1 Tag");
    EXPECT_EQ(text_of(w.find("toast")), "Neuestes Protokoll kopiert");
    EXPECT_EQ(text_of(wipe_label), "NEU");
    EXPECT_EQ(text_of(w.find("ping")), "kein Ping");

    // Taking the catalogue out has to bring the English words back as promptly. It also leaves the
    // application, which all tests in the process share, without this translator.
    QCoreApplication::removeTranslator(&test_catalogue);
    EXPECT_EQ(text_of(w.find("ago")), "2 min ago");
    EXPECT_EQ(text_of(w.find("ping")), "no ping");
    EXPECT_EQ(text_of(wipe_label), "WIPE");
}

// A table row and a card word the same facts in their own contexts, so a
// translation given for one is never what the other shows.
TEST_F(Qml, RowAndCardWordsComeFromTheirOwnContexts) {
    // Here the catalogue goes in before any facts are made, the reverse of the test above. What is
    // under test is which context a word is looked up in, not the change of language.
    QTranslator test_catalogue;
    ASSERT_TRUE(test_catalogue.load(QStringLiteral(TARNIK_TEST_QM)));
    QCoreApplication::installTranslator(&test_catalogue);
    // A fixed time that the records are built around: every time in them is this clock less some
    // seconds, so the expected ages don't depend on when the test runs.
    const int clock = 100000;
    // The starting row for every case: online, with values, answered and refreshed 120 s ago. A
    // case changes just the fields it is about, so the rest can't be the cause of a differing
    // text.
    const auto online = [&] {
        tarnik::ui::ServerRowView v;
        v.state = static_cast<int>(tarnik::ui::QueryState::Online);
        v.answered = true;
        v.has_values = true;
        v.last_answer = clock - 120;
        v.last_refresh = clock - 120;
        return v;
    };
    // One change to the starting row, the property to read afterwards and the text it must give.
    // The label in what appears only when a check fails.
    struct Case {
        const char* what;
        std::function<void(tarnik::ui::ServerRowView&)> set;
        const char* property;
        const char* shows;
    };
    // The returned setter runs after this call has ended, so it copies the seconds rather than
    // refer to them. The same goes for the minute and the milliseconds in the setters below.
    const auto silent_for = [&](int seconds) {
        return [=](tarnik::ui::ServerRowView& v) {
            v.state = static_cast<int>(tarnik::ui::QueryState::NotResponding);
            v.last_answer = clock - seconds;
        };
    };
    // The reading is dated at the clock itself, so no game time has passed since and the minute
    // shows unchanged: 390 is 6 h 30 min, shown as 06:30, and 1320 is 22:00.
    const auto in_game = [&](int minute) {
        return [=](tarnik::ui::ServerRowView& v) {
            v.game_minute_at_reading = minute;
            v.reading_time = clock;
        };
    };
    const auto ping = [](int ms) { return [=](tarnik::ui::ServerRowView& v) { v.ping = ms; }; };
    const auto refreshing = [](tarnik::ui::ServerRowView& v) { v.refreshing = true; };
    // Only the refresh is moved back. 600 s is shown as 10 min, and the answer stays 120 s old, so
    // a text built on the wrong one of the two times would say 2 min.
    const auto stale = [&](tarnik::ui::ServerRowView& v) { v.last_refresh = clock - 600; };
    // Most facts come twice, once through a row's property and once through a card's, and the test
    // catalogue words them differently: "kein Ping" against "ohne Ping", "42 msek" against "42
    // Millisek.". If one side looked its word up in the other's context, the two would read the
    // same. The phrases "the reply was cut short" and "never" stay English within the German
    // texts, and the expected strings count on that.
    const Case cases[] = {
        {"no ping", ping(-1), "ping_word", "kein Ping"},
        {"no ping", ping(-1), "card_ping_word", "ohne Ping"},
        {"a ping", ping(42), "ping_ms", "42 msek"},
        {"a ping", ping(42), "card_ping_ms", "42 Millisek."},
        {"no schedule", ping(42), "reboot_text", "Kein Neustartplan"},
        {"silent 2 min", silent_for(120), "status_note", "zuletzt geantwortet vor 2 min"},
        {"silent 2 min", silent_for(120), "card_state_line", "Antwort vor 2 min"},
        {"silent 2 h", silent_for(7200), "status_note", "seit 2 Std."},
        {"never answered",
         [](tarnik::ui::ServerRowView& v) {
             v.state = static_cast<int>(tarnik::ui::QueryState::NotResponding);
             // Overrides the answered flag of the starting row, whose last answer time is still
             // set; the flag decides, and the card says it never answered.
             v.answered = false;
         },
         "card_state_line", "nie geantwortet"},
        {"refreshing", refreshing, "status_note", "wird abgefragt…"},
        {"refreshing", refreshing, "card_state_line", "lädt neu…"},
        {"stale", stale, "status_note", "aktualisiert vor 10 min"},
        {"stale", stale, "card_state_line", "Stand vor 10 min"},
        {"unreadable",
         [](tarnik::ui::ServerRowView& v) {
             v.state = static_cast<int>(tarnik::ui::QueryState::UnreadableReply);
             v.reply_problem = static_cast<int>(tarnik::ui::ReplyProblem::CutShort);
         },
         "card_state_line", "Unlesbare Antwort: the reply was cut short"},
        {"06:30 in-game", in_game(390), "narrow_subline", "06:30 Tag · never"},
        {"22:00 in-game", in_game(1320), "narrow_subline", "22:00 Nacht · never"},
        {"12.5 h played",
         [&](tarnik::ui::ServerRowView& v) {
             in_game(390)(v);
             // Shown as 12.5 h, so the field counts tenths of an hour.
             v.hours_played = 125;
         },
         "narrow_subline", "06:30 Tag · never, 12.5 h"},
    };
    for (const Case& c : cases) {
        tarnik::ui::ServerRowView v = online();
        c.set(v);
        // New facts for each case, so no word or clock of the case before is left in them. The
        // clock goes in before the row, and the property is read when both are known.
        tarnik::ui::ServerRowFacts facts;
        facts.set_clock(clock);
        facts.set_server(tarnik::ui::ServerRow(v));
        EXPECT_EQ(facts.property(c.property).toString().toStdString(), c.shows)
            << c.what << ": " << c.property;
    }
    QCoreApplication::removeTranslator(&test_catalogue);
}

// lupdate finds every text under the part that shows it, so a catalogue
// made for those parts translates them: the words of a part built from
// several files (the join panel's stages, a Settings section, a Help or
// Identity block), of a shared piece whose words are its holder's (a search
// field's menu and key chip, a task line's header and amount, a panel
// row's delete hint), and texts with an argument keep "{}".
TEST(Catalogue, LupdateFindsTheTextsUnderThePartsThatShowThem) {
    // The result goes into a directory that is removed at the end of the test, so the catalogues
    // in the source tree are read but not written.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ts = dir.filePath(QStringLiteral("ui.ts"));
    QProcess lupdate;
    // Puts lupdate's errors into the same stream as its output, so the readAll in the exit code
    // check shows both.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // Goes over the whole ui directory, as the test is about the context each text lands in across
    // all its parts. Locations are left out, since the checks use just context and source text.
    lupdate.start(QStringLiteral(TARNIK_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-source-language"), QStringLiteral("en"),
                   QStringLiteral(TARNIK_SOURCE_DIR "/ui"), QStringLiteral("-ts"), ts});
    // False both when lupdate takes longer than two minutes and when it couldn't be started, so
    // the exit code is looked at only after a real run.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

    // Every (context, source) a .ts file holds.
    const auto messages_of = [](const QString& path) {
        // A set of pairs, so a text that occurs several times in one context counts once, while
        // the same text in two contexts stays two entries. The checks below rest on that
        // difference.
        std::set<std::pair<std::string, std::string>> messages;
        QFile file(path);
        // An EXPECT, because the ASSERT macros return nothing and can't be used in a function that
        // returns a value. With an unreadable file the loop below ends at once and an empty or
        // partial set comes back, with the failure recorded.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QXmlStreamReader xml(&file);
        std::string context;
        while (!xml.atEnd()) {
            // Only opening tags matter here. In a .ts file the name of a context comes before its
            // messages, so the name read last is the one that the following source texts belong
            // to.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText().toStdString();
            else if (xml.name() == QLatin1String("source"))
                messages.emplace(context, xml.readElementText().toStdString());
        }
        // The loop also ends when the XML is malformed, so without this check a damaged catalogue
        // would pass for a short one.
        EXPECT_FALSE(xml.hasError())
            << path.toStdString() << ": " << xml.errorString().toStdString();
        return messages;
    };
    const auto found = messages_of(ts);
    // An empty result would let the checks for unwanted contexts at the end pass without meaning
    // anything.
    ASSERT_FALSE(found.empty());
    // The shipped and the test catalogues translate texts the interface
    // still asks for, under the contexts it asks with.
    for (const char* catalogue : {TARNIK_SOURCE_DIR "/ui/i18n/tarnik-ui_en.ts",
                                  TARNIK_SOURCE_DIR "/ui/tests/i18n/tarnik-ui_test.ts"})
        for (const auto& [context, source] : messages_of(QString::fromUtf8(catalogue)))
            EXPECT_TRUE(found.count({context, source}))
                << catalogue << " holds " << context << ": " << source;

    // Each pair is the context of the part that shows the text and the text exactly as the source
    // has it, with "{}" for an argument and "%n" for a counted number. A text shown by several
    // parts is listed under each of them, as "Select all" is for Line and DiscoverScreen, since
    // each context has a translation of its own. When a text is reworded or moves to another part,
    // its pair here has to change with it, and so do the catalogues.
    const std::pair<const char*, const char*> wanted[] = {
        {"TableRow", "last answered {}"},
        {"TableRow", "for {}"},
        {"TableRow", "refreshing…"},
        {"TableRow", "updated {}"},
        {"TableRow", "day"},
        {"TableRow", "night"},
        {"TableRow", "ms"},
        {"TableRow", "no ping"},
        {"TableRow", "No schedule set"},
        {"Card", "ms"},
        {"Card", "no ping"},
        {"Card", "Unreadable reply: {}"},
        {"Card", "refreshing…"},
        {"Card", "last answered {}"},
        {"Card", "never answered"},
        {"Card", "updated {}"},
        {"JoinPanel", "Address"},
        {"JoinPanel", "Password"},
        {"JoinPanel", "Only if the server has one"},
        {"JoinPanel", "Show"},
        {"JoinPanel", "Hide"},
        {"JoinPanel", "Used only for this join. It isn't stored unless you save the server below."},
        {"JoinPanel", "Save it to my servers too"},
        {"JoinPanel", "Looking for DayZ servers at {}, as Add server does…"},
        {"JoinPanel", "No DayZ server answered at {}."},
        {"JoinPanel", "Check the address with the server's owner. If the server is restarting, "
                      "try again when it's back."},
        {"JoinPanel", "Game · query"},
        {"AddPanel", "Looking for DayZ servers at {}…"},
        {"AddPanel", "Game · query"},
        {"AccountMenu", "last used"},
        {"SettingsScreen", "Steam account"},
        {"SettingsScreen", "Start Tarnik when you log in"},
        {"SettingsScreen", "No setting matches “{}”. "},
        {"SettingsScreen", "Show Tarnik in my Discord status"},
        {"SettingsScreen", "Skip the splash screen"},
        {"SettingsScreen", "Backups folder"},
        {"SettingsScreen", "Show the overlay over DayZ"},
        {"SettingsScreen", "24-hour clock"},
        {"SettingsScreen", "Servers asked at once"},
        {"SettingsScreen", "Search settings"},
        {"SettingsScreen", "Reset layout"},
        {"SettingsScreen", "New group"},
        {"SettingsScreen", "Delete group"},
        {"SettingsScreen", "Open folder"},
        {"MaintenanceScreen", "Open DayZ's report"},
        {"MaintenanceScreen", "Install ID"},
        {"OverlayScreen", "Colour, as #RRGGBB"},
        {"OverlayScreen", "Insert a field at the cursor"},
        {"Row", "full"},
        {"Row", "on Workshop"},
        {"DiscoverScreen", "Go to Servers"},
        {"DiscoverScreen", "Players and ping:"},
        {"DiscoverScreen", "Try again"},
        {"HelpScreen", "Still stuck?"},
        {"HelpScreen", "No topic mentions “{}”"},
        {"FirstRun", "Dates, times and numbers"},
        {"FirstRun", "Player name"},
        {"FirstRun", "Show me around first"},
        {"Head", "Installed"},
        {"HeadCell", "name"},
        {"HeadCell", "Sort by {}"},
        {"IdentityScreen", "Another name"},
        {"IdentityScreen", "Up to 24 characters, as DayZ allows."},
        {"IdentityScreen", "Your player names"},
        {"IdentityScreen", "Where DayZ keeps your settings"},
        {"IdentityScreen", "Change in Settings"},
        {"AboutScreen", "Your track"},
        {"SettingsScreen", "Cut"},
        {"Line", "Cut"},
        {"Line", "Select all"},
        {"Num", "Paste"},
        {"DiscoverScreen", "Ctrl+F"},
        {"DiscoverScreen", "Select all"},
        {"ModsScreen", "Ctrl+F"},
        {"ModsScreen", "Copy"},
        {"HelpScreen", "Ctrl+F"},
        {"HelpScreen", "Paste"},
        {"AboutScreen", "{} of {}"},
        {"MovePanel", "{} of {}"},
        {"TrayRow", "Mod"},
        {"TrayRow", "Progress"},
        {"DListsPanel", "Delete"},
        {"MainWindow", "{} of {} shown"},
        {"MainWindow", "{} · Steam signed in"},
        {"MainWindow", "Joining {}, not saved: {}"},
        {"MainWindow", "Group: {}"},
        {"MainWindow", "Ping under {} ms"},
        {"MainWindow", "{} s"},
        {"MainWindow", "Nothing matches “{}” with the types and filters chosen."},
        {"EditPanel", "Default · {}"},
        {"FiltersMenu", "ms"},
        {"SettingsMenu", "The display's ({})"},
        {"NoticeStrip", "Switching to {}"},
        {"NoticeStrip", "Tarnik {} is ready"},
        {"HelpScreen", "%n topics mention “{}”"},
        {"AboutScreen", "· {} track · built {}"},
        {"AboutScreen", "What's new in {}"},
        {"AboutScreen", "Version {} · {}"},
        {"AboutScreen", "Switch to {}"},
        {"TourLayer", "Step {} of 9 · {}"},
        {"OverlayScreen", "Esc"},
        {"OverlayScreen", "Ctrl+S"},
        {"EditPanel", "04:00"},
    };
    // An EXPECT, so one run lists every missing pair and not just the first.
    for (const auto& [context, source] : wanted)
        EXPECT_TRUE(found.count({context, source})) << context << ": " << source;
    // Files that hold part of another part's words, and the task rules,
    // have no words under their own names.
    std::set<std::string> contexts;
    // Reduces the pairs to the contexts alone, for the names below that mustn't be among them.
    for (const auto& [context, source] : found)
        contexts.insert(context);
    // If one of these names turned up as a context, its texts would be looked up apart from those
    // of the part that holds it, and a translation given for that part wouldn't reach them. A new
    // file that holds a piece of another part belongs in this list.
    for (const char* piece : {"JoinLookingUp",
                              "JoinNothingFound",
                              "JoinAnswerList",
                              "FoundServerTable",
                              "AccountMenuRow",
                              "AccountSection",
                              "DesktopSection",
                              "DiagnosticsSection",
                              "DiscordSection",
                              "LaunchingSection",
                              "ModsStorageSection",
                              "OverlaySection",
                              "RegionSection",
                              "ServerListSection",
                              "SettingsSearchBox",
                              "WindowSection",
                              "GroupsSection",
                              "GroupsTable",
                              "FolderRow",
                              "CrashCard",
                              "MaintStatusBar",
                              "CustomColourRow",
                              "FieldPopup",
                              "DiscoverRow",
                              "ModsRow",
                              "DiscoverStatesPanel",
                              "DiscoverStatusLine",
                              "DiscoverNotice",
                              "FirstRunFormats",
                              "FirstRunName",
                              "FirstRunStart",
                              "HelpHome",
                              "HelpNoMatch",
                              "ModsHead",
                              "ModsHeadCell",
                              "NameRow",
                              "NewNameEditor",
                              "PlayerNamesSection",
                              "ProfilePlacesSection",
                              "OwnProfileTable",
                              "TrackCard",
                              "TaskLine",
                              "Tasks",
                              "ListRow"})
        EXPECT_FALSE(contexts.count(piece)) << piece;
    // The placeholder must not be offered for translation at all, so it has to be missing even
    // under the part that shows it.
    EXPECT_FALSE(found.count({"JoinPanel", "IP:port  or  name:port"}))
        << "the address placeholder reads the same in every language";
}

// Loads the fonts and the catalogue from resource paths, so the test doesn't depend on files or
// fonts installed on the machine. It needs no engine and no window, hence a plain TEST rather than
// the fixture.
TEST(BuiltIn, FontsAndTheEnglishCatalogueAreInTheProgram) {
    struct Font {
        const char* path;
        const char* family;
    };
    // The first entry names its type because the list's element type is taken from it; the entries
    // after it can then be bare braces. Several font files belong to one family, so Inter is
    // expected four times.
    for (const Font& f : {Font{":/tarnik/fonts/Inter-Regular.otf", "Inter"},
                          {":/tarnik/fonts/Inter-Medium.otf", "Inter"},
                          {":/tarnik/fonts/Inter-SemiBold.otf", "Inter"},
                          {":/tarnik/fonts/Inter-Bold.otf", "Inter"},
                          {":/tarnik/fonts/JetBrainsMono-Regular.ttf", "JetBrains Mono"}}) {
        // Returns -1 when the data is missing or isn't a font, and the family can't be asked for
        // without a valid id.
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(f.path));
        ASSERT_GE(id, 0) << f.path;
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(f.family)))
            << f.path;
    }
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("tarnik-ui_en"), QStringLiteral(":/i18n")));
    // Asked directly, the translator returns the form chosen for the number with "%n" still in it;
    // putting the number in is the work of QCoreApplication::translate. So "%n day" is the right
    // answer for 1, and it shows that the singular was picked.
    EXPECT_EQ(english.translate("Words", "%n days", nullptr, 1), "%n day");
    EXPECT_EQ(english.translate("Mc", "Checking… reading %n Steam libraries", nullptr, 1),
              "Checking… reading %n Steam library");
}

// English has a catalogue too, because the source texts hold one form, such as "%n days". Without
// it one day would read "1 days". The translations go in before the window is made, so the texts
// are right from their first evaluation.
TEST_F(Qml, TheEnglishCatalogueKeepsTheEnglishForms) {
    tarnik::ui::install_translations(QLocale(QLocale::English));
    TestWindow w(*engine, R"(
        Text { objectName: "one"; text: Words.words_duration(86400) }
        Text { objectName: "two"; text: Words.words_duration(2 * 86400) }
        Text { objectName: "zero"; text: Mc.mc_join_names(0, "", "", "", 0) + Words.words_relative_day(30) })");
    EXPECT_EQ(text_of(w.find("one")), "1 day");
    EXPECT_EQ(text_of(w.find("two")), "2 days");
    // Joining 0 names gives an empty text, so all that is left is the relative day, where 30 days
    // read as one month in the singular.
    EXPECT_EQ(text_of(w.find("zero")), "1 month ago");
}

// Checks the numbers behind an icon rather than its pixels: its size, stroke and fill, and the
// colour it takes from the theme when none is given.
TEST_F(Qml, IconsDrawByNameAndScaleTheirStroke) {
    TestWindow w(*engine, R"(
        Icon { objectName: "unknown"; name: "add" }
        Icon { objectName: "tick"; name: "tick" }
        Icon { objectName: "play"; name: "play" }
        Icon { objectName: "ring"; name: "ring"; size: 24 })");
    QObject* unknown = w.find("unknown");
    // 16 is the size of an icon that doesn't set one. The name "add" has no drawing, yet the icon
    // keeps its width, so the things beside it don't move.
    EXPECT_EQ(num_of(unknown, "width"), 16) << "an unknown name keeps its place";
    EXPECT_FALSE(unknown->property("filled").toBool());
    QObject* tick = w.find("tick");
    // The stroke is 1.7 at size 24 and scales with the size, so at 16 it is about 1.13 and at 32
    // about 2.27. The comparison allows for rounding in the division.
    EXPECT_NEAR(num_of(tick, "stroke_width"), 1.7 * 16 / 24, 1e-6);
    tick->setProperty("size", 32);
    EXPECT_NEAR(num_of(tick, "stroke_width"), 1.7 * 32 / 24, 1e-6);
    EXPECT_EQ(num_of(tick, "height"), 32);
    EXPECT_TRUE(w.find("play")->property("filled").toBool());
    // A filled icon has no outline, so its stroke is 0 at this size, where an outlined one has
    // about 1.13.
    EXPECT_EQ(num_of(w.find("play"), "stroke_width"), 0);
    EXPECT_NEAR(num_of(w.find("ring"), "stroke_width"), 1.7, 1e-6);

    QObject* theme = w.global("WindowTheme");
    // The tick sets no colour, so it has to follow the theme, here to black and back to the dark
    // theme's light grey.
    theme->setProperty("light", true);
    EXPECT_EQ(colour_of(tick, "color"), "#000000");
    theme->setProperty("light", false);
    EXPECT_EQ(colour_of(tick, "color"), "#DFE1E5");
}

// Icons that look alike share one picture, drawn once; a new colour (a theme
// switch) draws the icon anew at once, and an unknown name draws nothing.
TEST_F(Qml, IconsShareOnePictureAndRepaintWhenTheirColourChanges) {
    using tarnik::ui::IconPicture;
    // The count belongs to the process and not to this window, so the test compares with what was
    // there before it began.
    const std::size_t before = tarnik::ui::icon_picture_count();
    // Four icons of 37 px at the corners of a 40 px grid on white. Two agree in name, size and
    // colour, the third has the theme's colour and the fourth has a name without a drawing, so
    // their pictures can be told apart by position alone.
    TestWindow w(*engine, R"(
        Rectangle { anchors.fill: parent; color: "#FFFFFF" }
        Icon { objectName: "first"; name: "play"; size: 37; color: "#123456" }
        Icon { objectName: "second"; x: 40; name: "play"; size: 37; color: "#123456" }
        Icon { objectName: "themed"; y: 40; name: "play"; size: 37 }
        Icon { objectName: "unknown"; x: 40; y: 40; name: "add"; size: 37; color: "#000000" })",
                 100, 100);
    auto* first = qobject_cast<IconPicture*>(w.find("first"));
    auto* second = qobject_cast<IconPicture*>(w.find("second"));
    auto* themed = qobject_cast<IconPicture*>(w.find("themed"));
    auto* unknown = qobject_cast<IconPicture*>(w.find("unknown"));
    ASSERT_TRUE(first && second && themed && unknown);
    w.lay_out();
    // Takes a new frame at every call, so a check made right after a colour change sees the new
    // drawing and not a stored image. The points used are all (12, 18) within an icon: 52 is 40 +
    // 12 and 58 is 40 + 18.
    const auto pixel = [&w](int x, int y) { return w.window()->grabWindow().pixelColor(x, y); };
    const QColor drawn = pixel(12, 18);
    EXPECT_EQ(drawn.name(QColor::HexRgb), "#123456");
    EXPECT_EQ(pixel(52, 18).name(QColor::HexRgb), "#123456");
    // Equal cache keys mean the two icons hold the same image data, not merely two images that
    // look alike.
    EXPECT_EQ(first->picture().cacheKey(), second->picture().cacheKey());
    EXPECT_EQ(first->picture().width(), 37);
    // The pair in #123456 adds one picture and the themed icon another. The icon with the unknown
    // name adds none.
    EXPECT_EQ(tarnik::ui::icon_picture_count(), before + 2) << "one each for the two colours";

    // Only the first icon is recoloured. The second goes on showing #123456, so the shared picture
    // must be left as it is and the first given another one.
    first->setProperty("color", QColor("#C03020"));
    EXPECT_EQ(pixel(12, 18).name(QColor::HexRgb), "#c03020");
    EXPECT_EQ(pixel(52, 18).name(QColor::HexRgb), "#123456") << "the other keeps its own";
    EXPECT_NE(first->picture().cacheKey(), second->picture().cacheKey());

    QObject* theme = w.global("WindowTheme");
    theme->setProperty("light", true);
    // The themed icon was not touched by the test; the theme's change alone has to make it draw
    // again.
    EXPECT_EQ(pixel(12, 58).name(QColor::HexRgb), "#000000");
    theme->setProperty("light", false);
    EXPECT_EQ(pixel(12, 58).name(QColor::HexRgb), "#dfe1e5");

    // No picture at all, rather than an empty one. The icon is set to black, so anything drawn
    // would show against the white that the last check expects.
    EXPECT_TRUE(unknown->picture().isNull());
    EXPECT_EQ(num_of(unknown, "width"), 37) << "an unknown name keeps its place";
    EXPECT_EQ(pixel(52, 58).name(QColor::HexRgb), "#ffffff");
}

// A picture has the pixels of the icon's size at the screen's density,
// fractional ones included, and none at all for a size too small to show.
TEST_F(Qml, AnIconsPictureHasTheScreensPixels) {
    // The size in logical pixels, the screen's density and the side the picture must then have.
    struct Case {
        double size, ratio;
        int side;
    };
    // The side is size times density: 16 at 1.25 is exactly 20, while 14 at 1.25 is 17.5 and
    // becomes 18, as a picture has whole pixels. A size of 0 gives an image without width or
    // height.
    for (const Case c : {Case{16, 1, 16}, Case{16, 1.25, 20}, Case{14, 1.25, 18}, Case{24, 2, 48},
                         Case{0, 1, 0}}) {
        const QImage image = tarnik::ui::icon_picture({.name = "tick",
                                                       .size = c.size,
                                                       .color = QColor("#000000"),
                                                       .device_pixel_ratio = c.ratio});
        EXPECT_EQ(image.width(), c.side) << c.size << " at " << c.ratio;
        EXPECT_EQ(image.height(), c.side) << c.size << " at " << c.ratio;
    }
}

// An icon outside a parent that clips is cut at the parent's edge, as every
// other item is: scrolled out of a panel's body, it doesn't paint over the
// footer. Wholly outside is the case the software renderer's shapes missed.
TEST_F(Qml, IconsAreCutAtTheEdgeOfAParentThatClips) {
    // The clipping item covers 10 to 50 in both directions. The first icon starts 20 px down in it
    // and so reaches from y 30 to 70, across the lower edge. The second starts 45 px in, so it
    // covers x 55 to 95 and lies outside altogether.
    TestWindow w(*engine, R"(
        Rectangle { anchors.fill: parent; color: "#FFFFFF" }
        Item {
            x: 10; y: 10; width: 40; height: 40
            clip: true
            Icon { objectName: "straddling"; y: 20; name: "play"; size: 40; color: "#000000" }
            Icon { x: 45; y: 0; name: "play"; size: 40; color: "#000000" }
        })",
                 100, 100);
    w.lay_out();
    const QImage image = w.window()->grabWindow();
    ASSERT_FALSE(image.isNull());
    // The background's exact value. Outside the clip no trace of the icon is allowed, not even a
    // faint edge, so those checks compare for equality, while the one inside only asks for dark.
    const auto white = QColor(0xFF, 0xFF, 0xFF).rgb();
    // The first triangle's left part, above the clip's edge at y 50 and below it.
    EXPECT_LT(qGray(image.pixel(25, 45)), 64) << "drawn inside";
    EXPECT_EQ(image.pixelColor(25, 55).rgb(), white) << "cut outside";
    // The second lies wholly right of the edge at x 50.
    EXPECT_EQ(image.pixelColor(72, 30).rgb(), white) << "wholly outside";
}

// A loader that keeps its item puts it away while it is off and brings the
// same item back, its state and its drawing with it (an icon, whose shape
// Qt 6.4 breaks when it leaves the window and comes back); while away the
// item is gone as far as anyone can see. A new component, or a loader that
// doesn't keep, ends the item.
TEST_F(Qml, AKeepingLoaderBringsBackTheSameItemAndEndsItForANewComponent) {
    // One loader keeps its item and one doesn't, under the same treatment, so the second shows
    // what happens without keep. The item below them in the column shows by its y how much room
    // the two take.
    TestWindow w(*engine, R"(
        Rectangle { anchors.fill: parent; color: "#FFFFFF" }
        Column {
            BoundLoader {
                objectName: "kept"
                keep: true
                sourceComponent: Item {
                    property int edits: 0
                    implicitWidth: 40; implicitHeight: 40
                    Icon { name: "play"; size: 40; color: "#000000" }
                }
            }
            BoundLoader {
                objectName: "plain"
                sourceComponent: Item { implicitWidth: 10; implicitHeight: 10 }
            }
            Item { objectName: "below"; width: 10; height: 10 }
        })",
                 100, 100);
    QObject* kept = w.find("kept");
    QObject* plain = w.find("plain");
    // A QPointer turns null when its object is deleted. That is how the test tells an item that
    // was put away from one that was ended, which the loader's own item property doesn't show: it
    // is null in both cases.
    QPointer<QQuickItem> made = kept->property("item").value<QQuickItem*>();
    QPointer<QQuickItem> plain_made = plain->property("item").value<QQuickItem*>();
    ASSERT_TRUE(made && plain_made);
    // A mark on this one item. A newly made one would start at 0 again, so finding 3 later proves
    // it is the same item with its state.
    made->setProperty("edits", 3);
    // Whether the icon is on the screen now: (15, 20) lies inside its triangle when the kept item
    // is at the top of the column. The layout runs first, so the answer doesn't depend on a frame
    // still to come.
    const auto drawn = [&w] {
        w.lay_out();
        const QImage image = w.window()->grabWindow();
        return qGray(image.pixel(15, 20)) < 64;
    };
    ASSERT_TRUE(drawn());

    kept->setProperty("active", false);
    plain->setProperty("active", false);
    // Objects given to deleteLater are deleted when the event loop gets to them, and no loop runs
    // here. This carries out those deletions now; before it, the plain loader's item could still
    // be there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // To those who use the loader the item is gone, although the QPointer below still finds it.
    EXPECT_EQ(kept->property("item").value<QQuickItem*>(), nullptr);
    ASSERT_TRUE(made) << "kept";
    EXPECT_FALSE(made->isVisible());
    EXPECT_FALSE(plain_made) << "a loader that doesn't keep ends its item";
    w.lay_out();
    EXPECT_EQ(num_of(w.find("below"), "y"), 0) << "away, it takes no room";
    EXPECT_FALSE(drawn());

    kept->setProperty("active", true);
    // The address is compared, so a second item made from the same component wouldn't pass.
    EXPECT_EQ(kept->property("item").value<QQuickItem*>(), made.data());
    EXPECT_EQ(made->property("edits").toInt(), 3);
    EXPECT_TRUE(made->isVisible());
    w.lay_out();
    // Just the kept loader is on again, with its item of 40 px; the plain one is still off and
    // adds nothing.
    EXPECT_EQ(num_of(w.find("below"), "y"), 40);
    EXPECT_TRUE(drawn()) << "its icon draws again";
    kept->setProperty("active", false);
    // A second round of off and on, in case the drawing survives being put away once but not
    // twice.
    EXPECT_TRUE(drawn() == false && made);
    kept->setProperty("active", true);
    EXPECT_TRUE(drawn());

    // A new component makes a new item; the kept one ends.
    kept->setProperty("active", false);
    // The component is changed while the item is put away, the moment at which the loader could
    // bring back an item that no longer fits it. The new component is borrowed from the plain
    // loader.
    kept->setProperty("sourceComponent", plain->property("sourceComponent"));
    kept->setProperty("active", true);
    // The old item may be waiting for its deletion, so that has to run before the QPointer is
    // looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(made);
    EXPECT_NE(kept->property("item").value<QQuickItem*>(), nullptr);
}

// A loader that holds its kept item leaves it where it is while it is off:
// the item takes no room, draws nothing, and neither Tab nor a click reaches
// it (a click there goes to what lies under it); on again, the same item is
// back with its state and both reach it. A new component ends it.
TEST_F(Qml, AHoldingLoaderHidesItsItemInPlaceAndGivesTheSameOneBack) {
    // The mouse area lies under everything and counts the clicks that the items above it let
    // through. Buttons before and after the loader mark the Tab order on both sides, and the last
    // loader is there only to lend an empty component near the end.
    TestWindow w(*engine, R"(
        Rectangle { anchors.fill: parent; color: "#FFFFFF" }
        MouseArea { objectName: "under"; anchors.fill: parent; property int clicks: 0; onClicked: clicks += 1 }
        Column {
            Button { objectName: "before"; text: "Back" }
            BoundLoader {
                objectName: "held"
                keep: true
                hold: true
                sourceComponent: Row {
                    property int edits: 0
                    Icon { name: "play"; size: 40; color: "#000000" }
                    Button { objectName: "inside"; text: "Inside" }
                }
            }
            Item { objectName: "below"; width: 10; height: 60 }
            Button { objectName: "after"; text: "After" }
            BoundLoader { objectName: "other"; active: false; sourceComponent: Item {} }
        })",
                 200, 200);
    QObject* held = w.find("held");
    auto* before = qobject_cast<QQuickItem*>(w.find("before"));
    auto* inside = qobject_cast<QQuickItem*>(w.find("inside"));
    QObject* under = w.find("under");
    QPointer<QQuickItem> made = held->property("item").value<QQuickItem*>();
    ASSERT_TRUE(held && before && inside && under && made);
    made->setProperty("edits", 3);
    w.lay_out();
    // Measured while the item shows, as the height of the row depends on what is in it. When the
    // loader is off, the item below must move up by exactly that height.
    const double top = num_of(w.find("below"), "y");
    const double tall = made->height();
    // Taken once, while the icon is in place, so that later checks look at the same spot of the
    // window whether the item shows or not.
    const QPoint icon_at = made->mapToScene(QPointF(15, 20)).toPoint();
    const auto drawn = [&] {
        w.lay_out();
        const QImage image = w.window()->grabWindow();
        return qGray(image.pixel(icon_at)) < 64;
    };
    ASSERT_TRUE(drawn());
    // The signal is named in text form because the button's type is defined in QML and has no C++
    // signal to point to.
    QSignalSpy inside_clicks(inside, SIGNAL(clicked()));

    held->setProperty("active", false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(held->property("item").value<QQuickItem*>(), nullptr);
    ASSERT_TRUE(made) << "kept";
    w.lay_out();
    EXPECT_EQ(num_of(w.find("below"), "y"), top - tall) << "held, it takes no room";
    EXPECT_FALSE(drawn());
    // The held button still has its place in the scene, so its centre can be clicked. The item
    // named "below" has moved up to that height, and being 60 px tall it keeps the "after" button
    // clear of the click; it takes no clicks itself, so the press falls to the area under all of
    // them.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(inside));
    EXPECT_EQ(inside_clicks.count(), 0);
    EXPECT_EQ(under->property("clicks").toInt(), 1) << "the click goes to what is under it";
    // The focus is put on the button just before the loader, so a single Tab tells which stop
    // comes next: the button after it here, and the one inside once the loader is on again.
    before->forceActiveFocus();
    QTest::keyClick(w.window(), Qt::Key_Tab);
    EXPECT_TRUE(qobject_cast<QQuickItem*>(w.find("after"))->hasActiveFocus())
        << "Tab passes over the held item";

    held->setProperty("active", true);
    EXPECT_EQ(held->property("item").value<QQuickItem*>(), made.data());
    EXPECT_EQ(made->property("edits").toInt(), 3);
    w.lay_out();
    EXPECT_EQ(num_of(w.find("below"), "y"), top);
    EXPECT_TRUE(drawn()) << "its icon draws again";
    // The same click now reaches the button, so its count goes from 0 to 1. This also shows that
    // the spy was connected all along and that the 0 above was no accident.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(inside));
    EXPECT_EQ(inside_clicks.count(), 1);
    before->forceActiveFocus();
    QTest::keyClick(w.window(), Qt::Key_Tab);
    EXPECT_TRUE(inside->hasActiveFocus());

    held->setProperty("active", false);
    // Swapped while the item is held, then switched on. The item has to be replaced here although
    // it never left its place.
    held->setProperty("sourceComponent", w.find("other")->property("sourceComponent"));
    held->setProperty("active", true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(made) << "a new component ends the held item";
}

// The Settings page's layout puts each block's parts one under the other,
// block after block, passing over parts of no size, says where each block
// starts, and lays them out again when a part grows or shrinks.
TEST_F(Qml, TheSettingsLayoutPutsEveryBlocksPartsOneUnderTheOther) {
    // Four blocks, the third of them empty. The parts with no height or no width start at y 500
    // and 600, places the layout would not give them, so it shows whether it has moved them.
    TestWindow w(*engine, R"(
        SettingsLayout {
            objectName: "layout"
            width: 100
            bottom_padding: 7
            Item {
                Item { width: 100; height: 16 }
                Item { objectName: "a"; width: 100; height: 30 }
                Item { objectName: "hidden"; y: 500; width: 100; height: 0 }
                Item { objectName: "narrow"; y: 600; width: 0; height: 20 }
                Item { objectName: "b"; width: 100; height: 10 }
            }
            Item {
                Item { objectName: "c"; width: 100; height: 32 }
            }
            Item {}
            Item {
                Item { objectName: "d"; width: 100; height: 5 }
            }
        })");
    QObject* layout = w.find("layout");
    const auto y_of = [&](const char* name) { return num_of(w.find(name), "y"); };
    const auto tops = [&] { return layout->property("tops").value<QList<qreal>>(); };
    w.lay_out();
    // In the first block 16 + 30 puts b at 46, and its 10 px end the block at 56, where c begins.
    // With its 32 px c ends at 88.
    EXPECT_EQ(y_of("a"), 16);
    EXPECT_EQ(y_of("b"), 46);
    EXPECT_EQ(y_of("hidden"), 500) << "a part of no height stays where it is";
    EXPECT_EQ(y_of("narrow"), 600);
    EXPECT_EQ(y_of("c"), 56);
    EXPECT_EQ(y_of("d"), 88);
    // The empty block starts at 88 and takes no room, so the block after it starts at 88 too. It
    // still has its entry, which keeps the list in step with the blocks.
    EXPECT_EQ(tops(), (QList<qreal>{0, 56, 88, 88}));
    // The last part ends at 88 + 5 = 93, and the bottom padding of 7 makes 100.
    EXPECT_EQ(num_of(layout, "height"), 100);

    // The hidden part gains a height and so joins the column between a and b, at 46, which pushes
    // b to 50. The first block now ends at 60, and with c cut to 2 px the next starts at 62. The
    // total is 62 + 5 + 7 = 74.
    w.find("hidden")->setProperty("height", 4);
    w.find("c")->setProperty("height", 2);
    // The parts are moved in the polish pass, so without this the old positions would be read.
    w.lay_out();
    EXPECT_EQ(y_of("hidden"), 46);
    EXPECT_EQ(y_of("b"), 50);
    EXPECT_EQ(y_of("d"), 62);
    EXPECT_EQ(tops(), (QList<qreal>{0, 60, 62, 62}));
    EXPECT_EQ(num_of(layout, "height"), 74);
}

// Two buttons differ in being enabled and otherwise have the same text, note and key cap, so any
// difference in their width or in their clicks comes from that.
TEST_F(Qml, ButtonsSizeThemselvesAndIgnorePressesWhileDisabled) {
    TestWindow w(*engine, R"(
        Column {
            Button { objectName: "icon_only"; icon: "plus" }
            Button { objectName: "compact_icon"; icon: "plus"; compact: true }
            Button { objectName: "disabled"; text: "Save"; enabled: false; disabled_note: "busy"; badge: "F5" }
            Button { objectName: "enabled"; text: "Save"; disabled_note: "busy"; badge: "F5" }
        })");
    // An icon alone would need less, so 72 is the minimum width of a button that isn't compact.
    EXPECT_EQ(num_of(w.find("icon_only"), "width"), 72);
    EXPECT_EQ(num_of(w.find("icon_only"), "height"), 28);
    // A compact button's icon is 14 px, and it has no minimum width.
    EXPECT_EQ(num_of(w.find("compact_icon"), "width"), 14 + 2 * 8);
    EXPECT_EQ(num_of(w.find("compact_icon"), "height"), 24);
    // A disabled button shows its note and no key cap; an enabled one the
    // key cap and no note.
    auto key_cap_shown = [&](const char* name) {
        // A key cap that doesn't exist counts as not shown, the same as one that is hidden, so the
        // test doesn't depend on which of the two the button does.
        auto* cap = w.find(name)->findChild<QQuickItem*>(QStringLiteral("button_key_cap"));
        return cap && cap->isVisible();
    };
    EXPECT_FALSE(key_cap_shown("disabled"));
    EXPECT_TRUE(key_cap_shown("enabled"));
    // The note takes room of its own, so it is emptied for the comparison; then the two buttons
    // differ in the key cap alone. It is put back afterwards.
    w.find("disabled")->setProperty("disabled_note", QString());
    w.lay_out();
    EXPECT_LT(num_of(w.find("disabled"), "width"), num_of(w.find("enabled"), "width"))
        << "without its note, the disabled button is narrower by its key cap";
    w.find("disabled")->setProperty("disabled_note", QStringLiteral("busy"));

    QObject* disabled = w.find("disabled");
    QObject* enabled = w.find("enabled");
    QSignalSpy disabled_clicks(disabled, SIGNAL(clicked()));
    QSignalSpy enabled_clicks(enabled, SIGNAL(clicked()));
    // The same click goes to both. The enabled button's count of 1 shows that clicks do arrive,
    // which gives the 0 of the disabled one its meaning.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(disabled));
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(enabled));
    EXPECT_EQ(disabled_clicks.count(), 0);
    EXPECT_EQ(enabled_clicks.count(), 1);
}

// A link is the only way to what some of them do ("Skip setup", "Skip the
// tour"), so the keyboard reaches it in the Tab order, sees it ringed and
// presses it with Space, as it does a button.
TEST_F(Qml, TextLinksAreTabStopsThatSpacePresses) {
    TestWindow w(*engine, R"(
        Column {
            Button { objectName: "before"; text: "Back" }
            TextLink { objectName: "link"; text: "Skip setup" }
        })");
    QQuickItem* before = qobject_cast<QQuickItem*>(w.find("before"));
    QQuickItem* link = qobject_cast<QQuickItem*>(w.find("link"));
    ASSERT_TRUE(before && link);
    // The ring is part of the link's inside and is found by its object name, so renaming it there
    // breaks this test.
    QQuickItem* ring = link->findChild<QQuickItem*>(QStringLiteral("text_link_focus_ring"));
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->isVisible());
    // Starting from the button before it, the link must be reached by Tab. Giving it the focus
    // directly would pass even if it were no Tab stop.
    before->forceActiveFocus();
    QTest::keyClick(w.window(), Qt::Key_Tab);
    ASSERT_TRUE(link->hasActiveFocus()) << "Tab goes from the button on to the link";
    EXPECT_TRUE(ring->isVisible());
    // The spy starts after the Tab, and the same signal has to come from Space and from the mouse:
    // 1 after the key, 2 after the click.
    QSignalSpy clicks(link, SIGNAL(clicked()));
    QTest::keyClick(w.window(), Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(link));
    EXPECT_EQ(clicks.count(), 2);
}

// A drop-down is the only way to its choice (the first run's date format,
// a server's group), so the keyboard reaches it, sees it ringed, opens it
// with Space, steps with the arrows and picks with Return; Esc closes the
// list and picks nothing. Return on the closed box stays its owner's.
TEST_F(Qml, DropDownsAreTabStopsThatTheArrowsAndReturnPickFrom) {
    // The column around the drop-down counts the Returns that reach it, so a key the drop-down
    // uses up can be told from one it passes on. The drop-down stores the index it reports in
    // picked and leaves current alone.
    TestWindow w(*engine, R"(
        Column {
            objectName: "owner"
            property int returns: 0
            Keys.onReturnPressed: returns += 1
            Button { objectName: "before"; text: "Back" }
            DropDown {
                objectName: "drop"
                width: 180
                property int picked: -1
                entries: ["Day first", "Month first", "Year first"]
                current: 1
                onChosen: index => picked = index
            }
        })");
    QQuickItem* before = qobject_cast<QQuickItem*>(w.find("before"));
    QQuickItem* drop = qobject_cast<QQuickItem*>(w.find("drop"));
    ASSERT_TRUE(before && drop);
    QQuickItem* ring = drop->findChild<QQuickItem*>(QStringLiteral("drop_down_focus_ring"));
    QObject* list = drop->findChild<QObject*>(QStringLiteral("drop_down_list"));
    ASSERT_TRUE(ring && list);
    EXPECT_FALSE(ring->isVisible());
    before->forceActiveFocus();
    QTest::keyClick(w.window(), Qt::Key_Tab);
    ASSERT_TRUE(drop->hasActiveFocus()) << "Tab goes from the button on to the drop-down";
    EXPECT_TRUE(ring->isVisible());

    // The box has the focus but its list is closed, so the key has to travel on to the column,
    // whose count becomes 1.
    QTest::keyClick(w.window(), Qt::Key_Return);
    EXPECT_FALSE(list->property("visible").toBool()) << "Return on the closed box opens nothing";
    EXPECT_EQ(w.find("owner")->property("returns").toInt(), 1) << "it reaches the owner";

    // The keys in the order pressed and the index they must report, with -1 for no choice at all.
    struct Case {
        std::vector<Qt::Key> keys;
        int picked;
    };
    // The list opens at the current index, 1. One Down gives 2; three Ups stop at 0 rather than go
    // round to the end, and Space picks there as Return does; End goes to 2 and a further Down
    // stays on it; Esc after a Down reports nothing.
    const Case cases[] = {
        {{Qt::Key_Space, Qt::Key_Down, Qt::Key_Return}, 2},
        {{Qt::Key_Space, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Space}, 0},
        {{Qt::Key_Space, Qt::Key_End, Qt::Key_Down, Qt::Key_Enter}, 2},
        {{Qt::Key_Space, Qt::Key_Down, Qt::Key_Escape}, -1},
    };
    for (const Case& c : cases) {
        // Back to -1 before each case, so an index left by the one before can't pass for a new
        // choice.
        drop->setProperty("picked", -1);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            QTest::keyClick(w.window(), c.keys[i]);
            // After the first key, which is Space in every case, the list has to be open; the keys
            // that follow are meant for the list.
            if (i == 0) {
                EXPECT_TRUE(list->property("visible").toBool()) << "Space opens the list";
            }
        }
        EXPECT_EQ(drop->property("picked").toInt(), c.picked) << c.picked;
        EXPECT_FALSE(list->property("visible").toBool()) << c.picked;
        EXPECT_TRUE(drop->hasActiveFocus()) << "the box has the keys back " << c.picked;
        // The choice is reported but not taken over, so current is 1 again at the start of the
        // next case. The traces in the table depend on that.
        EXPECT_EQ(drop->property("current").toInt(), 1) << "the owner sets the choice";
    }
    // Still the 1 from the closed box: the Return and Enter that picked an entry were used up by
    // the list and didn't reach the column.
    EXPECT_EQ(w.find("owner")->property("returns").toInt(), 1)
        << "a Return that picks is the list's own";
}

// The tip is a single text shared by all the widgets of an engine, read here through TooltipState.
// Whoever is hovered writes it, so a widget that is left may clear it only if the text is still
// its own.
TEST_F(Qml, TooltipShowsWhileHoveredAndClearsOnlyItsOwnText) {
    TestWindow w(*engine, R"(
        Button { objectName: "a"; x: 10; y: 10; text: "A"; tip: "first" }
        Button { objectName: "b"; x: 10; y: 100; text: "B"; tip: "second" })");
    QQuickWindow* win = w.window();
    QTest::mouseMove(win, centre(w.find("a")));
    QObject* tip = w.global("TooltipState");
    EXPECT_EQ(w.tooltip(), "first");
    EXPECT_EQ(tip->property("x").toDouble(), 10);
    // The tip stands 4 px under the button: its y of 10, its height of 28 and the gap give 42.
    EXPECT_EQ(tip->property("y").toDouble(), 10 + 28 + 4);
    // The mouse goes from one button straight to the other. If B's text is set before A hears that
    // it was left, A must not wipe it.
    QTest::mouseMove(win, centre(w.find("b")));
    EXPECT_EQ(w.tooltip(), "second") << "leaving A did not clear B's text";
    // A point clear of both buttons, so nothing takes the place of the text that B clears.
    QTest::mouseMove(win, QPoint(300, 180));
    EXPECT_EQ(w.tooltip(), "");
}

// A press is reported through the signal with the index of the choice, and current is left for the
// owner to set. With no owner here, it has to stay at its starting value.
TEST_F(Qml, SegmentedReportsPressesButLeavesTheChoiceToItsOwner) {
    TestWindow w(*engine, R"(
        Segmented { objectName: "seg"; y: 10; items: ["Off", "Low", "High"] }
        Segmented { objectName: "off"; y: 60; items: ["Off", "Low"]; current: 1; enabled: false })");
    QObject* seg = w.find("seg");
    QSignalSpy selected(seg, SIGNAL(selected(int)));
    // The row starts at y 10, so this is 8 px in and 12 px down, on the first choice, "Off".
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, QPoint(8, 22));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 0);
    EXPECT_EQ(seg->property("current").toInt(), -1);

    QSignalSpy ignored(w.find("off"), SIGNAL(selected(int)));
    // The same place on the disabled row at y 60. Its current choice is 1 and the press is on 0,
    // so there would be a change to report if it took presses.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, QPoint(8, 72));
    EXPECT_EQ(ignored.count(), 0);
}

// The row sizes each choice by its label plus 8 px a side, 2 px apart, and
// takes their sum; an empty row takes nothing.
TEST_F(Qml, SegmentedSizesItsChoicesByTheirLabels) {
    TestWindow w(*engine, R"(
        Segmented { objectName: "seg"; items: ["Off", "Medium", "A much longer choice"] }
        Segmented { objectName: "none"; y: 40; items: [] })");
    w.lay_out();
    auto* seg = qobject_cast<QQuickItem*>(w.find("seg"));
    double sum = 0;
    double x = 0;
    int buttons = 0;
    // The row has other children besides its choices; those without a chosen property are passed
    // over, and the count below makes sure that exactly three were measured.
    for (QQuickItem* b : seg->childItems()) {
        if (!b->property("chosen").isValid())
            continue;
        // Relies on the label being the first child of a choice. Its implicit width is what the
        // text needs, and 16 is the 8 px on both sides.
        const auto* label = b->childItems().at(0);
        EXPECT_EQ(b->width(), label->implicitWidth() + 16);
        EXPECT_EQ(b->x(), x);
        // The next choice starts after this one's width and the gap of 2 px, so one wrong width
        // also shows in the place of the choice after it.
        x += b->width() + 2;
        sum += b->width();
        ++buttons;
    }
    ASSERT_EQ(buttons, 3);
    // Three choices have two gaps between them, so 4 px are added, with none at the ends.
    EXPECT_EQ(seg->width(), sum + 2 * 2);
    EXPECT_EQ(num_of(w.find("none"), "width"), 0);
}

// The saved-server table's name column takes what the others leave, never
// under 120 px.
TEST_F(Qml, TheTableLayoutLeavesTheNameColumnTheRestAndAtLeast120) {
    // The window's item hands the table layout over in a property, so its inputs can be set and
    // its result read without drawing a table.
    TestWindow w(*engine, R"(Item { objectName: "holder"; property QtObject table: TableLayout })");
    QObject* table = w.find("holder")->property("table").value<QObject*>();
    ASSERT_TRUE(table);
    struct Case {
        double width;
        bool grip, wide;
        double name;
    };
    // The name column gets the table's width less the other columns. At 1000 the wide columns
    // leave 182, so the others take 818; without them 480 is left, and the grip column costs
    // another 26, giving 156. At 600 the 818 don't fit, so the minimum of 120 holds.
    const Case cases[] = {
        {1000, false, true, 182},
        {1000, false, false, 480},
        {600, false, true, 120},
        {1000, true, true, 156},
    };
    for (const auto& c : cases) {
        // All three inputs are set for every case, so none is carried over from the case before.
        table->setProperty("table_width", c.width);
        table->setProperty("grip_column", c.grip);
        table->setProperty("show_wide_columns", c.wide);
        EXPECT_EQ(num_of(table, "server_width"), c.name) << c.width << c.grip << c.wide;
    }
    table->setProperty("table_width", 0);
    table->setProperty("grip_column", false);
    table->setProperty("show_wide_columns", true);
}

TEST_F(Qml, FieldsShowFocusErrorAndSize) {
    TestWindow w(*engine, R"(
        Field { objectName: "compact"; compact: true }
        Field { objectName: "bad"; y: 40; width: 200; error: true; placeholder: "host:port" }
        Field { objectName: "ro"; y: 80; width: 200; read_only: true; text: "fixed" })");
    EXPECT_EQ(num_of(w.find("compact"), "height"), 24);
    EXPECT_EQ(num_of(w.find("compact"), "width"), 84);
    QObject* bad = w.find("bad");
    // The click gives the field the keyboard, which the key presses further down need as well.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(bad));
    EXPECT_TRUE(bad->property("focused").toBool());
    auto* frame = qobject_cast<QQuickItem*>(bad);
    // The border is a grouped property, an object of its own, so its width and colour are read
    // from that object.
    QObject* border = frame->property("border").value<QObject*>();
    // The field has the focus and an error at the same time, and the border must take the error's
    // colour.
    EXPECT_EQ(border->property("width").toDouble(), 2) << "error wins over focus";
    EXPECT_EQ(colour_of(border, "color"), "#DB5C5C");
    EXPECT_EQ(colour_of(w.find("ro"), "color"), "#2B2D30");

    auto* placeholder = bad->findChild<QQuickItem*>(QStringLiteral("field_placeholder"));
    ASSERT_TRUE(placeholder);
    // The focus alone doesn't hide the placeholder; it is still there in a focused field without
    // text.
    EXPECT_TRUE(placeholder->isVisible());
    QSignalSpy edited(bad, SIGNAL(edited(QString)));
    // Each typed character gives its own edited signal, so two keys make two.
    QTest::keyClick(w.window(), 'a');
    QTest::keyClick(w.window(), 'b');
    EXPECT_EQ(text_of(bad), "ab");
    EXPECT_EQ(edited.count(), 2);
    EXPECT_FALSE(placeholder->isVisible()) << "the placeholder gives way to the text";
}

// A field turned read-only, or a number box turned off, while it has the
// keyboard: Qt refuses to take the Tab stop from the item with the keyboard
// (a warning, and the field stays a stop for good), so the stop is held
// until the keyboard leaves and goes then.
TEST_F(Qml, AFieldThatLocksWithTheKeyboardLeavesTheTabChainOnceLeft) {
    // The property belongs to the window itself, as the body sits directly inside it. Setting it
    // on the window therefore locks the field and the number box in one step.
    TestWindow w(*engine, R"(
        property bool locked: false
        Field { objectName: "field"; width: 200; read_only: locked }
        Button { objectName: "next"; y: 40; text: "Next" }
        Num { objectName: "num"; y: 80; disabled: locked })");
    auto* field = qobject_cast<QQuickItem*>(w.find("field"));
    auto* num = qobject_cast<QQuickItem*>(w.find("num"));
    ASSERT_TRUE(field && num);
    auto* input = field->findChild<QQuickItem*>(QStringLiteral("field_input"));
    auto* num_input = num->findChild<QQuickItem*>(QStringLiteral("num_input"));
    ASSERT_TRUE(input && num_input);
    w.lay_out();

    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(field));
    ASSERT_TRUE(input->hasActiveFocus());
    w.window()->setProperty("locked", true);
    EXPECT_TRUE(input->hasActiveFocus()) << "the keyboard stays where it was";
    // Tab still works from the locked field and moves on to the button. With the keyboard gone,
    // the field can give up its Tab stop, which is checked right after.
    QTest::keyClick(w.window(), Qt::Key_Tab);
    EXPECT_EQ(w.window()->activeFocusItem(), w.find("next"));
    EXPECT_FALSE(input->activeFocusOnTab());
    // Going back from the button finds neither the field nor the number box, which is locked as
    // well, so the focus comes round to the button itself.
    QTest::keyClick(w.window(), Qt::Key_Backtab);
    EXPECT_EQ(w.window()->activeFocusItem(), w.find("next")) << "no stop is left but the button";

    // The stop must come back once the field can be edited again, so it can't have been dropped
    // for good when the field was left.
    w.window()->setProperty("locked", false);
    EXPECT_TRUE(input->activeFocusOnTab());
    // The number box acts differently from the field: turned off while it has the keyboard, it
    // loses the focus at once, and its stop goes with it.
    num_input->forceActiveFocus(Qt::TabFocusReason);
    w.window()->setProperty("locked", true);
    EXPECT_FALSE(num_input->hasActiveFocus());
    EXPECT_FALSE(num_input->activeFocusOnTab());
}

TEST_F(Qml, TagsAndTheNoticeStripKeepTheirShape) {
    TestWindow w(*engine, R"(
        ServerKindTag { objectName: "none"; kind: 0 }
        ServerKindTag { objectName: "pvp"; kind: 2 }
        NoticeStrip { objectName: "strip" })");
    // The expected tag colours are those of the light theme, so it is set before they are read.
    w.global("WindowTheme")->setProperty("light", true);
    QObject* none = w.find("none");
    EXPECT_EQ(num_of(none, "width"), 12);
    EXPECT_EQ(num_of(none, "height"), 18);
    EXPECT_EQ(colour_of(none, "tag_color"), "#1B64A6");
    EXPECT_EQ(colour_of(w.find("pvp"), "tag_color"), "#B4293A");

    QObject* strip = w.find("strip");
    EXPECT_EQ(num_of(strip, "height"), 0);
    // The strip has no height until it has something to say. A posted version that is ready gives
    // it its text and with it 28 px, which are read after a layout pass.
    qobject_cast<tarnik::ui::App*>(w.global("App"))->post_ready_version(QStringLiteral("4.0.5"));
    w.lay_out();
    EXPECT_EQ(num_of(strip, "height"), 28);
}

// A check row asks for the other state wherever it is pressed and leaves
// the state to its owner: one that stores it flips at each press, one that
// ignores it stays as it was. A bare box inside a row leaves the press to
// the row.
TEST_F(Qml, CheckRowsAskForTheOtherStateAndLeaveItToTheirOwner) {
    // Five uses side by side: an owner that ignores the request, one that stores it, a bare box in
    // a clickable row, a menu's line and a taller row. Their positions are fixed because some
    // presses below are given as window coordinates.
    TestWindow w(*engine, R"(
        CheckRow { objectName: "ignored"; x: 10; y: 10; width: 300; text: "Save it to my servers too" }
        CheckRow {
            objectName: "stored"; x: 10; y: 40
            property bool kept: false
            text: "Roleplay"
            checked: kept
            onToggled: wanted => kept = wanted
        }
        MouseArea {
            objectName: "row"; x: 10; y: 70; width: 200; height: 34
            property int presses: 0
            onClicked: presses += 1
            CheckBox { objectName: "bare"; x: 8; anchors.verticalCenter: parent.verticalCenter; checked: true }
        }
        CheckRow { objectName: "entry"; x: 10; y: 120; width: 240; menu_line: true; text: "Hide full servers" }
        CheckRow { objectName: "tall"; x: 10; y: 160; width: 240; height: 28; text: "Play a sound" })");
    QQuickItem* ignored = qobject_cast<QQuickItem*>(w.find("ignored"));
    QQuickItem* stored = qobject_cast<QQuickItem*>(w.find("stored"));
    QObject* bare = w.find("bare");
    QObject* entry = w.find("entry");
    ASSERT_TRUE(ignored && stored && bare && entry);
    w.lay_out();
    EXPECT_EQ(ignored->height(), 18);
    EXPECT_EQ(stored->height(), 18) << "its natural height, never under 18";
    EXPECT_EQ(num_of(bare, "width"), 16);
    EXPECT_EQ(num_of(bare, "height"), 16);
    EXPECT_EQ(num_of(entry, "height"), 34);

    // Past the end of the label, and on the box.
    QSignalSpy asked(ignored, SIGNAL(toggled(bool)));
    // The row covers x 10 to 310 and y 10 to 28. The first press is 10 px from its right end and
    // the second on the square, both at half its height.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, QPoint(10 + 290, 19));
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, QPoint(10 + 8, 19));
    ASSERT_EQ(asked.count(), 2) << "the whole row is the press";
    // Nobody stores the answer, so the row is still unticked at the second press and asks for true
    // both times.
    EXPECT_TRUE(asked.at(0).at(0).toBool()) << "asks for the opposite of what it shows";
    EXPECT_TRUE(asked.at(1).at(0).toBool());
    EXPECT_FALSE(ignored->property("checked").toBool()) << "the owner decides";

    QSignalSpy flips(stored, SIGNAL(toggled(bool)));
    // This owner stores what it is asked for, so the first press asks for true and the second, on
    // a ticked row, for false. The signals are checked for that further down.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(stored));
    EXPECT_TRUE(stored->property("checked").toBool());
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(stored));
    EXPECT_FALSE(stored->property("checked").toBool()) << "two presses end where they began";
    ASSERT_EQ(flips.count(), 2);
    EXPECT_TRUE(flips.at(0).at(0).toBool());
    EXPECT_FALSE(flips.at(1).at(0).toBool());
    // The keyboard asks as a press does, and the square shows who has it.
    stored->forceActiveFocus();
    // A ring around the square, which a ticked square's fill can't hide.
    auto* ring = stored->findChild<QQuickItem*>(QStringLiteral("check_box_focus_ring"));
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible());
    QTest::keyClick(w.window(), Qt::Key_Space);
    EXPECT_TRUE(stored->property("checked").toBool());
    EXPECT_TRUE(ring->isVisible()) << "ticked, it still shows who has the keyboard";
    ignored->forceActiveFocus();
    EXPECT_FALSE(ring->isVisible());

    // The press lands on the box, yet it is the row around it that counts it, and the box stays
    // ticked.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(bare));
    EXPECT_EQ(w.find("row")->property("presses").toInt(), 1);
    EXPECT_TRUE(bare->property("checked").toBool());

    // The square and the label 6 px apart; the square centred on the row,
    // but for a menu's line, 8 px in and 10 px below its top, and the whole
    // 34 px line the press.
    struct Placed {
        const char* row;
        QPointF square;
    };
    // The square is 16 px, so centring leaves (18 - 16) / 2 = 1 px above it in the row of natural
    // height and (28 - 16) / 2 = 6 in the one of 28 px. The menu's line has its own fixed place.
    for (const Placed& c :
         {Placed{"stored", {0, 1}}, Placed{"tall", {0, 6}}, Placed{"entry", {8, 10}}}) {
        auto* row = qobject_cast<QQuickItem*>(w.find(c.row));
        ASSERT_TRUE(row) << c.row;
        auto* square = row->findChild<QQuickItem*>(QStringLiteral("check_box_square"));
        auto* label = row->findChild<QQuickItem*>(QStringLiteral("check_row_label"));
        ASSERT_TRUE(square && label) << c.row;
        // Measured against the row and not the parent, as the square may sit deeper inside it.
        const QPointF at = square->mapToItem(row, QPointF(0, 0));
        EXPECT_EQ(at.x(), c.square.x()) << c.row;
        EXPECT_EQ(at.y(), c.square.y()) << c.row;
        EXPECT_EQ(label->mapToItem(row, QPointF(0, 0)).x(), c.square.x() + 16 + 6) << c.row;
        // The width the row asks for has the square's left margin on the right as well: for the
        // menu's line that is 2 * 8 + 16 + 6 and the label.
        EXPECT_EQ(row->implicitWidth(), 2 * c.square.x() + 16 + 6 + label->implicitWidth())
            << c.row;
    }
    QSignalSpy entry_toggles(entry, SIGNAL(toggled(bool)));
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(entry));
    EXPECT_EQ(entry_toggles.count(), 1);
    EXPECT_FALSE(entry->property("checked").toBool());
    // The test plays the owner here and ticks the line itself, so that the next press has to ask
    // for false.
    entry->setProperty("checked", true);
    // The line covers x 10 to 250 and y 120 to 154, so this is 10 px from its right end at half
    // its height.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, QPoint(240, 137));
    EXPECT_EQ(entry_toggles.count(), 2) << "the whole line is the press area";
    EXPECT_FALSE(entry_toggles.at(1).at(0).toBool()) << "a ticked switch asks to be off";
    EXPECT_TRUE(entry->property("checked").toBool());
}

// A labelled row: its controls 16 px beside the 280 px label column, from
// the top of their area; the label centred against taller controls; the
// description takes its room only while it has a text.
TEST_F(Qml, LabelledRowsPlaceTheirControlsAndDropAnEmptyDescription) {
    // The first row has a description and a low control, so its texts decide its height. The
    // second has a control of 60 px and no description, so there the control does.
    TestWindow w(*engine, R"(
        LabelledRow {
            objectName: "row"; width: 600
            label: "Extra arguments"
            description: "Added after your global arguments, one per flag."
            Rectangle { objectName: "control"; implicitWidth: 100; implicitHeight: 28 }
        }
        LabelledRow {
            objectName: "tall"; y: 100; width: 600
            label: "Kind"
            Rectangle { implicitWidth: 100; implicitHeight: 60 }
        })");
    w.lay_out();
    QQuickItem* row = qobject_cast<QQuickItem*>(w.find("row"));
    QQuickItem* control = qobject_cast<QQuickItem*>(w.find("control"));
    QQuickItem* description =
        row->findChild<QQuickItem*>(QStringLiteral("labelled_row_description"));
    ASSERT_TRUE(row && control && description);
    const QPointF at = control->mapToItem(row, QPointF(0, 0));
    // The control starts at 280 + 16 = 296, and 12 px down, the row's margin at the top.
    EXPECT_EQ(at, QPointF(296, 12));
    const double with_description = row->height();
    EXPECT_GT(with_description, 24 + 28) << "the label and its description are the taller part";

    row->setProperty("description", QString());
    w.lay_out();
    // With the same margin at the bottom that makes 24, and without the description the 28 px
    // control is the tallest part, so the row comes to 52.
    EXPECT_EQ(row->height(), 24 + 28) << "the row shrinks to its control";

    QQuickItem* tall = qobject_cast<QQuickItem*>(w.find("tall"));
    QQuickItem* label = tall->findChild<QQuickItem*>(QStringLiteral("labelled_row_label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(tall->height(), 24 + 60);
    // The label is centred within the 60 px of the control, not within the row, hence the 12 px
    // margin before the half of what is left over. Its height depends on the font, so it is read
    // rather than written down.
    EXPECT_DOUBLE_EQ(label->mapToItem(tall, QPointF(0, 0)).y(), 12 + (60 - label->height()) / 2);
}

TEST_F(Qml, CheckBoxSquareFollowsTheStateAndTheTheme) {
    TestWindow w(*engine, R"(
        CheckBox { objectName: "off" }
        CheckBox { objectName: "on"; y: 30; checked: true })");
    QObject* theme = w.global("WindowTheme");
    // The square is looked up anew at each call, by the object name it has inside the box.
    auto square = [&](const char* name) {
        return w.find(name)->findChild<QObject*>(QStringLiteral("check_box_square"));
    };
    auto border_width = [&](const char* name) {
        return square(name)->property("border").value<QObject*>()->property("width").toDouble();
    };
    struct Case {
        bool light;
        const char* off_fill;
        const char* border;
    };
    // Both themes are tried on the same two boxes, so the colours have to change in boxes that
    // already exist.
    for (const Case& c : {Case{true, "#FFFFFF", "#C9CCD6"}, Case{false, "#1E1F22", "#4E5157"}}) {
        theme->setProperty("light", c.light);
        EXPECT_EQ(colour_of(square("off"), "color"), c.off_fill) << c.light;
        EXPECT_EQ(border_width("off"), 1);
        EXPECT_EQ(colour_of(square("off")->property("border").value<QObject*>(), "color"),
                  c.border);
        // Read from the theme after it has been switched, as the accent may differ between light
        // and dark. The ticked square is compared with that value and not with a fixed colour.
        const QColor accent = theme->property("accent_fill").value<QColor>();
        EXPECT_EQ(colour_of(square("on"), "color"), accent.name(QColor::HexRgb).toUpper());
        EXPECT_EQ(border_width("on"), 0) << "a ticked square has no border";
    }
}

TEST_F(Qml, TaskLinesSayTheStateInItsColour) {
    TestWindow w(*engine, R"(
        TaskLine { objectName: "line"; width: 600 }
        TaskLine { objectName: "header"; y: 40; width: 600; header: true })",
                 640, 100);
    // The table of expected colours holds for the light theme, and the accent is read under the
    // same setting.
    w.global("WindowTheme")->setProperty("light", true);
    QObject* line = w.find("line");
    auto part = [&](const char* name) {
        return line->findChild<QQuickItem*>(QString::fromLatin1(name));
    };
    // One mod's task in each of its states (queued, downloading, installing,
    // done, failed, cancelled, and 9 for no state), with the failure's reason.
    struct Case {
        // The number chosen by the test for a state, the failure's reason, and what the line must
        // then show. A fill of ACCENT stands for the theme's accent, and an empty one goes with a
        // hidden bar, whose fill isn't looked at.
        int state;
        int detail;
        const char* words;
        const char* colour;
        const char* fill;
        bool bar;
    };
    // Reason 2 has a sentence of its own. Reasons 0, 5 and 7 all give "the Steam helper stopped",
    // so that is also what an unset reason shows.
    const Case cases[] = {
        {0, 0, "Queued", "#494B57", "", false},
        {1, 0, "Downloading", "#494B57", "ACCENT", true},
        {2, 0, "Installing", "#494B57", "ACCENT", true},
        {3, 0, "Done", "#1F7536", "#1F7536", true},
        {4, 2, "Failed: Steam stopped the download", "#BC2F3E", "#CC3645", true},
        {4, 5, "Failed: the Steam helper stopped", "#BC2F3E", "#CC3645", true},
        {4, 0, "Failed: the Steam helper stopped", "#BC2F3E", "#CC3645", true},
        {4, 7, "Failed: the Steam helper stopped", "#BC2F3E", "#CC3645", true},
        {5, 0, "Cancelled", "#494B57", "", false},
        {9, 0, "Queued", "#494B57", "", false},
    };
    // Turns the test's number into a task. Queued, downloading and installing are phases; 3, 4 and
    // 5 share the phase Ended and differ in the outcome. The name, percentage and size are the
    // same for all, so the texts that differ come from the state.
    const auto mod_task = [](int state, int detail) {
        using namespace tarnik::ui;
        TaskView t;
        t.kind = TaskKind::ModDownload;
        t.name = "@CF";
        t.percent = 42;
        t.bytes_total = 3'400'000;
        t.reason = detail;
        switch (state) {
        case 0:
            t.phase = TaskPhase::Queued;
            break;
        case 1:
            t.phase = TaskPhase::Working;
            break;
        case 2:
            t.phase = TaskPhase::Finishing;
            break;
        case 3:
        case 4:
        case 5:
            t.phase = TaskPhase::Ended;
            t.outcome = state == 3   ? TaskOutcome::Done
                        : state == 4 ? TaskOutcome::Failed
                                     : TaskOutcome::Cancelled;
            break;
        default:
            // A number that isn't a phase is passed on as it is, to see that the line treats it as
            // a queued task.
            t.phase = static_cast<TaskPhase>(state);
            break;
        }
        return QVariant::fromValue(Task(t));
    };
    const QString accent = colour_of(w.global("WindowTheme"), "accent_fill");
    for (const Case& c : cases) {
        // The same line is given one task after another, as it would be while a task goes on, so
        // whatever the previous state showed has to be replaced.
        line->setProperty("task", mod_task(c.state, c.detail));
        EXPECT_EQ(text_of(part("task_status")), c.words) << c.state << "/" << c.detail;
        EXPECT_EQ(colour_of(part("task_status"), "color"), c.colour) << c.state;
        EXPECT_EQ(part("task_bar")->isVisible(), c.bar) << c.state;
        EXPECT_EQ(part("task_percent")->isVisible(), c.bar) << c.state;
        if (c.bar) {
            EXPECT_EQ(colour_of(part("task_bar"), "fill_colour"),
                      QString(c.fill) == "ACCENT" ? accent : QString(c.fill))
                << c.state;
        }
    }
    // The last case hides the percentage, but its text is still kept up to date and can be read.
    // 3,400,000 bytes read as 3.4 MB, so a megabyte is counted as a million.
    EXPECT_EQ(text_of(part("task_percent")), "42%");
    EXPECT_EQ(text_of(part("task_name")), "@CF");
    EXPECT_EQ(text_of(part("task_size")), "3.4 MB");

    // The status column's width comes out of the mod column alone.
    QObject* header = w.find("header");
    auto width_of = [](QObject* row, const char* name) {
        return row->findChild<QQuickItem*>(QString::fromLatin1(name))->width();
    };
    // Measured before the change, since the mod column takes what the others leave and has no
    // fixed width to compare with.
    const double mod_narrow = width_of(header, "task_name");
    header->setProperty("status_width", 300);
    // The new width may not be there at once, so the test waits for it, for two seconds at most,
    // before it measures the other columns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return width_of(header, "task_status") == 300; }, 2000));
    // The status column grows to 300 from 120, and those 180 px are what the mod column loses. The
    // size and progress columns keep their 80 and 170.
    EXPECT_EQ(width_of(header, "task_name"), mod_narrow - 180);
    EXPECT_EQ(width_of(header, "task_size"), 80);
    EXPECT_EQ(width_of(header, "task_progress"), 170);
    EXPECT_EQ(text_of(header->findChild<QQuickItem*>(QStringLiteral("task_status"))), "Status");
    EXPECT_EQ(text_of(header->findChild<QQuickItem*>(QStringLiteral("task_name"))), "Mod");
}

// One row is open and one locked, and both get the same click in the middle. The open row reports
// it and leaves its tick to the owner; the locked one reports nothing and stays ticked.
TEST_F(Qml, SetupPartRowsReportPressesUnlessLocked) {
    TestWindow w(*engine, R"(
        SetupPartRow { objectName: "open"; width: 300; label: "Saved servers"; count: "12" }
        SetupPartRow { objectName: "locked"; y: 60; width: 300; label: "Player names";
                       checked: true; locked: true; detail: "anna" })");
    QObject* open = w.find("open");
    QObject* locked = w.find("locked");
    // A lower limit and not an exact height, as the row may grow with its text.
    EXPECT_GE(num_of(open, "height"), 31);
    QSignalSpy open_clicks(open, SIGNAL(clicked()));
    QSignalSpy locked_clicks(locked, SIGNAL(clicked()));
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(open));
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(locked));
    EXPECT_EQ(open_clicks.count(), 1);
    EXPECT_FALSE(open->property("checked").toBool()) << "the owner decides";
    EXPECT_EQ(locked_clicks.count(), 0);
    EXPECT_TRUE(locked->property("checked").toBool());
}
