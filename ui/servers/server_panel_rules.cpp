/*
 * Picks the words and icon names for the steps of adding, importing and sharing a server, and
 * moves the choice in a list of answers. The free functions do the work from their arguments
 * alone: the add and import ones choose by the panel's step, the share ones by whether the server
 * goes out as a file or as a link. The ServerPanelRules methods at the end pass QML's calls on to
 * them, and those that return translated words call depend_on_language() first.
 */
#include "ui/servers/server_panel_rules.hpp"

#include "ui/words/translate.hpp"

#include <QCoreApplication>

#include <algorithm>

namespace tarnik::ui {

QString add_heading(ServerPanel step) {
    switch (step) {
    case ServerPanel::AddNothingFound:
        // The context is written twice: the macro marks the text for Qt's lupdate, and tr_text is
        // given the context to look it up by. The two have to match, or the translation isn't
        // found.
        return tr_text("AddPanel", QT_TRANSLATE_NOOP("AddPanel", "No DayZ server found"));
    case ServerPanel::AddAlreadySaved:
        return tr_text("AddPanel", QT_TRANSLATE_NOOP("AddPanel", "Already saved"));
    // The lookup and the pick list keep this heading, as does a step that has nothing to do with
    // adding.
    default:
        return tr_text("AddPanel", QT_TRANSLATE_NOOP("AddPanel", "Add server"));
    }
}

QString add_icon(ServerPanel step) {
    switch (step) {
    case ServerPanel::AddNothingFound:
        return QStringLiteral("warn");
    case ServerPanel::AddAlreadySaved:
        return QStringLiteral("about");
    // An empty name stands for a heading without an icon.
    default:
        return {};
    }
}

QString add_hint(ServerPanel step) {
    switch (step) {
    case ServerPanel::AddLookingUp:
        return tr_text("AddPanel", QT_TRANSLATE_NOOP("AddPanel", "Takes a few seconds."));
    case ServerPanel::AddPick:
        return tr_text("AddPanel",
                       QT_TRANSLATE_NOOP("AddPanel", "Arrows move, Enter adds the chosen one."));
    default:
        return {};
    }
}

QString add_pick_line(ServerPanel step, int count, const QString& address) {
    // The step is tested here, so a count and address left from an earlier lookup give no line at
    // any other step.
    if (step != ServerPanel::AddPick)
        return {};
    return tr_text("AddPanel",
                   QT_TRANSLATE_NOOP("AddPanel", "{} DayZ servers answer at {}. Pick one."),
                   {num(count), address});
}

QString add_nothing_found_line(const QString& address) {
    return tr_text("AddPanel",
                   QT_TRANSLATE_NOOP("AddPanel", "Steam lists no DayZ server at {}. If it's "
                                                 "restarting, try again when it's back."),
                   {address});
}

QString add_already_saved_line(const QString& name, const QString& address) {
    // The values fill the braces in order, so the name has to come before the address.
    return tr_text("AddPanel", QT_TRANSLATE_NOOP("AddPanel", "{} ({}) is already in your list."),
                   {name, address});
}

QString add_new_port_line(int port) {
    // Zero or less stands for a port that didn't change, and the empty text leaves the line out.
    if (port <= 0)
        return {};
    return tr_text(
        "AddPanel",
        QT_TRANSLATE_NOOP("AddPanel", "Its query port had changed, so the saved one is now {}."),
        {num(port)});
}

// Stops at the ends of the list instead of going round: with 5 rows, row 4 moved by 1 stays 4, and
// row 0 moved by -1 stays 0. A current row beyond a list that has shrunk is pulled in too, so 7
// moved by 0 gives 4.
int moved_pick(int current, int delta, int count) {
    // Has to come before the clamp: a count of 0 would make the upper bound -1, below the lower
    // one, which std::clamp doesn't allow.
    if (count <= 0)
        return 0;
    // Added in 64 bits, because a large delta could overflow an int before the clamp cuts it back.
    const long long moved = static_cast<long long>(current) + delta;
    return static_cast<int>(std::clamp<long long>(moved, 0, count - 1));
}

QString import_heading(ServerPanel step) {
    // Only the failed step differs; import_icon makes the same test, so the warning icon comes
    // with the failure heading.
    return step == ServerPanel::ImportFailed
               ? tr_text("ImportPanel", QT_TRANSLATE_NOOP("ImportPanel", "Couldn't import"))
               : tr_text("ImportPanel", QT_TRANSLATE_NOOP("ImportPanel", "Import a server"));
}

QString import_icon(ServerPanel step) {
    return step == ServerPanel::ImportFailed ? QStringLiteral("warn") : QString();
}

QString share_heading(bool as_file) {
    return as_file ? tr_text("SharePanel", QT_TRANSLATE_NOOP("SharePanel", "Export"))
                   : tr_text("SharePanel", QT_TRANSLATE_NOOP("SharePanel", "Share link"));
}

QString share_icon(bool as_file) {
    return as_file ? QStringLiteral("export") : QStringLiteral("share");
}

QString share_subtitle(const QString& name, const QString& address) {
    // Joined without translation, with a middle dot between the two, so the QML method for it
    // needs no tie to the language.
    return name + QStringLiteral(" \u00B7 ") + address;
}

QString share_question(bool as_file) {
    // File and link each have a whole sentence of their own, so a translation can word them
    // separately. share_explanation splits the same way, and both need the same as_file to speak
    // of the same thing.
    return as_file ? tr_text("SharePanel",
                             QT_TRANSLATE_NOOP("SharePanel", "This server has a password. Put "
                                                             "it in the file?"))
                   : tr_text("SharePanel",
                             QT_TRANSLATE_NOOP("SharePanel", "This server has a password. Put "
                                                             "it in the link?"));
}

QString share_explanation(bool as_file) {
    return as_file
               ? tr_text("SharePanel",
                         QT_TRANSLATE_NOOP("SharePanel",
                                           "Anyone who has the file can read it. Without it, the "
                                           "person you share with is asked for the password "
                                           "when they join."))
               : tr_text("SharePanel",
                         QT_TRANSLATE_NOOP("SharePanel",
                                           "Anyone who sees the link can read it. Without it, "
                                           "the person you share with is asked for the password "
                                           "when they join."));
}

// QML's side: every text follows the language.

QString ServerPanelRules::add_heading(ServerPanel step) const {
    depend_on_language();
    // The qualified name is needed: inside this method a plain add_heading would find the method
    // itself and call it without end. The same goes for the other methods below.
    return tarnik::ui::add_heading(step);
}
QString ServerPanelRules::add_icon(ServerPanel step) const {
    // Icon names are the same in every language, so no depend_on_language() here; import_icon and
    // share_icon do likewise.
    return tarnik::ui::add_icon(step);
}
QString ServerPanelRules::add_hint(ServerPanel step) const {
    depend_on_language();
    return tarnik::ui::add_hint(step);
}
QString ServerPanelRules::add_pick_line(ServerPanel step, int count, const QString& address) const {
    depend_on_language();
    return tarnik::ui::add_pick_line(step, count, address);
}
QString ServerPanelRules::add_nothing_found_line(const QString& address) const {
    depend_on_language();
    return tarnik::ui::add_nothing_found_line(address);
}
QString ServerPanelRules::add_already_saved_line(const QString& name,
                                                 const QString& address) const {
    depend_on_language();
    return tarnik::ui::add_already_saved_line(name, address);
}
QString ServerPanelRules::add_new_port_line(int port) const {
    // Called even when the port gives an empty text, so the tie to the language doesn't hang on
    // the argument.
    depend_on_language();
    return tarnik::ui::add_new_port_line(port);
}
int ServerPanelRules::moved_pick(int current, int delta, int count) const {
    return tarnik::ui::moved_pick(current, delta, count);
}
QString ServerPanelRules::import_heading(ServerPanel step) const {
    depend_on_language();
    return tarnik::ui::import_heading(step);
}
QString ServerPanelRules::import_icon(ServerPanel step) const {
    return tarnik::ui::import_icon(step);
}
QString ServerPanelRules::share_heading(bool as_file) const {
    depend_on_language();
    return tarnik::ui::share_heading(as_file);
}
QString ServerPanelRules::share_icon(bool as_file) const {
    return tarnik::ui::share_icon(as_file);
}
QString ServerPanelRules::share_subtitle(const QString& name, const QString& address) const {
    return tarnik::ui::share_subtitle(name, address);
}
QString ServerPanelRules::share_question(bool as_file) const {
    depend_on_language();
    return tarnik::ui::share_question(as_file);
}
QString ServerPanelRules::share_explanation(bool as_file) const {
    depend_on_language();
    return tarnik::ui::share_explanation(as_file);
}

} // namespace tarnik::ui
