/*
 * Turns plain facts about a Discover listing, about how the list was fetched and about an About
 * text into finished words and flags. The view, status line and panel functions begin with a
 * default value and fill in what the input calls for, so a field left at empty text, false or -1
 * means that element is absent. The About text takes its own path: Markdown is read into a
 * document, links are coloured and pictures cut, and the result is either given as HTML or put
 * into a document on screen as one edit. No state is kept between calls.
 */
#include "ui/discover/discover_inspector_rules.hpp"

#include "ui/words/dw.hpp"
#include "ui/words/mw.hpp"
#include "ui/words/records.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace tarnik::ui {

namespace {

// QT_TRANSLATE_NOOP only marks a text for the translation tools and yields the bare text, while
// the lookup uses this constant. The literal context written in each macro must therefore match
// the constant of the helper around it.
constexpr const char* inspector_ctx = "DInspector";
constexpr const char* screen_words_ctx = "DiscoverScreen";

QString inspector_text(const char* source, const QStringList& args = {}) {
    return tr_text(inspector_ctx, source, args);
}

QString screen_text(const char* source, const QStringList& args = {}) {
    return tr_text(screen_words_ctx, source, args);
}

// Each optional piece brings its own separator, so pieces can be left out without a stray dot
// between the others.
const QString inspector_dot = QStringLiteral(" \u00B7 ");

// The day and time of the last answer make a date only when they are one.
bool last_answer_known(const DiscoverListing& l) {
    // Zero seconds counts as known: only a negative age means there was no answer. The month's
    // range matters most, as the month is handed on to mw_month_abbrev.
    return l.last_answer_s >= 0 && l.last_answer_month >= 1 && l.last_answer_month <= 12 &&
           l.last_answer_day >= 1 && l.last_answer_day <= 31 && !l.last_answer_time.isEmpty();
}

} // namespace

DiscoverInspectorView discover_inspector_view(const DiscoverListing& l) {
    DiscoverInspectorView v;
    // The listing carries its states as plain ints, so the enum values are cast before they are
    // compared.
    const bool down = l.answer == static_cast<int>(DiscoverAnswer::NotResponding);
    // Filled whatever the listing's answer is, and ahead of state_word, which reuses it when the
    // server is down. An age of -1 gives the bare words; 7200 gives "Not responding for" and that
    // duration in words.
    v.not_responding_text =
        l.last_answer_s < 0
            ? inspector_text(QT_TRANSLATE_NOOP("DInspector", "Not responding"))
            : inspector_text(QT_TRANSLATE_NOOP("DInspector", "Not responding for {}"),
                             {words_duration(l.last_answer_s)});
    v.state_word = down ? v.not_responding_text : dw_listing_state(l.answer);
    if (l.status == static_cast<int>(DiscoverLastAnswer::Checked))
        v.remark = QStringLiteral("\u00B7 ") + dw_last_answer(l.status, l.status_secs);
    // The map has a dot on both sides because the address follows it, while the tail's pieces have
    // one only in front. Country "DE", DLC "X" and a password make the tail " · DE · DLC X ·
    // password".
    v.map_text = inspector_dot + l.map + inspector_dot;
    if (!l.country.isEmpty())
        v.tail += inspector_dot + l.country;
    if (!l.dlc.isEmpty())
        v.tail +=
            inspector_dot + inspector_text(QT_TRANSLATE_NOOP("DInspector", "DLC {}"), {l.dlc});
    if (l.passworded)
        v.tail += inspector_dot + inspector_text(QT_TRANSLATE_NOOP("DInspector", "password"));

    v.primary_text = l.saved ? inspector_text(QT_TRANSLATE_NOOP("DInspector", "Launch"))
                             : inspector_text(QT_TRANSLATE_NOOP("DInspector", "Add to my servers"));
    v.primary_icon = l.saved ? QStringLiteral("play") : QStringLiteral("plus");
    // A listing that isn't saved keeps the full button even while down, since its button adds the
    // server and doesn't launch it.
    v.primary_quiet = l.saved && down;

    v.notice = down;
    if (down) {
        // The dated sentence is optional and ends in a space, so the sentence below can be
        // appended to it or stand alone. With an unknown date the notice simply begins at
        // "Discover still lists it".
        if (last_answer_known(l))
            v.notice_body =
                inspector_text(QT_TRANSLATE_NOOP("DInspector", "It last answered on {} {} at {}."),
                               {num(l.last_answer_day), mw_month_abbrev(l.last_answer_month),
                                l.last_answer_time}) +
                u' ';
        v.notice_body += inspector_text(
            QT_TRANSLATE_NOOP("DInspector", "Discover still lists it; it may be down for good or "
                                            "moving. You can still try to launch."));
    }

    // A negative count means unknown and shows as an en dash, without the maximum or the queue.
    // With 48 players, a maximum of 60 and a queue of 5 the text is "48 / 60 · " and then the
    // queue's words; a queue of 0 adds nothing.
    if (l.players < 0) {
        v.players = QStringLiteral("\u2013");
    } else {
        v.players = num(l.players) + QStringLiteral(" / ") + num(l.max_players);
        if (l.queue > 0)
            v.players += inspector_dot + words_queue_extra(l.queue);
    }
    v.players_dim = down;
    v.players_mono = l.players >= 0;
    // A measured ping wins over the answer state, and 0 counts as measured. Without one,
    // "checking" is kept for a listing still being asked, so "no ping" is shown only once that is
    // over.
    if (l.ping >= 0)
        v.ping = num(l.ping) + u' ' + inspector_text(QT_TRANSLATE_NOOP("DInspector", "ms"));
    else if (l.answer != static_cast<int>(DiscoverAnswer::Checking))
        v.ping = inspector_text(QT_TRANSLATE_NOOP("DInspector", "no ping"));
    else
        v.ping = inspector_text(QT_TRANSLATE_NOOP("DInspector", "checking"));
    v.ping_dim = l.ping < 0;
    v.mods_count = num(l.mod_count) + inspector_dot;
    // A listing without mods must not read "all installed", hence the test for more than 0: it
    // shows "0 · " and the installed count. With 12 mods, 12 or more installed give "all
    // installed", and 11 give "11 installed".
    v.mods_all = l.mod_count > 0 && l.installed_mods >= l.mod_count;
    v.mods_installed = v.mods_all ? inspector_text(QT_TRANSLATE_NOOP("DInspector", "all installed"))
                                  : inspector_text(QT_TRANSLATE_NOOP("DInspector", "{} installed"),
                                                   {num(l.installed_mods)});
    // Negative values go to the word functions too, so whatever they give for an unknown date or
    // countdown is what shows, and the flag beside it dims it.
    v.wiped = dw_relative_date(l.wiped_days);
    v.wiped_dim = l.wiped_days < 0;
    v.reboot = dw_countdown(l.reboot_in);
    v.reboot_dim = l.reboot_in < 0;
    v.language = l.language;
    // The flag is set first because it picks the text. It also lets the drawing side tell the word
    // "none" put in here from a group that really has that name.
    v.group_dim = l.group.isEmpty();
    v.group = v.group_dim ? inspector_text(QT_TRANSLATE_NOOP("DInspector", "none")) : l.group;
    v.lists_dim = l.lists.isEmpty();
    v.lists = v.lists_dim
                  ? inspector_text(QT_TRANSLATE_NOOP("DInspector", "not on a list you follow"))
                  : l.lists;

    v.chooser = l.address_changes >= 0;
    // The chips can show with none marked: a value of 1 marks the middle chip, 3 shows the chips
    // but gives -1, and a negative value hides them altogether.
    v.chosen_chip = l.address_changes >= 0 && l.address_changes <= 2 ? l.address_changes : -1;
    if (l.listed_year > 0)
        v.listed_remark =
            inspector_dot +
            inspector_text(QT_TRANSLATE_NOOP("DInspector", "from Discover, listed {}"),
                           {mw_date_time({l.listed_day, l.listed_month, l.listed_year})});
    return v;
}

// Each fetch status fills its own group of fields, and the others stay empty and so undrawn. The
// switch has no default, which lets a compiler warn when a new status is added without a case
// here.
DiscoverStatusLine discover_status_line(const DiscoverStatusFacts& f) {
    DiscoverStatusLine s;
    switch (f.fetch_status) {
    case DiscoverFetchStatus::NotFetched:
        s.first_fetch = screen_text(
            QT_TRANSLATE_NOOP("DiscoverScreen", "Fetching the list from {}\u2026"), {f.host});
        break;
    case DiscoverFetchStatus::Stopped:
        s.never = screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "No list fetched yet"));
        break;
    case DiscoverFetchStatus::Unavailable:
        s.failed = screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "{} didn't answer · tried {}"),
                               {f.host, words_ago(f.failed_for_s)});
        // A fetch that is overdue has a negative time left; it is worded as 0 seconds.
        s.retry_in = words_duration(std::max(0, f.next_fetch_s));
        break;
    case DiscoverFetchStatus::Listed: {
        // The age is left out while the list has none (-1), as below.
        if (f.unreachable)
            s.saved_copy =
                f.list_age_s >= 0
                    ? screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "List from {}"),
                                  {words_ago(f.list_age_s)})
                    : screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "List saved earlier"));
        // Never more answering than asked, whatever the counts say.
        const int asked = std::max(0, f.asked);
        // `asked` is raised to 0 first because std::clamp is undefined when its upper bound lies
        // below its lower one. Answering 12 of 10 asked becomes "10 of 10", and -1 asked becomes
        // "0 of 0".
        const int answering = std::clamp(f.answering, 0, asked);
        s.answering = screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "{} of {} answering"),
                                  {num(answering), num(asked)});
        s.answering_icon = !f.unreachable;
        // Freshness belongs to a live list in a wide footer. An unreachable directory has filled
        // saved_copy above instead, so the two are never set together.
        if (!f.unreachable && f.wide) {
            s.fresh = f.fetching
                          ? screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "Fetching the list…"))
                          : screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "List fetched"));
            // While a fetch runs, the age and the next time are left out, and "Fetching the list…"
            // stands alone. Otherwise an unknown age drops only the age; the next fetch is still
            // told.
            if (!f.fetching) {
                if (f.list_age_s >= 0)
                    s.fresh_age = words_ago(f.list_age_s);
                s.next_in = words_duration(std::max(0, f.next_fetch_s));
            }
        }
        break;
    }
    }
    return s;
}

// The status picks the title, body and most buttons, while no_rows alone picks the icon and the
// Clear button. The two aren't checked against each other, so the caller must pass no_rows as true
// only when a fetched list has nothing to show.
DiscoverStatesPanel discover_states_panel(DiscoverFetchStatus status, bool no_rows,
                                          const QString& search_text, const QString& host) {
    DiscoverStatesPanel p;
    p.icon = no_rows ? QStringLiteral("search") : QStringLiteral("discover");
    switch (status) {
    case DiscoverFetchStatus::NotFetched:
        p.title = screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "Fetching the Discover list…"));
        p.body = screen_text(QT_TRANSLATE_NOOP(
            "DiscoverScreen", "The first fetch takes a few seconds. After that the list opens at "
                              "once from the copy on this computer."));
        p.bar = true;
        p.cancel = true;
        break;
    case DiscoverFetchStatus::Stopped:
        p.title = screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "No Discover list yet"));
        p.body = screen_text(QT_TRANSLATE_NOOP(
            "DiscoverScreen", "You cancelled the first fetch. Nothing is lost: fetch it when "
                              "you're ready. Your own servers still work."));
        p.fetch_text = screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "Fetch the list"));
        p.servers = true;
        break;
    case DiscoverFetchStatus::Unavailable:
        p.title = screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "Discover can't be reached"));
        p.body = screen_text(
            QT_TRANSLATE_NOOP("DiscoverScreen",
                              "{} didn't answer, and there is no saved copy of the list on this "
                              "computer yet. Your own servers still work."),
            {host});
        p.fetch_text = screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "Try again"));
        p.servers = true;
        break;
    // Takes Listed and any other value: a list is there, but no row of it passes.
    default:
        p.title = screen_text(QT_TRANSLATE_NOOP("DiscoverScreen", "No listed server matches"));
        // Only an empty search counts as no search. Text made of spaces is quoted back in the
        // longer sentence.
        p.body = search_text.isEmpty()
                     ? screen_text(QT_TRANSLATE_NOOP("DiscoverScreen",
                                                     "No listed server fits the filters chosen."))
                     : screen_text(QT_TRANSLATE_NOOP("DiscoverScreen",
                                                     "Nothing matches “{}” with the filters "
                                                     "chosen. Try fewer words, or clear the "
                                                     "search and filters."),
                                   {search_text});
        break;
    }
    p.clear = no_rows;
    return p;
}

// Works in two passes: the first only notes positions, the second edits. Editing during the walk
// would change the very blocks and fragments being iterated. Anything `doc` held before is
// replaced.
void discover_fill_about(QTextDocument& doc, const QString& markdown, const QColor& link_colour) {
    doc.setMarkdown(markdown, QTextDocument::MarkdownNoHTML);
    // Every picture goes: drawing one would fetch it. Links take the
    // theme's link colour.
    std::vector<std::pair<int, int>> pictures;
    struct LinkRun {
        int at;
        int length;
        QTextCharFormat format;
    };
    std::vector<LinkRun> links;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // Pictures are tested first, so a picture that is also a link is removed and not
            // coloured.
            if (fragment.charFormat().isImageFormat())
                pictures.emplace_back(fragment.position(), fragment.length());
            else if (fragment.charFormat().isAnchor())
                links.push_back({fragment.position(), fragment.length(), fragment.charFormat()});
        }
    // Links are coloured before pictures are cut, since a change of format moves no text and the
    // noted positions still hold.
    for (auto& link : links) {
        QTextCursor cursor(&doc);
        cursor.setPosition(link.at);
        cursor.setPosition(link.at + link.length, QTextCursor::KeepAnchor);
        // setCharFormat replaces the whole format, so it is given the run's own format with one
        // change. A fresh format would lose the link's target and any bold or italic.
        link.format.setForeground(link_colour);
        cursor.setCharFormat(link.format);
    }
    // Goes from last to first, because a removal shifts all that comes after it. With pictures of
    // length 1 at 5 and 20, cutting the one at 5 first would move the other to 19 and the wrong
    // character would go.
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        QTextCursor cursor(&doc);
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

// Uses the same filling step as the screen, so both apply the same rules. The link colour is fixed
// here, which keeps the HTML independent of the theme.
QString discover_about_html(const QString& markdown) {
    QTextDocument doc;
    discover_fill_about(doc, markdown, QColor(0x1A, 0x5C, 0xAD));
    return doc.toHtml();
}

bool discover_about_link_opens(const QString& target) {
    // The raw text is checked before QUrl parses it, so a tab or line break is refused whatever
    // the parser would make of it.
    if (std::any_of(target.begin(), target.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        return false;
    const QUrl url(target, QUrl::StrictMode);
    // A target without a scheme is relative and refused here, and so is one without a host, such
    // as a mail address link.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    // QUrl gives the scheme in lower case, so "HTTPS" passes as well.
    return scheme == u"https" || scheme == u"http";
}

double DiscoverInspectorRules::show_about(QQuickTextDocument* target, const QString& markdown,
                                          const QColor& link_colour) const {
    // With no element, or an element without a document, nothing is changed and the space is 0.
    QTextDocument* shown = target ? target->textDocument() : nullptr;
    if (!shown)
        return 0;
    // Made aside and put in as one edit: the element lays its document out
    // again after each edit, and the Markdown reader makes one per run.
    QTextDocument made;
    discover_fill_about(made, markdown, link_colour);
    // Removing the old text and inserting the new must both stay between beginEditBlock and
    // endEditBlock, or the element would lay out an emptied document in between.
    QTextCursor cursor(shown);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.insertFragment(QTextDocumentFragment(&made));
    cursor.endEditBlock();
    // A QTextDocument has at least one block even when the Markdown is empty, so begin() can be
    // read without a check.
    return made.begin().blockFormat().topMargin();
}

} // namespace tarnik::ui
