// The Discover details' and states' rules as tables of cases: the state
// words, the not-responding notice, the address line's tail, the primary
// button, the facts, the listed remark, the status line, the states panel,
// and the About's document, links and pieces.

#include "ui/discover/discover_about_pieces.hpp"
#include "ui/discover/discover_inspector_rules.hpp"

#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tarnik::ui;

namespace {

// Builds a listing from a view that holds only a map and an address, after the caller's setter has
// changed what its case needs. Whatever the setter leaves alone keeps the default of
// DiscoverListingView, and several checks below rest on those defaults.
DiscoverListing listing_with(const std::function<void(DiscoverListingView&)>& set) {
    DiscoverListingView v;
    v.map = "chernarusplus";
    v.address = "192.0.2.10:2302";
    set(v);
    return DiscoverListing(v);
}

std::string s(const QString& q) {
    return q.toStdString();
}

} // namespace

// A duration is added only for NotResponding with a known time: -1 drops it, 0 is a known time,
// and the 40 seconds of the checking and online cases must not show. The time is cut down to whole
// units, so 5400 s, an hour and a half, reads 1 h, and 172800 s, twice 86400, reads 2 days.
TEST(DiscoverInspectorRules, StateWordsAndHowLongItHasNotAnswered) {
    struct Case {
        DiscoverAnswer answer;
        int since;
        const char* word;
    };
    using A = DiscoverAnswer;
    for (const Case& c :
         {Case{A::Checking, 40, "Checking"}, Case{A::Online, 40, "Online"},
          Case{static_cast<A>(3), 40, "Checking"}, Case{A::NotResponding, -1, "Not responding"},
          Case{A::NotResponding, 0, "Not responding for 0 s"},
          Case{A::NotResponding, 59, "Not responding for 59 s"},
          Case{A::NotResponding, 5400, "Not responding for 1 h"},
          Case{A::NotResponding, 172800, "Not responding for 2 days"}}) {
        const auto v = discover_inspector_view(listing_with([&](auto& l) {
            l.answer = c.answer;
            l.last_answer_s = c.since;
        }));
        EXPECT_EQ(s(v.state_word), c.word) << c.since;
        // The notice hangs on the state alone: it shows for NotResponding even when the time is -1
        // and the word has no duration.
        EXPECT_EQ(v.notice, c.answer == A::NotResponding) << c.word;
    }
    const auto checked = discover_inspector_view(listing_with([](auto& l) {
        l.status = DiscoverLastAnswer::Checked;
        l.status_secs = 20;
    }));
    EXPECT_EQ(s(checked.remark), "· checked 20 s ago");
    EXPECT_TRUE(discover_inspector_view(listing_with([](auto& l) {
                    l.status = DiscoverLastAnswer::DownFor;
                })).remark.isEmpty());
}

TEST(DiscoverInspectorRules, TheNoticeNamesTheLastAnswerOnlyWhenItIsADate) {
    const std::string rest =
        "Discover still lists it; it may be down for good or moving. You can still try to launch.";
    struct Case {
        int since, day, month;
        const char* time;
        std::string body;
    };
    // The dated sentence needs all its parts at once. The first and the last four cases each spoil
    // one part of 7 Mar 21:40: the time since (-1), the month (0), the day (0), the month again
    // (13, past the twelve names) and the clock time (empty). Each must fall back to the fixed
    // sentences, with no half-written date.
    for (const Case& c : {Case{-1, 7, 3, "21:40", rest},
                          Case{600, 7, 3, "21:40", "It last answered on 7 Mar at 21:40. " + rest},
                          Case{600, 1, 12, "09:05", "It last answered on 1 Dec at 09:05. " + rest},
                          Case{600, 7, 0, "21:40", rest}, Case{600, 0, 3, "21:40", rest},
                          Case{600, 7, 13, "21:40", rest}, Case{600, 7, 3, "", rest}}) {
        const auto v = discover_inspector_view(listing_with([&](auto& l) {
            l.answer = DiscoverAnswer::NotResponding;
            l.last_answer_s = c.since;
            l.last_answer_day = c.day;
            l.last_answer_month = c.month;
            l.last_answer_time = c.time;
        }));
        EXPECT_EQ(s(v.notice_body), c.body) << c.day << "/" << c.month;
    }
}

// The tail joins country, DLC and password in that order, and each part brings its own leading
// separator. A listing with only a DLC therefore begins with one dot, and one with none of the
// three gives an empty text.
TEST(DiscoverInspectorRules, TailPrimaryButtonAndListedRemark) {
    auto v = discover_inspector_view(listing_with([](auto& l) {
        l.country = "DE";
        l.dlc = "Badlands";
        l.passworded = true;
    }));
    EXPECT_EQ(s(v.tail), " · DE · DLC Badlands · password");
    EXPECT_EQ(s(v.map_text), " · chernarusplus · ");
    EXPECT_EQ(s(discover_inspector_view(listing_with([](auto& l) {
                    l.dlc = "Badlands, Frostline";
                })).tail),
              " · DLC Badlands, Frostline");
    EXPECT_TRUE(discover_inspector_view(listing_with([](auto&) {})).tail.isEmpty());

    // Being saved picks the button's text and icon, and the answer state doesn't change them.
    // Quiet needs both conditions: a saved server that isn't responding. An unsaved one in the
    // same state isn't quiet.
    struct Case {
        bool saved;
        DiscoverAnswer answer;
        const char* text;
        const char* icon;
        bool quiet;
    };
    using A = DiscoverAnswer;
    for (const Case& c : {Case{true, A::Online, "Launch", "play", false},
                          Case{true, A::NotResponding, "Launch", "play", true},
                          Case{true, A::Checking, "Launch", "play", false},
                          Case{false, A::NotResponding, "Add to my servers", "plus", false},
                          Case{false, A::Online, "Add to my servers", "plus", false}}) {
        v = discover_inspector_view(listing_with([&](auto& l) {
            l.saved = c.saved;
            l.answer = c.answer;
        }));
        EXPECT_EQ(s(v.primary_text), c.text);
        EXPECT_EQ(s(v.primary_icon), c.icon);
        EXPECT_EQ(v.primary_quiet, c.quiet) << c.text;
    }

    v = discover_inspector_view(listing_with([](auto& l) {
        l.listed_day = 16;
        l.listed_month = 12;
        l.listed_year = 2026;
    }));
    EXPECT_EQ(s(v.listed_remark), " · from Discover, listed 16 Dec 2026");
    EXPECT_TRUE(discover_inspector_view(listing_with([](auto& l) {
                    l.listed_day = 16;
                })).listed_remark.isEmpty())
        << "year 0: not known";
}

TEST(DiscoverInspectorRules, FactsWithTheirFallbackWords) {
    using A = DiscoverAnswer;
    auto v = discover_inspector_view(listing_with([](auto& l) {
        l.answer = A::Online;
        l.players = 38;
        l.max_players = 60;
        l.queue = 4;
        l.ping = 48;
        l.mod_count = 3;
        l.installed_mods = 5;
        l.group = "Demo Network";
        l.lists = "Favs, Friends";
        l.language = "Deutsch";
        // Zero is a real choice here: it shows the chooser and picks chip 0. A listing below that
        // leaves the field at its default must show no chooser, and the value 3 matches no chip
        // and gives -1.
        l.address_changes = 0;
    }));
    EXPECT_EQ(s(v.players), "38 / 60 · +4 in queue");
    EXPECT_TRUE(v.players_mono);
    EXPECT_FALSE(v.players_dim);
    EXPECT_EQ(s(v.ping), "48 ms");
    EXPECT_EQ(s(v.mods_count), "3 · ");
    EXPECT_EQ(s(v.mods_installed), "all installed") << "more installed than listed";
    EXPECT_TRUE(v.mods_all);
    EXPECT_EQ(s(v.group), "Demo Network");
    EXPECT_EQ(s(v.lists), "Favs, Friends");
    EXPECT_TRUE(v.chooser);
    EXPECT_EQ(v.chosen_chip, 0);

    struct Case {
        A answer;
        const char* players;
        bool players_dim;
        const char* ping;
    };
    for (const Case& c : {Case{A::Checking, "\u2013", false, "checking"},
                          Case{A::NotResponding, "\u2013", true, "no ping"},
                          Case{A::Online, "\u2013", false, "no ping"}}) {
        v = discover_inspector_view(listing_with([&](auto& l) {
            l.answer = c.answer;
            // The queue is set to 3 but must stay out of the text, because no player count is
            // known for it to stand beside.
            l.queue = 3;
        }));
        EXPECT_EQ(s(v.players), c.players);
        EXPECT_EQ(v.players_dim, c.players_dim);
        EXPECT_EQ(s(v.ping), c.ping);
        EXPECT_TRUE(v.ping_dim);
    }

    // Zero players out of 60 is a known count, so it reads 0 / 60 and not the dash used for
    // missing numbers.
    v = discover_inspector_view(listing_with([](auto& l) {
        l.players = 0;
        l.max_players = 60;
    }));
    EXPECT_EQ(s(v.players), "0 / 60");
    EXPECT_EQ(s(v.mods_count), "0 · ");
    // Zero installed of zero listed would pass a plain at-least test, so the empty mod list needs
    // a rule of its own.
    EXPECT_EQ(s(v.mods_installed), "0 installed") << "no mods is never all installed";
    EXPECT_FALSE(v.mods_all);
    EXPECT_EQ(s(v.group), "none");
    EXPECT_TRUE(v.group_dim);
    EXPECT_EQ(s(v.lists), "not on a list you follow");
    EXPECT_TRUE(v.lists_dim);
    EXPECT_EQ(s(v.wiped), "not set");
    EXPECT_TRUE(v.wiped_dim);
    EXPECT_FALSE(v.chooser);
    EXPECT_EQ(
        discover_inspector_view(listing_with([](auto& l) { l.address_changes = 3; })).chosen_chip,
        -1);
}

TEST(DiscoverInspectorRules, StatusLineByState) {
    const QString host = QStringLiteral("127.0.0.1");
    using F = DiscoverFetchStatus;
    // Fixes the two times that the cases don't vary: 90 s since the last try, which reads 1 min
    // ago, and 240 s until the next one, which reads 4 min. An age of -1 stands for a list whose
    // age isn't known.
    auto line = [&](F status, bool unreachable, int age, bool fetching, bool wide,
                    int answering = 12, int asked = 20) {
        return discover_status_line(
            {status, unreachable, 90, 240, age, fetching, answering, asked, wide, host});
    };
    // Puts each part that isn't empty in brackets, so one comparison also proves which parts stay
    // blank. The order comes from this list of pointers, and the expected texts below follow it:
    // saved_copy comes before answering, and fresh after it.
    auto parts = [](const DiscoverStatusLine& l) {
        std::string out;
        for (const QString* p : {&l.first_fetch, &l.never, &l.failed, &l.retry_in, &l.saved_copy,
                                 &l.answering, &l.fresh, &l.fresh_age, &l.next_in})
            if (!p->isEmpty())
                out += "[" + p->toStdString() + "]";
        return out;
    };
    EXPECT_EQ(parts(line(F::NotFetched, false, -1, true, true)),
              "[Fetching the list from 127.0.0.1…]");
    EXPECT_EQ(parts(line(F::Stopped, false, -1, false, true)), "[No list fetched yet]");
    EXPECT_EQ(parts(line(F::Unavailable, false, -1, false, true)),
              "[127.0.0.1 didn't answer · tried 1 min ago][4 min]");
    EXPECT_EQ(parts(line(F::Listed, false, 720, false, true)),
              "[12 of 20 answering][List fetched][12 min ago][4 min]");
    EXPECT_TRUE(line(F::Listed, false, 720, false, true).answering_icon);
    EXPECT_EQ(parts(line(F::Listed, false, 720, false, false)), "[12 of 20 answering]") << "narrow";
    // When the list can't be refreshed, the saved copy's age leads, the time to the next fetch is
    // gone, and the count loses its icon.
    EXPECT_EQ(parts(line(F::Listed, true, 720, false, true)),
              "[List from 12 min ago][12 of 20 answering]");
    EXPECT_FALSE(line(F::Listed, true, 720, false, true).answering_icon);
    EXPECT_EQ(parts(line(F::Listed, true, -1, false, true)),
              "[List saved earlier][12 of 20 answering]")
        << "no \"-1 s ago\"";
    EXPECT_EQ(parts(line(F::Listed, false, -1, false, true)),
              "[12 of 20 answering][List fetched][4 min]");
    EXPECT_EQ(parts(line(F::Listed, false, 720, true, true)),
              "[12 of 20 answering][Fetching the list…]");
    EXPECT_EQ(parts(line(F::Listed, false, 720, false, false, 25, 20)), "[20 of 20 answering]")
        << "never more answering than asked";
    EXPECT_EQ(parts(line(static_cast<F>(9), false, 720, false, true)), "");
}

// While the first fetch runs, the panel offers only to cancel it. When stopped, it offers to fetch
// or to go to the user's own servers. When the list is there but nothing matches, it offers to
// clear the search and filters instead.
TEST(DiscoverInspectorRules, StatesPanelSaysWhatHappenedAndOffersTheNextStep) {
    const QString host = QStringLiteral("127.0.0.1");
    using F = DiscoverFetchStatus;
    auto p = discover_states_panel(F::NotFetched, false, {}, host);
    EXPECT_EQ(s(p.title), "Fetching the Discover list…");
    EXPECT_EQ(s(p.icon), "discover");
    EXPECT_TRUE(p.bar && p.cancel && p.fetch_text.isEmpty() && !p.servers && !p.clear);
    p = discover_states_panel(F::Stopped, false, QStringLiteral("chern"), host);
    EXPECT_EQ(s(p.title), "No Discover list yet");
    EXPECT_EQ(s(p.fetch_text), "Fetch the list");
    EXPECT_TRUE(p.servers && !p.cancel && !p.bar);
    EXPECT_EQ(s(p.icon), "discover") << "a typed search doesn't make it a no-match";
    p = discover_states_panel(F::Unavailable, false, {}, host);
    EXPECT_EQ(s(p.title), "Discover can't be reached");
    EXPECT_EQ(s(p.fetch_text), "Try again");
    EXPECT_EQ(s(p.body), "127.0.0.1 didn't answer, and there is no saved copy of the list on this "
                         "computer yet. Your own servers still work.");
    p = discover_states_panel(F::Listed, true, {}, host);
    EXPECT_EQ(s(p.title), "No listed server matches");
    EXPECT_EQ(s(p.body), "No listed server fits the filters chosen.");
    EXPECT_EQ(s(p.icon), "search");
    EXPECT_TRUE(p.clear && !p.servers && p.fetch_text.isEmpty());
    // The typed text goes into the sentence as it is: three spaces aren't trimmed or taken for an
    // empty search, and braces aren't filled as if they were placeholders.
    for (const char* typed : {"dayz 1pp", "   ", "{} and {}"}) {
        p = discover_states_panel(F::Listed, true, QString::fromUtf8(typed), host);
        EXPECT_EQ(s(p.body), std::string("Nothing matches “") + typed +
                                 "” with the filters chosen. Try fewer words, or clear the search "
                                 "and filters.");
    }
}

TEST(DiscoverInspectorRules, AboutShowsNoHtmlAndNoPictureAndOpensOnlyWebLinks) {
    const QString html = discover_about_html(
        QStringLiteral("# Rules\n\nRead the [rules](https://example.com/rules).\n\n"
                       "<b>bold</b> <img src=\"https://example.com/track.png\"> "
                       "![logo](https://example.com/logo.png)\n\n<script>alert(1)</script>"));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://example.com/rules\"")));
    EXPECT_FALSE(html.contains(QStringLiteral("<img")));
    // The search for an img tag covers both pictures; this one makes sure that the Markdown
    // picture doesn't leave its address behind as a link or as text.
    EXPECT_FALSE(html.contains(QStringLiteral("logo.png")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;"))) << "raw HTML shows as text";

    struct Case {
        const char* target;
        bool opens;
    };
    for (const Case& c : {Case{"https://example.com/rules", true}, Case{"http://example.com", true},
                          Case{"HTTPS://example.com", true}, Case{"https://", false},
                          Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
                          Case{"data:text/html,hi", false}, Case{"steam://run/221100", false},
                          Case{"tnk://join", false}, Case{"/relative/page", false},
                          Case{"example.com", false}, Case{"https://example.com/\nx", false}})
        EXPECT_EQ(discover_about_link_opens(QString::fromUtf8(c.target)), c.opens) << c.target;
}

// Where a long About is cut into pieces, with small limits: between
// paragraphs once a piece is long enough, never inside a list or a fence
// below the hard limit; past it at a line (a fence closed and opened
// again, a cut line's indent dropped), and a line past it at a space.
TEST(DiscoverAboutPieces, CutsOnlyWhereThePiecesReadAsTheWhole) {
    // A piece may end once it holds 20 characters, and is cut by force at 60. In the paragraphs
    // case the first paragraph with its blank line is 30 long and stands alone, while the second
    // with its blank line is only 13, so the third joins it and the two end at 41.
    const AboutPieceLimits small{20, 60};
    struct Case {
        const char* what;
        const char* about;
        std::vector<const char*> pieces;
    };
    // The cases at the hard limit are counted out. The first three list lines are 19, 19 and 22
    // long, 60 together, so the cut comes before the next line. The fence's first four lines add
    // up to 8, 29, 50 and 67: the line that passes 60 is finished first, and the closing mark
    // comes on top. In the single long line, twelve groups of four letters and a space make 60.
    const Case cases[] = {
        {"short", "One paragraph.", {"One paragraph."}},
        {"empty", "", {}},
        {"blank", " \n\n\t\n", {}},
        {"paragraphs",
         "The first paragraph is long.\n\nThe second.\n\nThe third one is long too.\n\nEnd.",
         {"The first paragraph is long.\n\n", "The second.\n\nThe third one is long too.\n\n",
          "End."}},
        {"not before a list's next item or a heading",
         "A paragraph long enough.\n\n- one\n\n- two\n\n# Head\n\n1. three\n\nLast.",
         {"A paragraph long enough.\n\n- one\n\n- two\n\n# Head\n\n1. three\n\n", "Last."}},
        {"not before an indented line, a quote or a rule",
         "A paragraph long enough.\n\n    code\n\n> quote\n\n***\n\nLast.",
         {"A paragraph long enough.\n\n    code\n\n> quote\n\n***\n\n", "Last."}},
        {"not inside a fence",
         "A paragraph long enough.\n```\n\nInside the fence.\n```\n\nAfter.",
         {"A paragraph long enough.\n```\n\nInside the fence.\n```\n\n", "After."}},
        {"a list past the hard limit, at a line, its indent dropped",
         "- item one is here\n- item two is here\n- item three is here!\n  more of three\n- four",
         {"- item one is here\n- item two is here\n- item three is here!\n",
          "more of three\n- four"}},
        {"a fence past the hard limit, closed and opened again",
         "~~~~ sh\nline one of the code\nline two of the code\nline three of it\nfour\n~~~~\n",
         {"~~~~ sh\nline one of the code\nline two of the code\nline three of it\n~~~~\n",
          "~~~~ sh\nfour\n~~~~\n"}},
        {"a line past the hard limit, at a space",
         "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo",
         {"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll ", "mmmm nnnn oooo"}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const char* p : c.pieces)
            expected.push_back(QString::fromUtf8(p));
        EXPECT_EQ(discover_about_pieces(QString::fromUtf8(c.about), small), expected) << c.what;
    }
    // A link definition anywhere serves every piece.
    const QStringList defined = discover_about_pieces(
        u"Read [the rules][r] first, please.\n\nThen [join][j] us.\n\n[r]: https://a.example\n"
        "[j]: https://b.example"_qs,
        small);
    // The definitions stand only at the end of the source, yet each piece is laid out as a
    // document of its own and could not resolve its links without them. The source's last line has
    // no line break, but the copies must end with one.
    ASSERT_EQ(defined.size(), 2);
    for (const QString& piece : defined)
        EXPECT_TRUE(piece.endsWith(u"[r]: https://a.example\n[j]: https://b.example\n"_qs))
            << piece.toStdString();
}

// The pieces of a long About with the default limits are bounded, and
// laid out one under another they hold the whole About: its text, its
// links and its numbered lists as one document shows them.
TEST(DiscoverAboutPieces, ALongAboutsPiecesAreBoundedAndHoldTheWhole) {
    QString about;
    for (int i = 0; i < 120; ++i)
        about += QStringLiteral("**Rule %1.** Be kind and read the [rules](https://example.com/%1) "
                                "before you join the community.\n\n1. First\n2. Second\n\n")
                     .arg(i);
    const AboutPieceLimits limits;
    const QStringList pieces = discover_about_pieces(about, limits);
    ASSERT_GT(pieces.size(), 10);
    // Joining gives the source back only because this text has no link definitions to repeat and
    // no list or fence long enough to be cut by force, which would drop an indent or add fence
    // marks.
    EXPECT_EQ(pieces.join(QString()), about) << "nothing lost, nothing added";
    QString shown;
    for (const QString& piece : pieces) {
        // A cut waits for the next fitting paragraph, so a piece may pass the limit by up to one
        // rule with its list; 200 leaves room for its 120 characters or fewer.
        EXPECT_LT(piece.size(), limits.piece + 200);
        QTextDocument doc;
        discover_fill_about(doc, piece, Qt::blue);
        // Plain text has a line break between blocks but none at its end, so one is added between
        // pieces to match the whole document.
        shown += (shown.isEmpty() ? QString() : u"\n"_qs) + doc.toPlainText();
    }
    QTextDocument whole;
    discover_fill_about(whole, about, Qt::blue);
    EXPECT_EQ(shown, whole.toPlainText());
}

// The model shows a short About at once and a long one a frame's worth at
// a time, and starts again with a new About.
TEST(DiscoverAboutPieces, TheModelShowsALongAboutAFrameAtATime) {
    DiscoverAbout about;
    const DiscoverAboutPieceModel& model = about.piece_model();
    about.set_source(u"A short About."_qs);
    EXPECT_TRUE(about.complete());
    EXPECT_EQ(model.rowCount(), 1);
    QString long_about;
    while (long_about.size() < 20 * 1024)
        long_about += u"A paragraph of an About that goes on for a while, as some do.\n\n"_qs;
    const qsizetype pieces = discover_about_pieces(long_about).size();
    about.set_source(long_about);
    EXPECT_FALSE(about.complete());
    EXPECT_EQ(model.rowCount(), 0) << "a long About waits for the frame after the details";
    int frames = 0;
    while (!about.complete() && frames < 1000) {
        const int before = model.rowCount();
        about.show_more();
        ++frames;
        qsizetype added = 0;
        for (int row = before; row < model.rowCount(); ++row)
            added += model.data(model.index(row), DiscoverAboutPieceModel::MarkdownRole)
                         .toString()
                         .size();
        EXPECT_GT(model.rowCount(), before);
        // Rows are added whole, so a step may run past its share of characters by the last piece
        // it takes; 1200 is the room given for that.
        EXPECT_LE(added, DiscoverAbout::frame_characters + 1200);
    }
    EXPECT_EQ(model.rowCount(), pieces);
    about.set_source({});
    EXPECT_TRUE(about.complete());
    EXPECT_EQ(model.rowCount(), 0);
}
