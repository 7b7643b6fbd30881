// The listing editor: filling it when it opens, checking and sending what
// the user submits, and the address check that finds the server first.

#include "a2s/src/resolve.hpp"
#include "app/src/discover/context.hpp"
#include "app/src/discover/editor_form.hpp"
#include "app/src/discover/local_time.hpp"
#include "app/src/discover/state.hpp"
#include "app/src/discover/task_result.hpp"
#include "app/src/view/display.hpp"
#include "app/src/view/reboot_schedule.hpp"
#include "rt/src/log.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

using discover::DiscoverApiError;
namespace op = discover::op;

using rt::day_ms;

// The static is set up on the first call, and later calls hand back the same logger by reference.
const std::shared_ptr<spdlog::logger>& editor_log() {
    static const auto log = tarnik::log::get("tarnik::discover::panels");
    return log;
}

// Never empty: until the directory's languages have loaded, the list is English alone. Both the
// editor's fill and submit_listing call this, because the form carries only an index, and that
// index means the same language only while both sides see the same list.
std::vector<std::string> editor_languages(const DiscoverServiceState& s) {
    if (s.languages.empty())
        return {"English"};
    return s.languages;
}

// Keeps the order of s.groups, with no sorting and nothing skipped. submit_listing walks the same
// vector to collect the ids, so position 2 here must be position 2 there, or a listing would be
// saved into the wrong group.
std::vector<std::string> editor_groups(const DiscoverServiceState& s) {
    std::vector<std::string> names;
    for (const auto& g : s.groups)
        names.push_back(g.name);
    return names;
}

// Compares exactly, case included, and gives the first match. The -1 for a missing value works as
// "nothing chosen": check_listing_form reads a negative group index as no group and a negative
// language index as English.
std::int32_t index_of(const std::vector<std::string>& list, const std::string& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
}

// Turns the stored milliseconds back into the day text the user edits, the reverse of the wipe
// step in check_listing_form. Days are counted in UTC, so the same day comes back whatever the
// local time zone.
std::string wipe_text(std::optional<std::int64_t> wipe_at) {
    if (!wipe_at)
        return {};
    // Integer division rounds toward zero, so a moment before 1970 needs one day less. For -1 ms
    // the quotient is 0 and the remainder -1, which makes it day -1, 31 December 1969.
    std::int64_t days = *wipe_at / day_ms;
    if (*wipe_at % day_ms < 0)
        --days;
    // Three million days is roughly 8,200 years either side of 1970. That stays inside the years
    // std::chrono can hold and makes the cast to int below lossless. A stored value beyond it
    // shows as an empty box.
    if (days < -3'000'000 || days > 3'000'000)
        return {};
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{static_cast<int>(days)}}};
    return format_numeric_date(date);
}

// Sends one ListingSaved on each of its paths: with the error when a request fails, or with the
// saved id. listing_saved relies on that answer to clear s.submitting, so a new early return here
// must send one too. The parameters are taken by value because the coroutine outlives the call
// that starts it.
asio::awaitable<void> submit_task(discover::DiscoverListingDraft draft,
                                  std::optional<std::int64_t> listing_id,
                                  std::optional<std::string> new_group, discover::DiscoverAuth auth,
                                  std::shared_ptr<const discover::DiscoverClient> client,
                                  rt::Sender<DiscoverCommand> reply) {
    // The group has to exist first, since the draft refers to it by id. If creating it fails, the
    // listing isn't sent at all.
    if (new_group) {
        // auth is copied here because the save further down still needs it, and moves it.
        auto create = discover::call_as(*client, op::CreateGroup{auth, std::move(*new_group)});
        auto created = co_await std::move(create);
        if (!created) {
            discover_send_task_result(
                reply, discover_result::ListingSaved{std::move(created).error(), std::nullopt});
            co_return;
        }
        // Replaces the group picked from the list: a newly named group wins over the index.
        draft.group_id = created->id;
    }
    // An empty listing_id is what submit_listing passes for a new listing; an existing one carries
    // its id.
    auto save =
        discover::call_as(*client, op::SaveListing{std::move(auth), listing_id, std::move(draft)});
    auto saved = co_await std::move(save);
    if (!saved)
        discover_send_task_result(
            reply, discover_result::ListingSaved{std::move(saved).error(), std::nullopt});
    else
        discover_send_task_result(reply, discover_result::ListingSaved{std::nullopt, saved->id});
}

// Takes the address twice: as the user typed it, to be echoed back in the answer, and split into
// host and port for the probe. address_looked_up stores the echoed text, and submit_listing later
// compares the form with it.
asio::awaitable<void> lookup_task(a2s::Querier querier, std::string address, bool again,
                                  std::string host, std::uint16_t port,
                                  rt::Sender<DiscoverCommand> reply) {
    auto probe = a2s::probe_query_port(querier, std::move(host), port);
    auto found = co_await std::move(probe);
    discover_result::AddressLookedUp r;
    r.address = std::move(address);
    r.again = again;
    if (found) {
        r.found = true;
        r.name = std::move(found->name);
        r.map = std::move(found->map);
        r.query_port = found->query_port;
    } else {
        // On failure the error holds what was tried, which lookup_status_text puts into its
        // sentence as the query ports.
        r.tried = std::move(found).error();
    }
    discover_send_task_result(reply, std::move(r));
}

void post_fill(DiscoverServiceState& s, DiscoverEditorFill fill) {
    // A saved listing's address can't change here: it counts as answered.
    const auto check = fill.is_new ? ui::DiscoverLookup::NotChecked : ui::DiscoverLookup::Found;
    // Whatever the last opening left behind (outcome, check status, owner rows, busy state) is
    // cleared before the new fill goes in, and the panel opens last, so it never opens on another
    // listing's leftovers.
    s.window.post([fill = std::move(fill), check](DiscoverWindow& w) mutable {
        w.submit_outcome(ui::DiscoverSubmit::None, {});
        w.address_check(check, {});
        w.owners_message({});
        w.editor_owners({});
        w.panel_busy(false);
        w.editor(std::move(fill));
        w.open_panel(ui::DiscoverPanel::ListingEditor);
    });
}

// A text as the directory gets it: control characters dropped (a one-line
// text's line breaks become spaces; About keeps its line feeds and tabs).
std::string listing_clean_text(std::string_view text, bool multi_line) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r') {
            if (multi_line) {
                // Only the line feed survives in multi-line text, so "a\r\nb" becomes "a\nb" and a
                // carriage return on its own disappears.
                if (c == '\n')
                    out += '\n';
            } else if (!out.empty() && out.back() != ' ') {
                // A run of breaks gives one space: in "a\r\nb" the carriage return adds it and the
                // line feed finds it already there. Breaks at the very start add nothing.
                out += ' ';
            }
            continue;
        }
        if (c == '\t' && multi_line) {
            out += '\t';
            continue;
        }
        // Bytes from 0x80 up pass this test, which keeps multi-byte UTF-8 characters whole. A tab
        // in one-line text is dropped here.
        if (c < 0x20 || c == 0x7F)
            continue;
        // C1 controls, U+0080 to U+009F: 0xC2 0x80 to 0xC2 0x9F.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // Moves to the pair's second byte, and the loop's own step then passes it. A pair such
            // as 0xC2 0xA0 lies outside the range and is copied as it stands.
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Tests the scheme alone, in either case; the rest of the text isn't looked at.
bool web_address_of_listing(std::string_view text) {
    return starts_with_ascii_nocase(text, "http://") || starts_with_ascii_nocase(text, "https://");
}

} // namespace

// The two flags tell three cases apart. "host" gives port 2302 with had_port false and port_read
// true; "host:2402" sets both; "host:abc" or "host:0" sets had_port alone. Callers must look at
// port_read before using the port, since 2302 is filled in for the last case as well.
TypedAddress split_typed_address(std::string_view text) {
    const auto t = trim_unicode_space(text);
    TypedAddress a;
    const auto colon = t.rfind(':');
    if (colon == std::string_view::npos) {
        a.host = std::string(t);
        a.port = 2302;
        a.port_read = true;
        return a;
    }
    a.host = std::string(t.substr(0, colon));
    a.had_port = true;
    // Zero parses as a number but isn't a usable port, so it is treated like text that can't be
    // read.
    if (const auto port = rt::parse_unsigned<std::uint16_t>(t.substr(colon + 1));
        port && *port != 0) {
        a.port = *port;
        a.port_read = true;
    } else {
        a.port = 2302;
    }
    return a;
}

// The editor shows this text, and an unchanged form hands it to parse_reboot_interval on submit,
// so a new wording here must be one that function reads.
std::string reboot_interval_text(std::int64_t minutes) {
    if (minutes % 60 != 0)
        return std::to_string(minutes) + " min";
    return std::to_string(minutes / 60) + " h";
}

// Stops at the first problem, in the order wipe day, reboot, address, text lengths, website. On a
// refusal the draft is only partly filled, so callers must test refusal before using it.
FormCheck check_listing_form(const ListingForm& f, const FormContext& c) {
    FormCheck out;
    auto& d = out.draft;
    // The wipe day, at 00:00 UTC.
    const auto wipe = trim_unicode_space(f.wipe_date);
    // An empty box is no error: the draft goes out with no wipe day.
    if (!wipe.empty()) {
        const auto date = parse_date_text(wipe);
        if (!date) {
            out.refusal = ui::DiscoverSubmit::BadWipe;
            return out;
        }
        // sys_days counts whole days since 1 January 1970, so 2 January 1970 is day 1 and becomes
        // 1 * day_ms.
        d.wipe_at = std::chrono::sys_days(*date).time_since_epoch().count() * day_ms;
    }
    // The reboot time and interval.
    const auto time_text = trim_unicode_space(f.reboot_time);
    const auto interval_text = trim_unicode_space(f.reboot_interval);
    const auto time = utc_minute_of_local_text(std::string(time_text), c.utc_offset_minutes);
    const auto interval = parse_reboot_interval(interval_text);
    // Only text that was typed and can't be read is refused. Empty boxes pass, and leave the
    // matching draft fields without a value.
    if ((!time.read && !time_text.empty()) || (!interval && !interval_text.empty())) {
        out.refusal = ui::DiscoverSubmit::BadReboot;
        return out;
    }
    if (time.read)
        d.reboot_utc_min = time.utc_minute;
    d.reboot_every_min = interval;
    // The address: a new listing's must be one the directory can take.
    const auto address = split_typed_address(f.address);
    // An existing listing skips this test because its address can't be changed in the editor, so
    // the user could do nothing about a refusal.
    if (c.is_new && (!address.port_read || address.host.empty())) {
        out.refusal = ui::DiscoverSubmit::BadAddress;
        return out;
    }
    d.address = address.host;
    d.port = address.port;
    const auto& languages = c.languages;
    // The index comes from the window, so both ends are checked before it is used; anything
    // outside the list falls back to English.
    d.language =
        f.language_index >= 0 && static_cast<std::size_t>(f.language_index) < languages.size()
            ? languages[static_cast<std::size_t>(f.language_index)]
            : std::string("English");
    // The checked name is used only if the user asked for it and a check has found one; otherwise
    // the typed name stands.
    d.name = f.use_server_name && !c.live_name.empty() ? c.live_name : f.name;
    // The editor counts kinds from 0 and the directory from 1: index 0 becomes 1, index 3 becomes
    // 4, and a stray 9 is held to 4. open_listing_editor does the reverse.
    d.kind = static_cast<std::uint8_t>(std::clamp(f.kind_index, 0, 3) + 1);
    // With -1, nothing chosen, the draft's group id keeps its default.
    if (f.group_index >= 0 && static_cast<std::size_t>(f.group_index) < c.group_ids.size())
        d.group_id = c.group_ids[static_cast<std::size_t>(f.group_index)];
    // A name of spaces alone counts as no new group, so submit_task won't try to create one.
    if (f.new_group && !trim_unicode_space(*f.new_group).empty())
        out.new_group = std::string(trim_unicode_space(*f.new_group));
    // Cleaning comes before the length checks so that the caps measure the text that is really
    // sent.
    d.name = listing_clean_text(d.name, false);
    d.map = listing_clean_text(f.map, false);
    // Trimmed after cleaning, not before, because cleaning can turn a trailing line break into a
    // space.
    d.website = std::string(trim_unicode_space(listing_clean_text(f.website, false)));
    d.discord = std::string(trim_unicode_space(listing_clean_text(f.discord, false)));
    d.about = listing_clean_text(f.about, true);
    d.roleplay = f.roleplay;
    d.ai = f.ai;
    if (out.new_group)
        out.new_group = listing_clean_text(*out.new_group, false);
    // Caps the editor's boxes hold too: a longer text is refused, never cut.
    struct Cap {
        // Borrowed from the draft and new_group, so neither may be reassigned while the table is
        // in use.
        const std::string* text;
        std::size_t limit;
        const char* words;
    };
    // Stands in when there is no new group, so the table always has a string to point at. It must
    // be declared before the table and live as long.
    const std::string no_group;
    const Cap caps[] = {
        {&d.name, listing_name_cap, "The name is longer than 100 characters."},
        {&d.map, listing_map_cap, "The map is longer than 64 characters."},
        {&d.website, listing_link_cap, "The website is longer than 512 characters."},
        {&d.discord, listing_link_cap, "The Discord invite is longer than 512 characters."},
        {&d.about, listing_about_cap, "The about text is longer than 4000 characters."},
        {out.new_group ? &*out.new_group : &no_group, listing_group_cap,
         "The new group's name is longer than 200 characters."},
    };
    // Counts code points, not bytes: a name of 100 "é" takes 200 bytes in UTF-8 and still fits.
    // With several texts too long, the first in the table's order is the one reported.
    for (const Cap& cap : caps)
        if (utf8_code_points(*cap.text).size() > cap.limit) {
            out.refusal = ui::DiscoverSubmit::BadText;
            out.words = cap.words;
            return out;
        }
    // The website is optional, so an empty one passes.
    if (!d.website.empty() && !web_address_of_listing(d.website)) {
        out.refusal = ui::DiscoverSubmit::BadText;
        out.words = "The website must start with http:// or https://.";
    }
    return out;
}

// A null l means a new listing, and address matters only then, as the text to start from. The fill
// comes from one of three sources: a kept form first, then the listing, then blank defaults. State
// is reset before that, so nothing from the last opening reaches this one.
void open_listing_editor(DiscoverServiceState& s, const db::DiscoverListing* l,
                         std::optional<std::string> address) {
    // 1. The choices the editor needs, loaded once.
    if (s.languages.empty())
        start_discover_write(s, op::Languages{}, 4, false);
    // Nothing waits for these two loads. The fill below takes whatever s holds now, which on a
    // first opening may be English alone and no groups.
    if (s.groups.empty())
        start_discover_write(s, op::Groups{}, 4, false);
    // 2 to 4.
    s.editors.clear();
    s.panel_target = l ? std::optional(l->id) : std::nullopt;
    // submit_listing reads this to tell an update from a new listing, and editors_loaded to match
    // its answer.
    s.editor_listing = s.panel_target;
    s.editor_open = true;
    // Gives this opening its own number. A save still under way from an earlier opening carries
    // the old number, and listing_saved recognises it as stale by that.
    ++s.panel_opening;
    s.live_name.clear();
    // Forgetting the last answer makes a new listing pass the address check again before it can be
    // submitted.
    s.checked_address.clear();
    const auto now = discover_now(s);
    // One offset serves both the time zone label and the reboot time, so the two can't disagree.
    const auto offset = local_utc_offset(now);
    DiscoverEditorFill fill;
    fill.languages = editor_languages(s);
    fill.groups = editor_groups(s);
    fill.timezone_label = offset.label;
    fill.date_format = month_first() ? "mm/dd/yyyy" : "dd/mm/yyyy";
    // Falls back to position 0 if English isn't offered. The list is never empty, so the index is
    // always valid.
    const auto english = std::max(index_of(fill.languages, "English"), 0);
    // Moving out of an optional leaves it holding a value, so the reset below is needed; without
    // it the same form would come back on every later opening.
    if (auto kept = std::move(s.kept_form)) {
        // The form a refused sign-in interrupted, as the user left it.
        s.kept_form.reset();
        fill.is_new = !l;
        fill.address = kept->address;
        fill.name = kept->name;
        fill.map = kept->map;
        fill.wipe_date = kept->wipe_date;
        fill.reboot_time = kept->reboot_time;
        fill.reboot_interval = kept->reboot_interval;
        fill.website = kept->website;
        fill.discord = kept->discord;
        fill.about = kept->about;
        fill.language_index = kept->language_index;
        fill.group_index = kept->group_index;
        fill.kind_index = kept->kind_index;
        fill.roleplay = kept->roleplay;
        fill.ai = kept->ai;
        fill.new_group = kept->new_group;
        fill.use_server_name = kept->use_server_name;
    } else if (l) {
        fill.is_new = false;
        // Joined the way split_typed_address takes it apart, at the last colon, so submitting it
        // unchanged gives the same host and port.
        fill.address = l->address + ":" + std::to_string(l->game_port);
        fill.name = l->name;
        fill.map = l->map;
        fill.website = l->website;
        fill.discord = l->discord;
        fill.about = l->about;
        fill.wipe_date = wipe_text(l->wipe_at);
        // Stored as a minute of the UTC day and shown in local time; check_listing_form converts
        // it back with the offset at submit.
        if (l->reboot_utc_min)
            fill.reboot_time = format_minute_of_day(*l->reboot_utc_min, offset.minutes);
        if (l->reboot_every_min)
            fill.reboot_interval = reboot_interval_text(*l->reboot_every_min);
        const auto language = index_of(fill.languages, l->language);
        // A language the list doesn't offer is shown as English, while an unknown group below
        // stays at -1, none chosen.
        fill.language_index = language >= 0 ? language : english;
        fill.group_index = index_of(fill.groups, l->group_name);
        // Modes 1 to 4 become indexes 0 to 3; a missing or unknown mode shows the first kind.
        fill.kind_index = l->mode && *l->mode >= 1 && *l->mode <= 4 ? *l->mode - 1 : 0;
        fill.roleplay = l->roleplay;
        fill.ai = l->ai;
    } else {
        fill.address = address.value_or("");
        fill.language_index = english;
    }
    // The window's id has 32 bits. A larger one is left unset instead of being cut to a wrong
    // number; saving uses the full id in s.editor_listing.
    if (l && l->id >= 0 && l->id <= std::numeric_limits<std::int32_t>::max())
        fill.listing_id = static_cast<std::int32_t>(l->id);
    // 7. Who may edit it.
    if (l)
        if (auto auth = discover_auth(s))
            start_discover_write(s, op::ListingEditors{std::move(*auth), l->id}, 4, false);
    post_fill(s, std::move(fill));
}

// Works through a row of gates: no submit under way, signed in, address checked, form valid,
// client present. The panel is locked and s.submitting set only after the last one, so an early
// return leaves the editor usable.
void submit_listing(DiscoverServiceState& s, const ListingForm& form) {
    // A second submit while one is under way would list the server twice.
    if (s.submitting)
        return;
    auto auth = discover_auth(s);
    if (!auth) {
        // Signed out meanwhile: sign in, then the editor opens again with
        // what the user typed.
        s.kept_form = form;
        open_panel_or_sign_in(
            s, s.editor_listing
                   ? PendingPanel{PendingPanel::Kind::EditListing, *s.editor_listing, std::nullopt}
                   : PendingPanel{PendingPanel::Kind::NewListing, 0, std::nullopt});
        return;
    }
    // A new listing goes only with the address whose check answered: one
    // edited since must answer again.
    if (!s.editor_listing && form.address != s.checked_address) {
        s.window.post([](DiscoverWindow& w) {
            w.submit_outcome(ui::DiscoverSubmit::None, {});
            w.address_check(ui::DiscoverLookup::NotChecked, {});
        });
        return;
    }
    FormContext c;
    c.is_new = !s.editor_listing;
    c.utc_offset_minutes = local_utc_offset(discover_now(s)).minutes;
    // Built by the same helper as the editor's own list, so that language_index points at the
    // language the user saw.
    c.languages = editor_languages(s);
    for (const auto& g : s.groups)
        c.group_ids.push_back(g.id);
    c.live_name = s.live_name;
    auto checked = check_listing_form(form, c);
    if (checked.refusal != ui::DiscoverSubmit::None) {
        s.window.post([refusal = checked.refusal,
                       words = std::move(checked.words)](DiscoverWindow& w) mutable {
            w.submit_outcome(refusal, std::move(words));
        });
        return;
    }
    if (s.fixtures)
        return;
    if (!s.client || !s.own_sender) {
        s.window.post([](DiscoverWindow& w) {
            w.submit_outcome(ui::DiscoverSubmit::Failed,
                             "Discover can't be asked: its address isn't set");
        });
        return;
    }
    mark_panel_busy(s);
    s.submitting = true;
    // Ties the answer to this opening; the panel may be closed or reopened before it arrives.
    s.submit_opening = s.panel_opening;
    // Kept in case the server refuses the sign-in, when listing_saved turns it into the kept form.
    s.submitted_form = form;
    s.window.post([](DiscoverWindow& w) { w.submit_outcome(ui::DiscoverSubmit::None, {}); });
    // The task gets its own copy of the shared client pointer, which keeps the client alive until
    // the requests finish.
    start_discover_task(s, "discover_submit_listing_task",
                        submit_task(std::move(checked.draft), s.editor_listing,
                                    std::move(checked.new_group), std::move(*auth), s.client,
                                    *s.own_sender));
}

// Receives the answer of submit_task. The submission's state is cleared first on every path, so a
// new submit is possible again even when the answer is stale.
bool listing_saved(DiscoverServiceState& s, std::optional<DiscoverApiError> error) {
    s.submitting = false;
    // Taken out before any branch, so that no path leaves an old form behind for a later submit.
    auto form = std::move(s.submitted_form);
    s.submitted_form.reset();
    // The editor it was sent from has closed: its answer has no panel to
    // show in, and must neither close nor unlock the one open now.
    const bool stale = !s.editor_open || s.submit_opening != s.panel_opening;
    if (stale) {
        // A stale failure goes to the log alone. A stale success still changed the directory, so
        // the listings are fetched again.
        if (error)
            editor_log()->info("a closed editor's listing couldn't be saved: {}", error->display());
        else
            discover_start_fetch(s, true);
        return false;
    }
    if (!error) {
        s.editor_open = false;
        s.window.post([](DiscoverWindow& w) {
            w.panel_busy(false);
            w.submit_outcome(ui::DiscoverSubmit::None, {});
            w.close_panel();
        });
        discover_start_fetch(s, true);
        return false;
    }
    if (error->is(DiscoverApiError::Kind::SignInRefused)) {
        // Drops the refused token before the panel is asked for again below.
        sign_out(s);
        s.window.post([](DiscoverWindow& w) { w.panel_busy(false); });
        // The editor opens again with what the user typed once they have
        // signed in again.
        s.kept_form = std::move(form);
        if (s.editor_listing)
            open_panel_or_sign_in(
                s, {PendingPanel::Kind::EditListing, *s.editor_listing, std::nullopt});
        else
            open_panel_or_sign_in(s, {PendingPanel::Kind::NewListing, 0, std::nullopt});
        return false;
    }
    // A refusal shows the directory's own text, an unreachable server an empty one, and any other
    // failure the error's description. The log gets the full description in each case.
    const bool refused = error->is(DiscoverApiError::Kind::Refused);
    // No answer at all is said in the editor's own words.
    auto text = refused                                          ? error->text
                : error->is(DiscoverApiError::Kind::Unreachable) ? std::string()
                                                                 : error->display();
    editor_log()->info("the listing couldn't be saved: {}", error->display());
    s.window.post([refused, text = std::move(text)](DiscoverWindow& w) mutable {
        w.panel_busy(false);
        w.submit_outcome(refused ? ui::DiscoverSubmit::Refused : ui::DiscoverSubmit::Failed,
                         std::move(text));
    });
    return false;
}

// A host without a port is accepted and asked at 2302; only a port that was typed and can't be
// read stops the check. The answer arrives later through address_looked_up.
void look_up_address(DiscoverServiceState& s, const std::string& text, bool again) {
    if (s.fixtures)
        return;
    auto a = split_typed_address(text);
    if (!s.context || !s.context->querier || !s.own_sender || (a.had_port && !a.port_read) ||
        a.host.empty()) {
        // Nothing to ask: said at once, never a silent no-op.
        discover_result::AddressLookedUp none;
        // With found false and no ports tried, lookup_status_text picks the hint on how to type an
        // address.
        none.address = text;
        none.again = again;
        address_looked_up(s, std::move(none));
        return;
    }
    // Posted before the task starts, so that the answer's post follows it and replaces the
    // checking state.
    s.window.post([](DiscoverWindow& w) { w.address_check(ui::DiscoverLookup::Checking, {}); });
    start_discover_task(
        s, "discover_lookup_task",
        lookup_task(*s.context->querier, text, again, std::move(a.host), a.port, *s.own_sender));
}

// An empty tried means no query was made, so the hint is given instead of saying that nothing
// answered.
std::string lookup_status_text(bool found, const std::string& name, std::uint16_t port,
                               const std::string& tried) {
    // The escapes are the UTF-8 bytes of the curly quotes U+201C and U+201D.
    if (found)
        return "Found \xE2\x80\x9C" + name + "\xE2\x80\x9D (query port " + std::to_string(port) +
               ").";
    if (!tried.empty())
        return "Nothing answered. Check the address and the game port, and that the server is "
               "running. Query ports tried: " +
               tried + ".";
    return "Type the address with its game port, for example 203.0.113.12:2302.";
}

void address_looked_up(DiscoverServiceState& s, discover_result::AddressLookedUp a) {
    DiscoverAddressAnswer answer;
    answer.text = lookup_status_text(a.found, a.name, a.query_port, a.tried);
    // Only a success is remembered. After a failed check the last address that answered still
    // counts, so typing it again exactly lets the listing be submitted. The copies must be made
    // before the moves below.
    if (a.found) {
        s.live_name = a.name;
        s.checked_address = a.address;
    }
    answer.address = std::move(a.address);
    answer.found = a.found;
    answer.name = std::move(a.name);
    answer.map = std::move(a.map);
    // The flag given to look_up_address comes back unchanged and decides whether the found map may
    // replace the one in the form.
    answer.replace_map = a.again;
    s.window.post([answer = std::move(answer)](DiscoverWindow& w) mutable {
        w.address_answer(std::move(answer));
    });
}

// An editor open for a new listing has an empty editor_listing, which equals no id, so it is left
// alone too.
void editors_loaded(DiscoverServiceState& s, std::int64_t listing_id,
                    std::vector<discover::DiscoverApiEditor> editors) {
    // A late answer for another listing's editor fills nothing.
    if (!s.editor_open || s.editor_listing != listing_id)
        return;
    s.editors = std::move(editors);
    std::vector<ui::DiscoverItemView> rows;
    for (const auto& e : s.editors) {
        ui::DiscoverItemView row;
        row.id = std::to_string(e.id);
        row.number_id = e.id;
        // An editor without a name is shown by Steam id, so that no row has a blank title.
        row.title = e.name.empty() ? std::to_string(e.steam_id) : e.name;
        row.info = std::to_string(e.steam_id);
        // Marks the signed-in user's own row; when no Steam id is known, no row is marked.
        row.marked = s.state.steam_id && *s.state.steam_id == e.steam_id;
        rows.push_back(std::move(row));
    }
    s.window.post(
        [rows = std::move(rows)](DiscoverWindow& w) mutable { w.editor_owners(std::move(rows)); });
}

} // namespace tarnik::app
