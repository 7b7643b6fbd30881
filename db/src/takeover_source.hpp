#pragma once
// Reading Tarnik 3's database, staged by the takeover. Its mapper wrote one
// table per entity with PascalCase names, and its schema drifted over the
// years: tables and columns come and go, numbers and dates may be stored as
// text. The reader finds tables and columns whatever their letter case,
// hands rows over under the names the caller asked for, and reads values
// forgivingly: what doesn't read the asked way is missing, never an error.
// Nothing here writes to the staged copy.

#include "db/src/error.hpp"
#include "db/src/sqlite.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnik::db {

// One stored value: null, integer, real, text (the bytes as stored, which
// need not be UTF-8) or blob.
using OldValue =
    std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>>;

// The names of a read's columns as the caller asked for them, shared by
// all of its rows. Each row of a wide table is asked for dozens of its
// values by name: a small table of slots, keyed by a name's length and a
// few of its bytes, finds each without comparing it with every other.
class OldColumnNames {
public:
    explicit OldColumnNames(std::vector<std::string> names);

    // The first position that holds the name; size() when none does.
    std::size_t find(std::string_view name) const {
        const auto at = slots_[slot_of(name)];
        return at < 0 ? names_.size() : static_cast<std::size_t>(at);
    }
    std::size_t size() const { return names_.size(); }

private:
    // The name's slot, or the first free one of its run.
    std::size_t slot_of(std::string_view name) const {
        const std::size_t mask = slots_.size() - 1;
        std::uint64_t key = name.size();
        if (!name.empty())
            key |= std::uint64_t{static_cast<unsigned char>(name.front())} << 16 |
                   std::uint64_t{static_cast<unsigned char>(name.back())} << 24 |
                   std::uint64_t{static_cast<unsigned char>(name[name.size() / 2])} << 32 |
                   std::uint64_t{static_cast<unsigned char>(name[name.size() / 3])} << 40;
        // Fibonacci hashing: the product's top bits mix all of the key's.
        for (auto i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);;
             i = (i + 1) & mask) {
            const auto at = slots_[i];
            if (at < 0)
                return i;
            const std::string& held = names_[static_cast<std::size_t>(at)];
            if (held.size() == name.size() &&
                std::char_traits<char>::compare(held.data(), name.data(), name.size()) == 0)
                return i;
        }
    }

    std::vector<std::string> names_;
    std::vector<std::int32_t> slots_; // a position, or -1; a power of two long
    int shift_ = 61;                  // 64 less the bits of a slot's index
};

// One row under the names the caller asked for. A column the table lacks
// has no value at all (not even null).
class OldRow {
public:
    OldRow() = default;
    OldRow(std::shared_ptr<const OldColumnNames> names, std::vector<OldValue> values)
        : names_(std::move(names)), values_(std::move(values)) {}
    OldRow(std::vector<std::string> names, std::vector<OldValue> values)
        : OldRow(std::make_shared<const OldColumnNames>(std::move(names)), std::move(values)) {}

    // The value under the asked name, or nothing when the table lacked it.
    const OldValue* find(std::string_view name) const {
        if (!names_)
            return nullptr;
        const auto at = names_->find(name);
        return at < values_.size() ? &values_[at] : nullptr;
    }
    std::size_t size() const { return values_.size(); }

private:
    std::shared_ptr<const OldColumnNames> names_;
    std::vector<OldValue> values_;
};

// One entry of a select list on the staged database: the name the caller
// asked for and the staged table's own column that matched it.
struct SourceColumn {
    std::string wanted;
    std::string column;
};

// The staged connection and its ordinary tables, by ASCII-lowercased name.
struct OldSource {
    Connection* conn = nullptr;
    std::map<std::string, std::string> tables;
};

// The values of one column that the reader changed on the way: a text
// with zero bytes (which no text of client.db may hold) loses them; a value
// longer than the reader hands over is left out, as if it were empty.
struct OldValueChanges {
    std::uint64_t zero_bytes = 0;
    std::uint64_t too_long = 0;
};

// Which tables the mapping read, with the columns it asked for, the
// columns it met without asking for them ("Table.Column"), and the values
// it had to change to take the rest (by "Table.Column", as asked).
struct OldReadLog {
    std::map<std::string, std::vector<std::string>> tables_read;
    std::vector<std::string> unknown_columns;
    std::map<std::string, OldValueChanges> changed;
};

// The most bytes of one value that the reader hands over: longer ones are
// left out.
inline constexpr int kMaxOldValueBytes = 1 << 20;

// The changed values as the report and the log show them, one text per
// column: "Servers.Name: 1 value without its zero bytes", "Settings.Value:
// 2 values over 1 MiB left out".
std::vector<std::string> old_value_changes_text(const OldReadLog& log);

// The staged copy on a connection of its own, opened read-write only so
// that SQLite can fold in its -wal; after that it only answers queries.
// Its schema is not trusted to run functions, and no value it hands over
// is longer than kMaxOldValueBytes. Several such connections may read it
// at once.
DbResult<Connection> open_old_copy(const std::string& file);

// Lists the ordinary tables (no views, no virtual or shadow tables, whose
// reading would run code the file names).
DbResult<OldSource> open_old_source(Connection& staged);

// The table's own name, whatever the asked name's ASCII letter case.
std::optional<std::string> find_old_table(const OldSource& source, std::string_view name);

// The table's columns in table order; none for a missing table.
DbResult<std::vector<std::string>> old_table_columns(const OldSource& source,
                                                     std::string_view table);

// The table's row count; 0 for a missing table.
DbResult<std::int64_t> count_old_rows(const OldSource& source, std::string_view table);

// Every table's own name, sorted by bytes.
std::vector<std::string> list_old_tables(const OldSource& source);

// A span of a table's row ids, both ends included.
struct OldRowids {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool operator==(const OldRowids&) const = default;
};

// The table's row ids cut into at most `parts` spans of about as many ids
// each, in order, which together hold every row; none for a missing or
// empty table. Fewer spans than asked when the ids don't reach: no more
// than one for each `smallest` ids the range spans, and always one.
DbResult<std::vector<OldRowids>> old_rowid_parts(const OldSource& source, std::string_view table,
                                                 int parts, std::int64_t smallest = 1);

// Adds what `part` counted of the changed values to `into`. The tables and
// columns a part noted are the whole read's, noted by its first part.
void join_old_read_part(OldReadLog& into, OldReadLog&& part);

// The rows in rowid order with the wanted columns found (ASCII case aside).
// A table that has none of them gives as many empty rows as it has. One odd
// value never fails the read: zero bytes are taken out of a text, and a
// value over kMaxOldValueBytes (the staged connection's limit) is left out
// of its row; `changes`, when given, counts them. Records nothing else.
// With `within`, only the rows whose ids lie in it.
DbResult<std::vector<OldRow>> read_old_table(const OldSource& source, std::string_view table,
                                             const std::vector<std::string_view>& wanted,
                                             OldReadLog* changes = nullptr,
                                             const std::optional<OldRowids>& within = {});

// read_old_table's rows handed to `each` one by one as they are read, none
// kept; gives how many there were. A large table is taken so without all
// of its rows in memory at once.
using OldRowSink = std::function<void(OldRow&&)>;
DbResult<std::size_t> read_old_table_each(const OldSource& source, std::string_view table,
                                          const std::vector<std::string_view>& wanted,
                                          OldReadLog* changes, const OldRowSink& each,
                                          const std::optional<OldRowids>& within = {});

// As read_old_table, after recording the read in `log` and noting the
// table's columns that weren't asked for. `known` names columns that are
// known and left unread: they count as asked for, and cost no memory.
DbResult<std::vector<OldRow>> read_old_rows(const OldSource& source, OldReadLog& log,
                                            std::string_view table,
                                            const std::vector<std::string_view>& wanted,
                                            const std::vector<std::string_view>& known = {},
                                            const std::optional<OldRowids>& within = {});

// read_old_rows with its rows handed to `each` as read_old_table_each
// hands them.
DbResult<std::size_t> read_old_rows_each(const OldSource& source, OldReadLog& log,
                                         std::string_view table,
                                         const std::vector<std::string_view>& wanted,
                                         const std::vector<std::string_view>& known,
                                         const OldRowSink& each,
                                         const std::optional<OldRowids>& within = {});

// One result row of a select built from `list` (in the same order), its
// texts without zero bytes.
DbResult<OldRow> read_old_row(const std::vector<SourceColumn>& list, const Statement& row);

// The first of `columns` equal to `wanted` without regard to ASCII case.
std::optional<std::string> find_source_column(const std::vector<std::string>& columns,
                                              std::string_view wanted);

// The column readings: a value, or nothing when it doesn't read that way.
// An integer: integers as they are, finite reals truncated toward zero and
// clamped, texts of an optional sign and digits (blanks around allowed).
std::optional<std::int64_t> read_old_int(const OldRow& row, std::string_view column);
// A real: numbers, and texts in the usual decimal syntax (inf and nan too).
std::optional<double> read_old_real(const OldRow& row, std::string_view column);
// The text as stored (not trimmed); numbers as their decimal text.
std::optional<std::string> read_old_text(const OldRow& row, std::string_view column);
// read_old_text, when it isn't blank; untrimmed.
std::optional<std::string> read_old_nonblank_text(const OldRow& row, std::string_view column);
// Milliseconds since 1970 of a date text, when it parses and lies after
// 1970-01-01 (the 3.x mapper writes the year 1 for "no date").
std::optional<std::int64_t> read_old_timestamp(const OldRow& row, std::string_view column);

// "YYYY-MM-DD", optionally followed by a blank or "T" and "hh:mm[:ss][.fff]",
// and "Z"s; as UTC milliseconds since 1970. No offsets.
std::optional<std::int64_t> parse_old_timestamp(std::string_view text);
// A decimal floating-point text (sign, fraction and exponent allowed, and
// inf, infinity and nan in any ASCII case), untrimmed.
std::optional<double> parse_old_real(std::string_view text);
// One or more ASCII digits, nothing else, within 64 bits.
std::optional<std::int64_t> parse_digits_i64(std::string_view text);

// A finite real's shortest decimal text that reads back the same, without
// an exponent.
std::string old_real_text(double v);

// "name" with inner quotes doubled.
std::string quote_identifier(std::string_view name);

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

} // namespace tarnik::db
