/*
 * Works out the words, widths and yes-or-no answers of the listing editor from its arguments
 * alone; nothing here keeps state between calls. The free functions hold the decisions, and the
 * ListingEditorRules methods at the end hand their arguments on to them unchanged. Methods that
 * return words call depend_on_language() first, while those that return a number or a bool don't.
 * Two results are shared: listing_can_send() takes the step named by listing_missing_step(), and
 * listing_notice_shows() also decides whether the send button offers another try.
 */
#include "ui/discover/listing_editor_rules.hpp"

#include "ui/words/translate.hpp"

#include <algorithm>

namespace tarnik::ui {

namespace {

// The context the words are looked up under. Each QT_TRANSLATE_NOOP below spells the same name
// out, because Qt's lupdate reads it from the source as a literal; a different name there would
// file the words where this lookup doesn't search.
constexpr const char* listing_rules_ctx = "DListingPanel";

// The {} places stay in `source` until tr_text() has both parts, so a translation may put a value
// elsewhere in its sentence. `source` has to be a marked literal, since lupdate can't collect text
// built at run time.
QString listing_words(const char* source, const QStringList& args = {}) {
    return tr_text(listing_rules_ctx, source, args);
}

} // namespace

// The 680 cap takes over at a window of 720: 600 gives 560, 1000 gives 680. The outer max keeps a
// window under 40 from giving a negative width, so 30 gives 0.
double listing_card_width(double window_width) {
    return std::max(0.0, std::min(window_width - 40, 680.0));
}

// Equals the card's width until the card falls below 50. At a window of 60 the card is 20 and the
// form stays 50, wider than its card.
double listing_form_width(double window_width) {
    return std::max(listing_card_width(window_width), 50.0);
}

// The breakpoint itself still counts as narrow, so exactly 1100 gives the 140 label column and
// anything above it 160.
bool listing_narrow(double window_width) {
    return window_width <= 1100;
}

int listing_label_width(bool narrow) {
    return narrow ? 140 : 160;
}

QString listing_title(bool is_new) {
    return is_new ? listing_words(QT_TRANSLATE_NOOP("DListingPanel", "Add to Discover"))
                  : listing_words(QT_TRANSLATE_NOOP("DListingPanel", "Edit listing"));
}

// Each mode uses one of the two names: an edited listing shows its saved name as it stands,
// untranslated, and only a new one shows who is signed in.
QString listing_subtitle(bool is_new, const QString& signed_in_name, const QString& saved_name) {
    if (!is_new)
        return saved_name;
    return listing_words(QT_TRANSLATE_NOOP("DListingPanel",
                                           "List a server you run so players can find it. "
                                           "Signed in as {} (Steam)."),
                         {signed_in_name});
}

QString listing_footer_note(bool is_new) {
    return is_new ? listing_words(QT_TRANSLATE_NOOP(
                        "DListingPanel", "Players see it at their next refresh, within the hour."))
                  : listing_words(QT_TRANSLATE_NOOP(
                        "DListingPanel",
                        "Players see the change at their next refresh, within the hour."));
}

// The checks run in a fixed order and the first that fails is returned, so one step is named at a
// time. With a new listing whose address hasn't answered and whose name is empty, the address is
// named first and the name only after the lookup is Found.
QString listing_missing_step(bool is_new, DiscoverLookup check, bool name_from_server,
                             const QString& name, bool wipe_invalid, bool reboot_invalid,
                             const QString& about) {
    // An edited listing skips this, whatever state its lookup is in. For a new one, a lookup still
    // running blocks as much as a failed one.
    if (is_new && check != DiscoverLookup::Found)
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "address must answer"));
    // An empty name is fine when the server supplies it.
    if (!name_from_server && name.isEmpty())
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "type a name"));
    if (wipe_invalid)
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "fix the wipe date"));
    if (reboot_invalid)
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "fix the reboot time"));
    // The directory takes no more; the counter under the box says how much.
    if (listing_text_too_long(about, listing_about_limit))
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "shorten the about text"));
    // The empty string is the signal that nothing is missing; listing_can_send() tests for just
    // that, so a step added above must return words that aren't empty.
    return {};
}

// `missing_step` is only tested for being empty, so its language doesn't matter. `busy` keeps a
// second send from starting while one is under way.
bool listing_can_send(const QString& missing_step, bool busy) {
    return missing_step.isEmpty() && !busy;
}

QString listing_send_label(bool busy, DiscoverSubmit outcome, bool is_new) {
    // Tested before the outcome, so a second try reads "Sending…" even if `outcome` still holds
    // the failure of the first.
    if (busy)
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "Sending…"));
    // Uses the notice's own test, so the button reads "Try again" for the same outcomes that show
    // the notice.
    if (listing_notice_shows(outcome))
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "Try again"));
    return is_new ? listing_words(QT_TRANSLATE_NOOP("DListingPanel", "Add to Discover"))
                  : listing_words(QT_TRANSLATE_NOOP("DListingPanel", "Save"));
}

bool listing_notice_shows(DiscoverSubmit outcome) {
    // An unreadable date, time or address is said under its own row.
    return outcome == DiscoverSubmit::Refused || outcome == DiscoverSubmit::Failed ||
           outcome == DiscoverSubmit::BadText;
}

QString listing_notice_title() {
    // The service's name goes in as an argument, which keeps it out of the translators' hands and
    // the same in each language.
    return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "{} didn't take the listing"),
                         {QStringLiteral("Discover")});
}

// Picks the sentence by outcome and puts `text` into it. It doesn't check that a notice is due;
// that is the answer of listing_notice_shows().
QString listing_notice_body(DiscoverSubmit outcome, const QString& text) {
    switch (outcome) {
    case DiscoverSubmit::Failed:
        // A failure without text means no answer came; with text, an answer came but couldn't be
        // used, and the text goes in the brackets.
        if (text.isEmpty())
            return listing_words(QT_TRANSLATE_NOOP("DListingPanel",
                                                   "It didn't answer. Nothing was listed, and "
                                                   "everything you typed is kept. Try again in a "
                                                   "minute."));
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel",
                                               "Its answer couldn't be used ({}). Nothing was "
                                               "listed, and everything you typed is kept. Try "
                                               "again in a minute."),
                             {text});
    // Here `text` opens the notice as a sentence of its own, so it has to bring its own full stop.
    case DiscoverSubmit::BadText:
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "{} Nothing was listed, and "
                                                                "everything you typed is kept."),
                             {text});
    // Refused lands here and gets the "It said" words below, where the full stop after {} is
    // already part of the sentence.
    default:
        break;
    }
    return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "It said: {}. Nothing was listed, and "
                                                            "everything you typed is kept."),
                         {text});
}

QString listing_check_label(DiscoverLookup check) {
    return check == DiscoverLookup::Checking
               ? listing_words(QT_TRANSLATE_NOOP("DListingPanel", "Checking…"))
               : listing_words(QT_TRANSLATE_NOOP("DListingPanel", "Check"));
}

// A check can't be started while one is running, nor without an address; after a finished check it
// can be run again.
bool listing_check_enabled(DiscoverLookup check, const QString& address) {
    return check != DiscoverLookup::Checking && !address.isEmpty();
}

QString listing_kind_label(ListingKind kind) {
    // There is no default, so a compiler that warns about unhandled enumerators points here when a
    // kind is added. Pve leaves the switch for the last return, which also catches a value outside
    // the enum.
    switch (kind) {
    case ListingKind::Pve:
        break;
    case ListingKind::Pvp:
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "PvP"));
    case ListingKind::PvpZones:
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "PvP zones"));
    case ListingKind::WeekendPvp:
        return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "Weekend PvP"));
    }
    return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "PvE"));
}

// The order written here is the order of the returned list. Nothing derives it from the enum, so a
// new kind has to be added by hand.
QStringList listing_kind_labels() {
    return {listing_kind_label(ListingKind::Pve), listing_kind_label(ListingKind::Pvp),
            listing_kind_label(ListingKind::PvpZones), listing_kind_label(ListingKind::WeekendPvp)};
}

// -1 stands for no group. With 2 chosen, pressing 2 gives -1 and pressing 0 gives 0.
int listing_group_choice(int pressed, int current) {
    return pressed == current ? -1 : pressed;
}

QString listing_wipe_message(const QString& date_format_hint) {
    return listing_words(
        QT_TRANSLATE_NOOP("DListingPanel", "Write the date as {}, or leave it blank."),
        {date_format_hint});
}

// The words break off at "then every", so the interval has to be shown right after them.
QString listing_reboot_words(const QString& timezone_label) {
    return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "your time ({}) · then every"),
                         {timezone_label});
}

// Counts as listing_text_too_long() does, so the figure shown and the limit test agree.
// QString::size() would count UTF-16 units: two letters and one emoji are 4 units but 3 scalar
// values.
QString listing_text_count(const QString& text, int limit) {
    return listing_words(QT_TRANSLATE_NOOP("DListingPanel", "{} / {}"),
                         {num(text.toUcs4().size()), num(limit)});
}

// A text of exactly `limit` scalar values still fits: with the about limit of 4000, 4000 passes
// and 4001 is too long.
bool listing_text_too_long(const QString& text, int limit) {
    return text.toUcs4().size() > limit;
}

double ListingEditorRules::card_width(double window_width) const {
    return listing_card_width(window_width);
}
double ListingEditorRules::form_width(double window_width) const {
    return listing_form_width(window_width);
}
bool ListingEditorRules::narrow(double window_width) const {
    return listing_narrow(window_width);
}
int ListingEditorRules::label_width(bool narrow) const {
    return listing_label_width(narrow);
}
QString ListingEditorRules::title(bool is_new) const {
    depend_on_language();
    return listing_title(is_new);
}
QString ListingEditorRules::subtitle(bool is_new, const QString& signed_in_name,
                                     const QString& saved_name) const {
    depend_on_language();
    return listing_subtitle(is_new, signed_in_name, saved_name);
}
QString ListingEditorRules::footer_note(bool is_new) const {
    depend_on_language();
    return listing_footer_note(is_new);
}
QString ListingEditorRules::missing_step(bool is_new, DiscoverLookup check, bool name_from_server,
                                         const QString& name, bool wipe_invalid,
                                         bool reboot_invalid, const QString& about) const {
    depend_on_language();
    return listing_missing_step(is_new, check, name_from_server, name, wipe_invalid, reboot_invalid,
                                about);
}
bool ListingEditorRules::can_send(const QString& missing_step, bool busy) const {
    return listing_can_send(missing_step, busy);
}
QString ListingEditorRules::send_label(bool busy, DiscoverSubmit outcome, bool is_new) const {
    depend_on_language();
    return listing_send_label(busy, outcome, is_new);
}
bool ListingEditorRules::notice_shows(DiscoverSubmit outcome) const {
    return listing_notice_shows(outcome);
}
QString ListingEditorRules::notice_title() const {
    depend_on_language();
    return listing_notice_title();
}
QString ListingEditorRules::notice_body(DiscoverSubmit outcome, const QString& text) const {
    depend_on_language();
    return listing_notice_body(outcome, text);
}
QString ListingEditorRules::check_label(DiscoverLookup check) const {
    depend_on_language();
    return listing_check_label(check);
}
bool ListingEditorRules::check_enabled(DiscoverLookup check, const QString& address) const {
    return listing_check_enabled(check, address);
}
QStringList ListingEditorRules::kind_labels() const {
    depend_on_language();
    return listing_kind_labels();
}
int ListingEditorRules::group_choice(int pressed, int current) const {
    return listing_group_choice(pressed, current);
}
QString ListingEditorRules::wipe_message(const QString& date_format_hint) const {
    depend_on_language();
    return listing_wipe_message(date_format_hint);
}
QString ListingEditorRules::reboot_words(const QString& timezone_label) const {
    depend_on_language();
    return listing_reboot_words(timezone_label);
}
QString ListingEditorRules::text_count(const QString& text, int limit) const {
    depend_on_language();
    return listing_text_count(text, limit);
}
bool ListingEditorRules::text_too_long(const QString& text, int limit) const {
    return listing_text_too_long(text, limit);
}

} // namespace tarnik::ui
