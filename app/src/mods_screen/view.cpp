/*
 * Turns mods and the user's choices into what the Mods screen shows, without keeping state between
 * calls. mod_list_row copies a mod into a ModListRow, whose constructor prepares the sort key and
 * the parts of the view that depend on that row alone. visible_order filters and sorts these rows
 * into a list of indices. build_mods_view then adds what depends on the other rows, the selection
 * and the clock, and works out counts, details and status lines. The indices fit only the row
 * vector they were made from, so the order must be worked out again when the rows change.
 */
#include "app/src/mods_screen/view.hpp"

#include "app/src/view/display.hpp"
#include "app/src/view/local_days.hpp"
#include "app/src/view/text_util.hpp"
#include "app/src/view/view_sort.hpp"
#include "rt/src/text.hpp"
#include "seam/src/task_record.hpp"

#include <algorithm>
#include <ctime>
#include <limits>
#include <set>

namespace tarnik::app {

namespace {

// A word's place is its ModsSort number and also the column number order_key switches on. The
// words are stored with the user's choices, so moving one would make a stored sort mean another
// column.
constexpr std::string_view sort_words[] = {"name",      "status",  "size",
                                           "installed", "servers", "lastused"};

// Ten minutes in milliseconds.
constexpr std::int64_t stale_after_ms = 600'000;

std::optional<std::int64_t> seconds_of(const std::optional<std::int64_t>& t) {
    return t;
}

// Chips 1 to 6 each let one status through: chip 2 passes only status 3. Chip 0 and numbers
// outside the table pass everything, so the table's first entry is never read.
bool chip_passes(std::int64_t chip, std::int32_t status) {
    static constexpr std::int32_t status_of_chip[] = {-1, 7, 3, 2, 4, 5, 6};
    if (chip <= 0 || chip > 6)
        return true;
    return status == status_of_chip[chip];
}

// The row's sort key, holding its lower-cased name.
ModSortRow sort_row(const ModRowFacts& r) {
    // The lower-cased name serves both the sorting and the search in visible_order, so it is
    // worked out once per row and not once per comparison.
    ModSortRow s;
    s.name = to_lower_unicode(r.name);
    s.workshop_id = r.workshop_id;
    s.state = r.status;
    s.installed = r.installed;
    s.installed_size = r.installed_size;
    s.workshop_size = r.workshop_size;
    s.installed_at = r.installed_date;
    s.servers = static_cast<std::uint32_t>(
        std::min<std::size_t>(r.servers.size(), std::numeric_limits<std::uint32_t>::max()));
    s.last_used = r.last_used;
    return s;
}

// Ranks the status, with 0 for status 7 and 8 for status 0. Status 5 is split: 5 when the
// installed date is known, 4 when it isn't. An unknown status shares rank 0.
std::int32_t need_of(const ModRowFacts& r) {
    switch (r.status) {
    case 7:
        return 0;
    case 3:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 5:
        return r.installed_date ? 5 : 4;
    case 6:
        return 6;
    case 1:
        return 7;
    case 0:
        return 8;
    default:
        return 0;
    }
}

// Names the nearest earlier row with status 0 or 1, going by the full row list and not the shown
// order. With none before it, the first row of status 0 further down is named, or nothing. For
// statuses 0, 5, 1, 1 and index 3 that is row 2; for 1, 5, 0 and index 0 it is also row 2.
std::string queued_behind(const std::vector<ModListRow>& rows, std::size_t index) {
    std::optional<std::size_t> before;
    std::optional<std::size_t> first_downloading;
    bool first_of_list = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto s = rows[i].facts().status;
        if (s != 0 && s != 1)
            continue;
        if (s == 0 && !first_downloading)
            first_downloading = i;
        if (i < index) {
            before = i;
            first_of_list = false;
        }
    }
    if (!first_of_list && before)
        return rows[*before].facts().name;
    return first_downloading ? rows[*first_downloading].facts().name : std::string();
}

// An unsigned sum that wraps comes out smaller than either part, which is how the overflow is
// noticed before the result is cut to 32 bits.
std::int32_t saturating_s32(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t sum = a + b < a ? std::numeric_limits<std::uint64_t>::max() : a + b;
    return clamp_s32(sum);
}

// A missing size counts as 0, and a total that would wrap stays at the largest value.
std::uint64_t add_size(std::uint64_t total, std::optional<std::uint64_t> size) {
    const std::uint64_t n = size.value_or(0);
    return total + n < total ? std::numeric_limits<std::uint64_t>::max() : total + n;
}

// A row's place in an ordering as one small record, so that a sort
// compares records that lie side by side instead of reaching into each row
// (some 600 bytes apart) for its key: the value the column sorts by, the
// first eight bytes of the lower-cased name (most names differ there) and
// the Workshop id, which break ties as compare_lowered_mod_rows does.
struct OrderKey {
    std::uint64_t value = 0; // ordered as unsigned
    // Settles most name comparisons without following the pointer to the name.
    std::uint64_t name_head = 0;
    std::uint64_t workshop_id = 0;
    // Points into the ModSortRow given to order_key, which must stay in place while the record is
    // in use.
    const std::string* name = nullptr;
    std::size_t index = 0;
    // Stays true for columns that have a value in each row; only the optional ones can clear it.
    bool present = true;
};

// Signed values as unsigned ones in the same order.
std::uint64_t ordered_bits(std::int64_t v) {
    // Flipping the sign bit moves negative values below the others: -1 becomes 0x7FFF..., while 0
    // becomes 0x8000....
    return static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63);
}

// Packs the first byte highest, so comparing the numbers gives the same order as comparing the
// bytes. Short names are filled up with zeros: "ab" gives 0x6162000000000000, below
// 0x6162630000000000 for "abc". The cast to unsigned char keeps bytes from 0x80 up from being
// sign-extended over the others.
std::uint64_t name_head(const std::string& name) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
        head =
            head << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : std::uint64_t{0});
    return head;
}

OrderKey order_key(const ModSortRow& k, std::int32_t column, std::size_t index) {
    OrderKey o;
    o.name_head = name_head(k.name);
    o.workshop_id = k.workshop_id;
    o.name = &k.name;
    o.index = index;
    // Notes whether the value exists and turns it into unsigned order with bits. A missing one
    // gets 0, so two missing values compare as equal and fall through to the name.
    const auto optional_value = [&o](auto v, auto bits) {
        o.present = v.has_value();
        o.value = v ? bits(*v) : 0;
    };
    switch (column) {
    case 1:
        o.value = ordered_bits(k.state);
        break;
    case 2:
        // Picks the same size as shown_size, so the column sorts by what it displays.
        optional_value(k.installed ? k.installed_size : k.workshop_size,
                       [](std::uint64_t v) { return v; });
        break;
    case 3:
        // A mod that isn't installed counts as having no date, even if one is recorded.
        optional_value(k.installed ? k.installed_at : std::nullopt, ordered_bits);
        break;
    case 4:
        o.value = k.servers;
        break;
    case 5:
        optional_value(k.last_used, ordered_bits);
        break;
    // The name column needs no value, as compare_keys goes straight to the names.
    default:
        break;
    }
    return o;
}

// Different heads settle it. Equal heads prove nothing, since longer names can share their first
// eight bytes, so the full names decide.
std::strong_ordering compare_names(const OrderKey& a, const OrderKey& b) {
    if (a.name_head != b.name_head)
        return a.name_head <=> b.name_head;
    const int c = a.name->compare(*b.name);
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

// compare_lowered_mod_rows over the records.
std::strong_ordering compare_keys(const OrderKey& a, const OrderKey& b, std::int32_t column,
                                  bool descending) {
    std::strong_ordering c = std::strong_ordering::equal;
    // In these columns only the value is turned round by descending. Mods with equal values stay
    // in ascending order of name, then id, in both directions.
    if (column >= 1 && column <= 5) {
        // A missing value sorts last in both directions.
        if (a.present != b.present)
            return a.present ? std::strong_ordering::less : std::strong_ordering::greater;
        // Swapping the operands reverses the order and still leaves equal values equal.
        c = descending ? b.value <=> a.value : a.value <=> b.value;
    } else {
        // For names the id is reversed too, which makes the descending list the exact reverse of
        // the ascending one.
        c = descending ? compare_names(b, a) : compare_names(a, b);
        if (c == 0 && descending)
            return b.workshop_id <=> a.workshop_id;
    }
    if (c != 0)
        return c;
    if (auto n = compare_names(a, b); n != 0)
        return n;
    return a.workshop_id <=> b.workshop_id;
}

// Sorts `order` (ascending indices) stably by the column.
void sort_visible(const std::vector<ModListRow>& rows, std::vector<std::size_t>& order,
                  std::int32_t column, bool descending) {
    // One record per shown row, each with its index, so that the sorted places can be written back
    // into order.
    std::vector<OrderKey> keys;
    keys.reserve(order.size());
    for (auto i : order)
        keys.push_back(order_key(rows[i].sort_key(), column, i));
    // Stability matters only for rows equal in value, name and id; they keep their row order
    // because order comes in ascending.
    std::stable_sort(keys.begin(), keys.end(), [&](const OrderKey& a, const OrderKey& b) {
        return compare_keys(a, b, column, descending) < 0;
    });
    for (std::size_t p = 0; p < keys.size(); ++p)
        order[p] = keys[p].index;
}

} // namespace

std::int32_t clamp_s32(std::uint64_t n) {
    // Anything above the largest 32-bit signed value shows as that value; a plain cast would make
    // 4294967296 a 0.
    return n > 2147483647u ? 2147483647 : static_cast<std::int32_t>(n);
}

// A key outside the table is written as the first word, so what gets saved can be read back by
// sort_key_from_word.
std::string_view sort_word(ui::ModsSort key) {
    const auto i = static_cast<std::size_t>(key);
    return i < std::size(sort_words) ? sort_words[i] : sort_words[0];
}

// The match is exact, upper and lower case included. No result lets the caller choose its own
// fallback.
std::optional<ui::ModsSort> sort_key_from_word(std::string_view word) {
    for (std::size_t i = 0; i < std::size(sort_words); ++i)
        if (sort_words[i] == word)
            return static_cast<ui::ModsSort>(i);
    return std::nullopt;
}

// An installed mod whose size isn't known gets no size here; the Workshop's size doesn't stand in
// for it.
std::optional<std::uint64_t> shown_size(const ModRowFacts& row) {
    return row.installed ? row.installed_size : row.workshop_size;
}

// The Workshop's size comes first, as that is the version a download fetches. The installed size
// is the next best estimate.
std::optional<std::uint64_t> download_size(const ModRowFacts& row) {
    return row.workshop_size ? row.workshop_size : row.installed_size;
}

ModListRow mod_list_row(const mods::ModRow& m,
                        const std::map<std::uint64_t, std::int64_t>& last_used) {
    ModRowFacts r;
    // The enumerator's number is what the chips, the ranks and the details compare with, so
    // renumbering ModStatus would change them all.
    r.status = static_cast<std::int32_t>(m.status);
    r.downloading = m.status == ui::ModStatus::Downloading;
    r.bytes_done = m.bytes;
    r.bytes_total = m.total;
    r.installed_date = seconds_of(m.installed_time);
    r.workshop_date = seconds_of(m.workshop_time);
    r.installed_size = m.installed_size;
    // A negative size is treated as unknown; cast to unsigned it would become enormous.
    if (m.workshop_size && *m.workshop_size >= 0)
        r.workshop_size = static_cast<std::uint64_t>(*m.workshop_size);
    // A mod without an entry keeps an empty last-used time, which sorts last in both directions.
    if (auto it = last_used.find(m.workshop_id); it != last_used.end())
        r.last_used = it->second;
    r.name = m.name;
    r.mismatch_servers = m.mismatch_servers;
    r.servers = m.servers;
    r.collection = m.collection;
    if (!m.folder.empty())
        r.folder = m.folder;
    if (m.backup)
        r.backup = RowBackupInfo{m.backup->servers, m.backup->created_at, m.backup->size};
    r.workshop_id = m.workshop_id;
    r.profiles = m.profiles.size();
    r.installed = m.installed;
    return ModListRow(std::move(r));
}

// Returns indices into rows, so the rows themselves are neither moved nor copied. The sort comes
// last and sees only rows that passed the chip, the collection and the search.
std::vector<std::size_t> visible_order(const std::vector<ModListRow>& rows,
                                       const ModsChoices& choices) {
    // Trimmed and lower-cased once per ordering; the rows hold their own
    // lower-cased names.
    const std::string needle = to_lower_unicode(trim_unicode_space(choices.search));
    std::vector<std::size_t> order;
    order.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i].facts();
        if (!chip_passes(choices.chip, r.status))
            continue;
        // Inside this switch continue goes on to the next row, while break only leaves the switch
        // and lets the row go on to the search.
        switch (choices.collection.kind) {
        case ui::ModsCollectionFilter::Collection:
            if (!r.collection || *r.collection != choices.collection.title)
                continue;
            break;
        case ui::ModsCollectionFilter::NoCollection:
            if (r.collection)
                continue;
            break;
        case ui::ModsCollectionFilter::All:
            break;
        }
        // The text may occur anywhere in the lower-cased name or in the id's digits: "12" finds
        // the mod with id 5123. An empty needle passes each row.
        if (!needle.empty() && rows[i].sort_key().name.find(needle) == std::string::npos &&
            rows[i].fixed_view().workshop_id.find(needle) == std::string::npos)
            continue;
        order.push_back(i);
    }
    sort_visible(rows, order, static_cast<std::int32_t>(choices.sort), choices.descending);
    return order;
}

// Works out a click's new selection and anchor. Mode 1 adds or removes one row, mode 2 selects a
// range from the anchor, and other modes select the row alone.
SelectionUpdate update_mod_selection(std::vector<std::uint64_t> selection,
                                     std::optional<std::uint64_t> anchor,
                                     const std::vector<std::uint64_t>& visible, std::uint64_t id,
                                     std::int32_t mode) {
    if (mode == 1) {
        // The clicked row becomes the anchor even when it has just been removed.
        if (auto it = std::find(selection.begin(), selection.end(), id); it != selection.end())
            selection.erase(it);
        else
            selection.push_back(id);
        return {std::move(selection), id};
    }
    // The range runs through the shown order in either direction. With 10, 20, 30, 40 shown,
    // anchor 40 and a click on 20, the result is 20, 30, 40. The anchor stays, so the next such
    // click measures from the same row.
    if (mode == 2 && anchor) {
        const auto a = std::find(visible.begin(), visible.end(), *anchor);
        const auto c = std::find(visible.begin(), visible.end(), id);
        if (a != visible.end() && c != visible.end()) {
            // Puts the ends in shown order. The + 1 below is needed because the vector's range
            // excludes its end.
            const auto [from, to] = a < c ? std::pair(a, c) : std::pair(c, a);
            return {std::vector<std::uint64_t>(from, to + 1), anchor};
        }
    }
    // Also reached by mode 2 when there is no anchor, or when a filter hides it.
    return {{id}, id};
}

// Gives the local hour and minute, or an empty text when the time can't be converted.
std::string time_of_day(std::int64_t ms) {
    // Rounds down, also before 1970, where plain division would round towards zero: -1 ms gives
    // second -1, and -1001 ms gives -2.
    const std::int64_t secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    if (secs < std::numeric_limits<std::time_t>::min() / 2 ||
        secs > std::numeric_limits<std::time_t>::max() / 2)
        return {};
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    if (!::localtime_r(&t, &tm))
        return {};
    // Five characters and the closing zero fit with room to spare; strftime returns 0 if they
    // didn't.
    char buf[8];
    if (std::strftime(buf, sizeof buf, "%H:%M", &tm) == 0)
        return {};
    return buf;
}

// Splits a time in seconds into the local day, month and year. A missing or unusable time gives
// the default DateParts.
DateParts date_parts(std::optional<std::int64_t> seconds) {
    if (!seconds)
        return {};
    if (*seconds < std::numeric_limits<std::time_t>::min() / 2 ||
        *seconds > std::numeric_limits<std::time_t>::max() / 2)
        return {};
    const std::time_t t = static_cast<std::time_t>(*seconds);
    std::tm tm{};
    if (!::localtime_r(&t, &tm))
        return {};
    // tm_year counts from 1900. Widening it before the addition keeps a year near the limit of int
    // from overflowing.
    const std::int64_t year = static_cast<std::int64_t>(tm.tm_year) + 1900;
    if (year > 2147483647 || year < -2147483647)
        return {};
    // tm_mon starts at 0 for January, so one is added.
    return {tm.tm_mday, tm.tm_mon + 1, static_cast<std::int32_t>(year)};
}

// The sort key is made from facts_, not from the parameter, which has been moved from by then.
// Members are initialised in the order they are declared, so facts_ must stay declared before
// key_.
ModListRow::ModListRow(ModRowFacts facts) : facts_(std::move(facts)), key_(sort_row(facts_)) {
    const auto& r = facts_;
    auto& v = view_;
    v.collection = r.collection.value_or("");
    v.workshop_id = std::to_string(r.workshop_id);
    v.title = r.name;
    v.size_text = format_byte_size(shown_size(r));
    v.need = need_of(r);
    // A queued row's detail names another row: the view works it out.
    if (r.status == 3)
        v.detail = format_byte_size(download_size(r));
    const auto installed = date_parts(r.installed_date);
    v.installed_date_day = installed.day;
    v.installed_date_month = installed.month;
    v.installed_date_year = installed.year;
    // The mod's download is a task like any other: its percent by the same
    // rule, so more bytes than the size read as done rather than past 100.
    if (r.downloading)
        v.progress_percent = ui::task_percent(r.bytes_done, r.bytes_total);
    v.server_count = clamp_s32(r.servers.size());
    v.state = r.status;
    // What is counted depends on the status. For status 2 it is servers plus profiles, so two
    // servers and three profiles give 5; for status 4 it is the servers that mismatch.
    if (r.status == 2)
        v.need_count = saturating_s32(r.servers.size(), r.profiles);
    else if (r.status == 4)
        v.need_count = clamp_s32(r.mismatch_servers.size());
    const auto workshop = date_parts(r.workshop_date);
    v.workshop_date_day = workshop.day;
    v.workshop_date_month = workshop.month;
    v.workshop_date_year = workshop.year;
    v.installed = r.installed;
    v.installed_date_known = r.installed_date.has_value();
    // The conversion to local time is done once here, so that each view only has to compare it
    // with the present reading.
    if (r.last_used)
        last_used_ = local_clock_reading(*r.last_used);
}

namespace {

// The row's view against the local clock's reading of now.
ui::ModRowView row_view_at(const std::vector<ModListRow>& rows, std::size_t index,
                           const std::vector<std::uint64_t>& selection,
                           const std::optional<LocalClockReading>& now) {
    const auto& r = rows[index].facts();
    // Starts from a copy of the prepared view and fills in what can change without the row
    // changing: the place in the queue, the days since use and the selection.
    ui::ModRowView v = rows[index].fixed_view();
    if (r.status == 1)
        v.detail = queued_behind(rows, index);
    const auto days = local_days_between(rows[index].last_used_reading(), now);
    // 4294967295 is turned into -1 here and not cut to 2147483647 like other large counts.
    v.days_since_used = days == 4294967295u ? -1 : clamp_s32(days);
    v.selected = std::find(selection.begin(), selection.end(), r.workshop_id) != selection.end();
    return v;
}

} // namespace

// The view of a single row, with its own reading of the clock; build_mods_view shares one reading
// between its rows.
ui::ModRowView mod_row_view(const std::vector<ModListRow>& rows, std::size_t index,
                            const std::vector<std::uint64_t>& selection, std::int64_t now) {
    return row_view_at(rows, index, selection, local_clock_reading(now));
}

// The rows, order, choices and selection must be given, and the servers too once a row is
// selected. Only the snapshot may be null, which leaves out the check and error lines.
ModsView build_mods_view(const ModsViewInput& in) {
    const auto& rows = *in.rows;
    const auto& order = *in.order;
    const auto& choices = *in.choices;
    const auto& selection = *in.selection;
    ModsView v;
    // Read once for every row.
    const auto now = local_clock_reading(in.now);

    v.rows.reserve(order.size());
    for (auto i : order)
        v.rows.push_back(row_view_at(rows, i, selection, now));

    // The counts cover all the rows and not just the shown ones, so choosing a filter doesn't
    // change them.
    std::uint64_t counts[7] = {};
    std::uint64_t installed = 0;
    std::uint64_t installed_bytes = 0;
    // The map also puts the titles into sorted order for the view.
    std::map<std::string, std::uint64_t> collections;
    std::uint64_t no_collection = 0;
    for (const auto& row : rows) {
        const auto& r = row.facts();
        ++counts[0];
        // A row adds to counts[0] and to at most one other chip. Rows with status 0 or 1 count in
        // the first alone.
        for (std::int64_t chip = 1; chip <= 6; ++chip)
            if (r.status != 0 && r.status != 1 && chip_passes(chip, r.status))
                ++counts[chip];
        if (r.installed) {
            ++installed;
            installed_bytes = add_size(installed_bytes, r.installed_size);
        }
        if (r.collection)
            ++collections[*r.collection];
        else
            ++no_collection;
    }
    // A count's place in the list is its chip number.
    for (auto c : counts)
        v.chip_counts.push_back(clamp_s32(c));
    v.installed_count = clamp_s32(installed);
    v.installed_total = format_byte_size(installed_bytes);
    for (const auto& [title, n] : collections)
        v.collections.push_back({title, clamp_s32(n)});
    v.no_collection_count = clamp_s32(no_collection);

    v.search = choices.search;
    v.chip = static_cast<std::int32_t>(choices.chip);
    v.collection_kind = static_cast<std::int32_t>(choices.collection.kind);
    v.collection_title = choices.collection.kind == ui::ModsCollectionFilter::Collection
                             ? choices.collection.title
                             : "";
    const auto sort = static_cast<std::int32_t>(choices.sort);
    // A sort outside the columns is passed on as mods_sort_key_count, one past the last valid
    // number.
    v.sort = sort >= 0 && sort < mods_sort_key_count ? sort : mods_sort_key_count;
    v.descending = choices.descending;
    // A search of nothing but spaces doesn't count as filtering, just as visible_order trims it to
    // nothing.
    v.filtering = choices.chip != 0 || choices.collection.kind != ui::ModsCollectionFilter::All ||
                  !trim_unicode_space(choices.search).empty();

    // The selected rows, in selection order.
    std::vector<std::size_t> selected;
    // Looks through all the rows, so a selected mod keeps its details when a filter hides it.
    for (auto id : selection)
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].facts().workshop_id == id) {
                selected.push_back(i);
                break;
            }
    v.selected_count = clamp_s32(selection.size());
    // The index is the place in the shown order. It is left unset when the selected row is
    // filtered out.
    if (selection.size() == 1)
        for (std::size_t p = 0; p < order.size(); ++p)
            if (rows[order[p]].facts().workshop_id == selection.front())
                v.selected_index = clamp_s32(p);

    const auto* snap = in.snapshot;
    if (selected.size() == 1) {
        const auto& r = rows[selected.front()].facts();
        ModsView::Single s;
        s.row = row_view_at(rows, selected.front(), selection, now);
        s.details.server_count = clamp_s32(r.servers.size());
        s.details.profile_count = clamp_s32(r.profiles);
        const bool mismatch = r.status == 4;
        // At most five servers are listed and the rest are given as a number: eight servers give
        // five entries and 3 more.
        for (std::size_t k = 0; k < r.servers.size() && k < 5; ++k) {
            const auto id = r.servers[k];
            ui::ModServerView sv;
            // A server the screen doesn't know is shown by its id, so the row isn't left without a
            // name.
            if (auto it = in.servers->find(id); it != in.servers->end()) {
                sv.name = it->second.name;
                sv.status = it->second.status;
            } else {
                sv.name = std::to_string(id);
            }
            const bool differs = std::find(r.mismatch_servers.begin(), r.mismatch_servers.end(),
                                           id) != r.mismatch_servers.end();
            // Without a mismatch the mark is 0 for each server. With one, 2 marks a server that
            // differs and 1 one that doesn't.
            sv.mark = !mismatch ? 0 : differs ? 2 : 1;
            s.servers.push_back(std::move(sv));
        }
        if (mismatch && !r.mismatch_servers.empty()) {
            const auto id = r.mismatch_servers.front();
            auto it = in.servers->find(id);
            s.details.mismatch_server =
                it != in.servers->end() ? it->second.name : std::to_string(id);
        }
        s.details.more_servers = clamp_s32(r.servers.size() > 5 ? r.servers.size() - 5 : 0);
        // The age counts from the last Workshop check. A check time ahead of the clock gives a
        // negative age, which is shown as 0 and isn't stale.
        if (snap && snap->workshop_checked_at) {
            const std::int64_t age = in.now - *snap->workshop_checked_at;
            if (r.workshop_date)
                s.details.workshop_age_s =
                    age < 0 ? 0 : clamp_s32(static_cast<std::uint64_t>(age / 1000));
            // Exactly 600000 ms is still fresh; one millisecond more is stale.
            s.details.stale = age > stale_after_ms;
        }
        if (r.downloading) {
            s.details.download_done = format_byte_size(r.bytes_done);
            s.details.download_total = format_byte_size(r.bytes_total);
        }
        if (r.backup) {
            s.details.has_backup = true;
            s.details.backup_size = format_byte_size(r.backup->size);
            const std::int64_t secs = r.backup->created_ms / 1000;
            s.details.backup_time_s = secs < 0 ? 0 : clamp_s32(static_cast<std::uint64_t>(secs));
            std::optional<std::int64_t> named;
            // Prefers a server that both the backup and the mismatch name. With backup servers 4
            // and 9 and a mismatch on 9, server 9 is named and the flag is set.
            for (auto id : r.backup->servers)
                if (std::find(r.mismatch_servers.begin(), r.mismatch_servers.end(), id) !=
                    r.mismatch_servers.end()) {
                    s.details.backup_serves_mismatch = true;
                    named = id;
                    break;
                }
            // With no such server the backup's first one is named and the flag stays off.
            if (!named && !r.backup->servers.empty())
                named = r.backup->servers.front();
            if (named) {
                auto it = in.servers->find(*named);
                s.details.backup_server =
                    it != in.servers->end() ? it->second.name : std::to_string(*named);
            }
        }
        v.single = std::move(s);
    } else if (selected.size() >= 2) {
        ModsView::Several s;
        std::uint64_t out_of_date = 0, unused = 0, missing = 0;
        std::uint64_t installed_sum = 0, outdated_sum = 0, missing_sum = 0;
        for (auto i : selected) {
            const auto& r = rows[i].facts();
            s.rows.push_back(row_view_at(rows, i, selection, now));
            // The statuses exclude each other, so a row enters at most one of these counts. Its
            // installed size is added below whatever the status.
            if (r.status == 3) {
                ++out_of_date;
                outdated_sum = add_size(outdated_sum, download_size(r));
            } else if (r.status == 6) {
                ++unused;
            } else if (r.status == 2) {
                ++missing;
                missing_sum = add_size(missing_sum, download_size(r));
            }
            if (r.installed)
                installed_sum = add_size(installed_sum, r.installed_size);
        }
        s.summary.out_of_date = clamp_s32(out_of_date);
        s.summary.unused = clamp_s32(unused);
        s.summary.missing = clamp_s32(missing);
        s.summary.installed_size = format_byte_size(installed_sum);
        // The two sums are never added together: one out-of-date mod of 50 MB and a missing one of
        // 30 MB give 50 MB. The missing mods' sum is used only when nothing is out of date.
        s.summary.download_size = format_byte_size(out_of_date > 0 ? outdated_sum : missing_sum);
        v.several = std::move(s);
    }

    if (snap && snap->workshop_report) {
        const auto& rep = *snap->workshop_report;
        ModsView::CheckLine c;
        c.time = time_of_day(rep.checked_at);
        c.checked = clamp_s32(rep.ids);
        c.outdated = clamp_s32(rep.outdated);
        // Some errors alone aren't a failure; it takes errors and not a single answer.
        c.failed = rep.answers == 0 && !rep.errors.empty();
        // Counted from started_at and not from now. A check 5 seconds after the start with an
        // interval of 600000 ms gives 605.
        const std::int64_t next_ms = rep.checked_at + in.check_interval_ms - in.started_at;
        // Rounds down for negative values too, as time_of_day does.
        const std::int64_t next_s = next_ms >= 0 ? next_ms / 1000 : -((-next_ms + 999) / 1000);
        c.next_check_s = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(next_s, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
        c.interval_minutes = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(in.check_interval_ms / 60'000, 0, 2147483647));
        // The time since which nothing was checked, and the retry time, appear only when this
        // check failed and the last check time kept in the snapshot is at least ten minutes old.
        if (c.failed && snap->workshop_checked_at &&
            in.now - *snap->workshop_checked_at >= stale_after_ms) {
            c.unchecked_since = time_of_day(*snap->workshop_checked_at);
            c.retry_time = time_of_day(rep.checked_at + in.check_interval_ms);
        }
        v.check = std::move(c);
    }
    if (snap && snap->read_error) {
        ModsView::ReadErrorLine e;
        // Tells a list that could never be read from one that was read earlier and may still be
        // shown with its time.
        e.never_read = !snap->installed_read_at.has_value();
        e.failed_time = in.error_since ? time_of_day(*in.error_since) : "";
        e.list_read_time = snap->installed_read_at ? time_of_day(*snap->installed_read_at) : "";
        v.read_error = std::move(e);
    }
    return v;
}

} // namespace tarnik::app
