#pragma once
// The Mods screen's rows, their filter, order and selection, and the view
// the window receives: all of it worked out inside the Mods screen
// service's task, without locks.

#include "app/src/view/local_days.hpp"
#include "app/src/view/view_sort.hpp"
#include "mods/src/service.hpp"
#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/bridge/mods_records.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// The sort columns (ModsSort but None), with the words the choices are
// stored under.
inline constexpr std::int32_t mods_sort_key_count = 6;

std::string_view sort_word(ui::ModsSort key);
// Only the six words, letter case and all.
std::optional<ui::ModsSort> sort_key_from_word(std::string_view word);

struct CollectionFilter {
    ui::ModsCollectionFilter kind = ui::ModsCollectionFilter::All;
    std::string title;
    bool operator==(const CollectionFilter&) const = default;
};

struct ModsChoices {
    std::string search;
    CollectionFilter collection;
    std::int64_t chip = 0; // 0 to 6
    bool descending = false;
    ui::ModsSort sort = ui::ModsSort::Name;
    bool operator==(const ModsChoices&) const = default;
};

struct RowBackupInfo {
    std::vector<std::int64_t> servers;
    std::int64_t created_ms = 0;
    std::uint64_t size = 0;
};

// What the screen knows of one mod: the mods service's row, or a fixture's.
struct ModRowFacts {
    bool downloading = false;
    std::uint64_t bytes_done = 0;
    std::uint64_t bytes_total = 0;
    std::optional<std::int64_t> installed_date; // Unix seconds
    std::optional<std::int64_t> workshop_date;  // Unix seconds
    std::optional<std::uint64_t> installed_size;
    std::optional<std::uint64_t> workshop_size;
    std::optional<std::int64_t> last_used; // Unix ms
    std::string name;
    std::vector<std::int64_t> mismatch_servers;
    std::vector<std::int64_t> servers;
    std::optional<std::string> collection;
    std::optional<std::filesystem::path> folder;
    std::optional<RowBackupInfo> backup;
    std::uint64_t workshop_id = 0;
    std::uint64_t profiles = 0;
    std::int32_t status = 2;
    bool installed = false;
};

// The size a row shows and sorts by, and the size its download fetches.
std::optional<std::uint64_t> shown_size(const ModRowFacts& row);
std::optional<std::uint64_t> download_size(const ModRowFacts& row);

// One mod of the screen: its facts, and what every ordering and view of it
// reads that the choices don't change (the lower-cased name the search and
// the sort compare, the row's texts and dates), worked out once as the row
// is made. A change of the choices then re-sorts indices and copies the
// built texts instead of lower-casing and formatting 2,000 mods again. The
// facts can't be changed afterwards, so the two can't drift apart: a
// changed mod is a new row.
class ModListRow {
public:
    explicit ModListRow(ModRowFacts facts);

    const ModRowFacts& facts() const { return facts_; }
    // The order's key, its name lower-cased.
    const ModSortRow& sort_key() const { return key_; }
    // The row view's fields that depend on this mod alone; the view adds
    // the selection, the days since it was used and a queued row's detail.
    const ui::ModRowView& fixed_view() const { return view_; }
    // The local clock's reading of when the mod was last used (none when
    // never, or without a local date), which the days since it was used
    // are counted from.
    const std::optional<LocalClockReading>& last_used_reading() const { return last_used_; }

private:
    ModRowFacts facts_;
    ModSortRow key_;
    ui::ModRowView view_;
    std::optional<LocalClockReading> last_used_;
};

ModListRow mod_list_row(const mods::ModRow& row,
                        const std::map<std::uint64_t, std::int64_t>& last_used);

// The indices of the rows the choices leave, in display order.
std::vector<std::size_t> visible_order(const std::vector<ModListRow>& rows,
                                       const ModsChoices& choices);

struct SelectionUpdate {
    std::vector<std::uint64_t> selection;
    std::optional<std::uint64_t> anchor;
};
// A click of mode 1 (toggle), 2 (range) or any other (plain).
SelectionUpdate update_mod_selection(std::vector<std::uint64_t> selection,
                                     std::optional<std::uint64_t> anchor,
                                     const std::vector<std::uint64_t>& visible, std::uint64_t id,
                                     std::int32_t mode);

// A saved server as the screen names it.
struct ScreenServer {
    std::string name;
    std::int32_t status = 0;
};

// What the view is built from.
struct ModsViewInput {
    const std::vector<ModListRow>* rows = nullptr;
    const std::vector<std::size_t>* order = nullptr;
    const ModsChoices* choices = nullptr;
    const std::vector<std::uint64_t>* selection = nullptr;
    const std::map<std::int64_t, ScreenServer>* servers = nullptr;
    const mods::ModsSnapshot* snapshot = nullptr;
    std::optional<std::int64_t> error_since;
    std::int64_t started_at = 0;
    std::int64_t now = 0;
    // The installed-mods check interval in force.
    std::int64_t check_interval_ms = 300'000;
};

struct ModsView {
    std::vector<ui::ModRowView> rows;
    std::vector<std::int32_t> chip_counts; // seven
    std::int32_t installed_count = 0;
    std::string installed_total;
    std::vector<ui::ModCollectionView> collections;
    std::int32_t no_collection_count = 0;
    std::string search;
    std::int32_t chip = 0;
    std::int32_t collection_kind = 0;
    std::string collection_title;
    std::int32_t sort = 0;
    bool descending = false;
    bool filtering = false;
    std::int32_t selected_count = 0;
    std::int32_t selected_index = -1;

    // Exactly one selected row.
    struct Single {
        ui::ModRowView row;
        ui::ModDetailsView details;
        std::vector<ui::ModServerView> servers; // the first five
    };
    std::optional<Single> single;
    // Two or more.
    struct Several {
        std::vector<ui::ModRowView> rows;
        ui::ModSummaryView summary;
    };
    std::optional<Several> several;

    // The last Workshop check round.
    struct CheckLine {
        std::string time;
        std::int32_t checked = 0;
        std::int32_t outdated = 0;
        bool failed = false;
        std::int32_t next_check_s = 0;
        std::int32_t interval_minutes = 5;
        // When the Workshop hasn't answered for a while.
        std::string unchecked_since;
        std::string retry_time;
    };
    std::optional<CheckLine> check;

    struct ReadErrorLine {
        bool never_read = false;
        std::string failed_time;
        std::string list_read_time;
    };
    std::optional<ReadErrorLine> read_error;
};

ModsView build_mods_view(const ModsViewInput& in);

// "%H:%M" of a Unix millisecond time in local time; empty when it can't be
// represented.
std::string time_of_day(std::int64_t ms);

struct DateParts {
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
};
// The local date of Unix seconds; zeros when absent or not representable.
DateParts date_parts(std::optional<std::int64_t> seconds);

ui::ModRowView mod_row_view(const std::vector<ModListRow>& rows, std::size_t index,
                            const std::vector<std::uint64_t>& selection, std::int64_t now);

std::int32_t clamp_s32(std::uint64_t n);

} // namespace tarnik::app
