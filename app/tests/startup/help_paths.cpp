/*
 * Builds the lists of steps that walk a running window through Help, the update offer on About,
 * the tour and the funding notice. Each step pairs a condition on the window with an action to
 * take once it holds; the last step of a scenario has only a condition, which is its final check.
 * Conditions combine the state of the bridges with what the item tree shows, so that a change
 * which never reaches the screen doesn't pass. The small helpers look items up by name, test their
 * visibility and send keys. Each action sets up the state the next condition waits for, so the
 * order of the steps matters.
 */
#include "app/tests/startup/help_paths.hpp"

#include "ui/bridge/funding_bridge.hpp"
#include "ui/bridge/help_bridge.hpp"
#include "ui/bridge/setup_bridge.hpp"
#include "ui/bridge/tour_bridge.hpp"
#include "ui/bridge/updates_bridge.hpp"
#include "ui/shell/shell.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstring>

namespace tarnik::app::test {

namespace {

// Finds hidden items too; null when there is no window or no such item, which help_paths_shown
// takes as not shown.
QQuickItem* help_paths_find(QQuickWindow* w, const char* name) {
    return w ? item_named(w->contentItem(), QString::fromLatin1(name)) : nullptr;
}

// Shown: it and every item above it visible.
bool help_paths_shown(QQuickItem* item) {
    if (!item)
        return false;
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible())
            return false;
    return true;
}

// Empty for a missing or hidden item as well as for an empty text, so a caller comparing with a
// value that may itself be empty must rule that out first.
QString help_paths_text(QQuickWindow* w, const char* name) {
    QQuickItem* item = help_paths_find(w, name);
    return help_paths_shown(item) ? item->property("text").toString() : QString();
}

// A key as the keyboard gives it, to whatever holds the window's focus.
void help_paths_key(QQuickWindow* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    const QString& text = {}) {
    // sendEvent delivers before it returns, so the events can live on the stack and the press is
    // fully handled before the release.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

// Takes letters and spaces only, as the key code is counted from 'a': 'w' is 22 past it and gives
// Key_A + 22, Key_W. The character itself travels as the event's text.
void help_paths_type(QQuickWindow* w, const QString& text) {
    for (QChar c : text)
        help_paths_key(w, c == u' ' ? Qt::Key_Space : Qt::Key_A + (c.toLower().unicode() - 'a'),
                       Qt::NoModifier, QString(c));
}

// Servers is also the answer when the window has no shell, so a wait for that page needs a second
// condition, as the tour's step number and focus give it.
ui::Page help_paths_page(QQuickWindow* w) {
    auto* shell = window_global<ui::Shell>(w);
    return shell ? shell->page() : ui::Page::Servers;
}

} // namespace

std::vector<WindowStep> help_path_steps(const std::string& scenario) {
    if (scenario == "help") {
        // Captured by copy in the steps below, which run after this function has returned.
        const QString query = QStringLiteral("workshop");
        return {
            {"the Help page is opened", [](QQuickWindow*) { return true; },
             [](QQuickWindow* w) { window_global<ui::Shell>(w)->go_to_page(ui::Page::Help); }},
            {"Ctrl+F reaches the search field, which is typed into",
             [](QQuickWindow* w) {
                 // The keys of this step go to whatever has the focus, so it waits until the Help
                 // screen holds it and no funding notice is up.
                 QQuickItem* screen = help_paths_find(w, "help_screen");
                 return screen && screen->hasActiveFocus() &&
                        !window_global<ui::FundingBridge>(w)->funding_notice_shown();
             },
             [query](QQuickWindow* w) {
                 // Has to come before the typing: the letters land in the search field only once
                 // the shortcut has moved the focus there.
                 help_paths_key(w, Qt::Key_F, Qt::ControlModifier);
                 help_paths_type(w, query);
             }},
            {"the help code's matches show",
             [query](QQuickWindow* w) {
                 // Comparing the whole query waits for the last typed letter, and the check for at
                 // least one record is what lets the action below take front().
                 auto* h = window_global<ui::HelpBridge>(w);
                 return h->query() == query && h->mode() == ui::HelpMode::Matches &&
                        h->matches().records().size() > 0 &&
                        help_paths_shown(help_paths_find(w, "match_row_0")) &&
                        help_paths_text(w, "match_count").contains(u"“workshop”"_qs);
             },
             [](QQuickWindow* w) {
                 auto* h = window_global<ui::HelpBridge>(w);
                 h->open_topic(h->matches().records().front().topic);
             }},
            {"the match's topic is open; Esc leaves it",
             [](QQuickWindow* w) {
                 // The title must be non-empty before it is compared: a missing topic_title reads
                 // as an empty string and would equal an empty page title.
                 auto* h = window_global<ui::HelpBridge>(w);
                 return h->mode() == ui::HelpMode::Topic && !h->page_title().isEmpty() &&
                        help_paths_text(w, "topic_title") == h->page_title() &&
                        help_paths_shown(help_paths_find(w, "block_row_0"));
             },
             [](QQuickWindow* w) {
                 // The field holds the keyboard: Esc there empties it, a
                 // second Esc on the page goes home.
                 help_paths_key(w, Qt::Key_Escape);
             }},
            {"the Help home shows again with the field empty", [](QQuickWindow* w) {
                 auto* h = window_global<ui::HelpBridge>(w);
                 return h->mode() == ui::HelpMode::Home && h->query().isEmpty() &&
                        help_paths_shown(help_paths_find(w, "topic_card_10")) &&
                        !window_global<ui::FundingBridge>(w)->funding_notice_shown();
             }}};
    }
    if (scenario == "about-update") // the loopback feed offers 9.9.9
        return {{"About's Check now is pressed", [](QQuickWindow*) { return true; },
                 [](QQuickWindow* w) {
                     // The page is opened first so that its button can be looked up; the button's
                     // signal is then raised directly, without a mouse event.
                     window_global<ui::Shell>(w)->go_to_page(ui::Page::About);
                     QQuickItem* check = help_paths_find(w, "check_now_button");
                     if (help_paths_shown(check))
                         QMetaObject::invokeMethod(check, "clicked");
                 }},
                {"the page says the update is ready, with Restart and update", [](QQuickWindow* w) {
                     // The shown check on restart_button also proves it isn't null, so it must
                     // stay ahead of the property read.
                     return help_paths_text(w, "status_headline") ==
                                QStringLiteral("Tarnik 9.9.9 is ready") &&
                            help_paths_shown(help_paths_find(w, "restart_button")) &&
                            help_paths_find(w, "restart_button")->property("text").toString() ==
                                QStringLiteral("Restart and update");
                 }}};
    if (scenario == "tour") {
        std::vector<WindowStep> steps = {
            {"the tour is started from Help", [](QQuickWindow*) { return true; },
             [](QQuickWindow* w) {
                 window_global<ui::Shell>(w)->go_to_page(ui::Page::Help);
                 QMetaObject::invokeMethod(help_paths_find(w, "show_tour_button"), "clicked");
             }}};
        // The page expected under each tour step, in order: step 1 is pages[0], Help, and step 4
        // is pages[3], Mods. The tour ends on Help again. The loop's bound of 9 must match the
        // number of entries.
        const ui::Page pages[] = {ui::Page::Help,        ui::Page::Servers,  ui::Page::Discover,
                                  ui::Page::Mods,        ui::Page::Identity, ui::Page::Offline,
                                  ui::Page::Maintenance, ui::Page::Settings, ui::Page::Help};
        for (int step = 1; step <= 9; ++step) {
            const ui::Page page = pages[step - 1];
            steps.push_back({"the tour shows step " + std::to_string(step) +
                                 " over its page with the keyboard; Return goes on",
                             [step, page](QQuickWindow* w) {
                                 // Return is sent only once tour_keys has the focus, or it would
                                 // reach another item and the tour wouldn't move on.
                                 auto* tour = window_global<ui::TourBridge>(w);
                                 QQuickItem* keys = help_paths_find(w, "tour_keys");
                                 return tour->tour_step() == step && help_paths_page(w) == page &&
                                        keys && keys->hasActiveFocus();
                             },
                             [](QQuickWindow* w) { help_paths_key(w, Qt::Key_Return); }});
        }
        // Step 0 stands for no tour. The layer has to be gone from the item tree, as a merely
        // hidden one would still be found.
        steps.push_back({"Return on the last step ended the tour", [](QQuickWindow* w) {
                             return window_global<ui::TourBridge>(w)->tour_step() == 0 &&
                                    !help_paths_find(w, "tour_layer");
                         }});
        return steps;
    }
    if (scenario == "funding") // a fresh store: the first run, then the notice
        return {{"the first run is finished",
                 [](QQuickWindow* w) {
                     return window_global<ui::SetupBridge>(w)->first_run_open();
                 },
                 [](QQuickWindow* w) {
                     // Finishes the first run through the bridge rather than by walking its
                     // screens; the notice is waited for only after it has closed.
                     window_global<ui::SetupBridge>(w)->finish(
                         QStringLiteral("Night Owl"), ui::FinishChoice::MyServers, false);
                 }},
                {"the funding notice shows; Esc closes it",
                 [](QQuickWindow* w) {
                     return !window_global<ui::SetupBridge>(w)->first_run_open() &&
                            window_global<ui::FundingBridge>(w)->funding_notice_shown() &&
                            help_paths_shown(help_paths_find(w, "funding_panel"));
                 },
                 [](QQuickWindow* w) { help_paths_key(w, Qt::Key_Escape); }},
                {"the notice has gone", [](QQuickWindow* w) {
                     // Looks for the panel itself, not its visibility, so the step waits until it
                     // has left the item tree.
                     return !window_global<ui::FundingBridge>(w)->funding_notice_shown() &&
                            !help_paths_find(w, "funding_panel");
                 }}};
    return {};
}

} // namespace tarnik::app::test
