/*
 * Reads tables of an old SQLite database and turns its loosely typed values into integers, reals,
 * texts and millisecond timestamps. A caller opens the copy with open_old_copy, lists its tables
 * with open_old_source and hands the resulting OldSource to the readers, which match table and
 * column names with ASCII case aside. Rows pass through read_old_table_each one at a time to a
 * sink; read_old_table gathers them, and the read_old_rows pair first notes in an OldReadLog what
 * was asked for and which columns are unknown. OldSource only points at its connection, which must
 * outlive it. SQLite errors come back in the DbResult, while a missing table reads as empty.
 */
#include "db/src/takeover_source.hpp"

#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarnik::db {

namespace {

// Turns an exception thrown by a statement into the error of whichever DbResult the caller
// returns. T is given by hand, as nothing in the argument tells it.
template <class T>
DbResult<T> caught(const DbException& e) {
    return err(e.error);
}

// The wanted names that the table has, each with the table's own column.
std::vector<SourceColumn> match_columns(const std::vector<std::string>& columns,
                                        const std::vector<std::string_view>& wanted) {
    std::vector<SourceColumn> list;
    // The list follows the order of `wanted`, not the table's. The select lists are built from it,
    // so the place of a column in the result is its place here. A wanted name that the table lacks
    // is simply skipped.
    for (auto name : wanted)
        if (auto own = find_source_column(columns, name))
            list.push_back({std::string(name), std::move(*own)});
    return list;
}

// What one value read needed: SQLite couldn't hand it over, or it held
// zero bytes that were taken out.
struct ValueRead {
    bool failed = false;
    bool zero_bytes = false;
};

// The bytes without their zero bytes.
std::string without_zero_bytes(const char* p, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != '\0')
            out += p[i];
    return out;
}

// Takes one column of the current row as the type SQLite stored it in. `read` is only ever set,
// not cleared, so one ValueRead can gather the outcome of a whole row.
OldValue column_value(sqlite3_stmt* s, int col, ValueRead& read) {
    // The type is asked for before the value is fetched, since SQLite leaves it undefined once a
    // fetch has converted the value.
    const int type = sqlite3_column_type(s, col);
    switch (type) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(s, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(s, col);
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const bool text = type == SQLITE_TEXT;
        const void* p = text ? static_cast<const void*>(sqlite3_column_text(s, col))
                             : sqlite3_column_blob(s, col);
        // The length must be asked for after the pointer: sqlite3_column_text may convert the text
        // to UTF-8, and the byte count is that of the converted form. An empty blob also gives a
        // null pointer with length 0, so the null alone can't stand for a failure.
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, col));
        // A value can fail to come over only for want of memory, which
        // SQLite reports as a null pointer with the error set.
        if (!p && n == 0 && sqlite3_errcode(sqlite3_db_handle(s)) == SQLITE_NOMEM) {
            read.failed = true;
            return {};
        }
        const auto* bytes = static_cast<const std::uint8_t*>(p);
        if (text) {
            const auto* chars = reinterpret_cast<const char*>(bytes);
            // No text of client.db holds one: the rest of the text is kept.
            if (n > 0 && std::memchr(chars, 0, n)) {
                read.zero_bytes = true;
                return without_zero_bytes(chars, n);
            }
            return std::string(chars, n);
        }
        return std::vector<std::uint8_t>(bytes, bytes + n);
    }
    // NULL becomes the default OldValue, which the typed readers below answer with nullopt.
    default:
        return {};
    }
}

// Takes the connection's current message, so it has to be called before anything else runs on that
// connection.
DbError nomem(sqlite3_stmt* s) {
    sqlite3* db = sqlite3_db_handle(s);
    return DbError::sqlite(SQLITE_NOMEM, SQLITE_NOMEM, sqlite3_errmsg(db));
}

// Told apart from other SQLite errors because a read can go on after it: the value passed the
// connection's length limit, but the rows after it can still be read.
bool too_big(const DbError& e) {
    return e.is(DbError::Kind::Sqlite) && e.code == SQLITE_TOOBIG;
}

// A name for the table's row id that no column of it takes.
std::string rowid_name(const std::vector<std::string>& columns) {
    for (const char* alias : {"rowid", "_rowid_", "oid"})
        if (!find_source_column(columns, alias))
            return alias;
    return "rowid";
}

// Makes the entry when there is none, so it is called only when there is a change to count. The
// key uses the names as the caller asked for them, not the table's own spelling, so counts from
// several spans of one table meet under the same key in join_old_read_part.
OldValueChanges& changes_of(OldReadLog& log, std::string_view table, std::string_view column) {
    return log.changed[fmt::format("{}.{}", table, column)];
}

// One row read value by value, because one of its values is longer than
// the staged connection hands over: that one is left out.
DbResult<OldRow> read_row_by_values(const OldSource& source, std::string_view own_table,
                                    std::string_view table, const std::string& rowid,
                                    std::int64_t id, const std::vector<SourceColumn>& list,
                                    const std::shared_ptr<const OldColumnNames>& names,
                                    OldReadLog* changes) {
    std::vector<OldValue> values;
    values.reserve(list.size());
    for (const auto& column : list) {
        // One statement for each value, since the length limit fails a whole step: in a joint
        // select, one long value would take its neighbours with it.
        auto s = source.conn->prepare(fmt::format("SELECT {} FROM {} WHERE {} = ?1",
                                                  quote_identifier(column.column),
                                                  quote_identifier(own_table), rowid));
        s.bind(1, id);
        try {
            if (!s.step()) {
                // Without a row the value is a null one, so that the values keep the same places
                // as the names.
                values.emplace_back();
                continue;
            }
        } catch (const DbException& e) {
            // Anything but a value over the limit goes on to the handler in read_old_table_each,
            // which makes it the result's error.
            if (!too_big(e.error))
                throw;
            if (changes)
                ++changes_of(*changes, table, column.wanted).too_long;
            // A null value holds the place of the one left out; the columns after it would
            // otherwise move under the wrong names.
            values.emplace_back();
            continue;
        }
        ValueRead read;
        values.push_back(column_value(s.raw(), 0, read));
        if (read.failed)
            return err(nomem(s.raw()));
        if (read.zero_bytes && changes)
            ++changes_of(*changes, table, column.wanted).zero_bytes;
    }
    return OldRow(names, std::move(values));
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's
// days_from_civil). Any year read is taken in 128 bits, so that none can
// overflow it; a year of four digits needs no more than 64.
template <class Int>
Int days_from_civil(Int y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day falls at the end of its year. 1970-01-01
    // becomes month 11 of 1969: era 4, year 369 of the era, day 306 of the year, thus 4 * 146097 +
    // 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    // Division rounds toward zero, so a negative year is first moved down by 399 to land in the
    // era below. That keeps the year of the era between 0 and 399, which the cast to unsigned
    // needs.
    const Int era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<Int>(doe) - 719468;
}

// The pieces of `text` between its `sep`s: the first N of them, and how
// many there are in all. A date or a time has at most three, and the
// takeover parses one for every dated column of every row, so they are
// kept in place rather than in a vector of their own each time.
template <std::size_t N>
struct Pieces {
    std::array<std::string_view, N> first;
    std::size_t count = 0;
};

// Empty pieces count too: an empty text gives one piece and "1--2" gives three. Pieces past N are
// counted but not kept, so "1-2-3-4" with N of 3 gives a count of 4, and the caller can refuse it
// by the count. The pieces point into `text` and live no longer than it does.
template <std::size_t N>
Pieces<N> split(std::string_view text, char sep) {
    Pieces<N> out;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(sep, start);
        const auto piece = text.substr(start, at == std::string_view::npos ? at : at - start);
        if (out.count < N)
            out.first[out.count] = piece;
        ++out.count;
        if (at == std::string_view::npos)
            return out;
        start = at + 1;
    }
}

} // namespace

// Builds the lookup from a column name to its place in a row's values. The names themselves keep
// their order, and slots_ holds their indexes.
OldColumnNames::OldColumnNames(std::vector<std::string> names) : names_(std::move(names)) {
    std::size_t n = 8;
    shift_ = 61;
    // The number of slots stays a power of two equal to 2^(64 - shift_), so the two must change
    // together: 8 slots go with 61, 16 with 60. At least four slots to a name keep the table
    // sparse; 5 names need 20 and get 32, with a shift of 59.
    while (n < 4 * names_.size()) {
        n *= 2;
        --shift_;
    }
    // Places start at 0, so -1 can mark a free slot.
    slots_.assign(n, -1);
    // The names go in one by one, because find() has to see the earlier ones for the check on
    // duplicates to work.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // A name given twice is found at its first place.
        if (find(names_[i]) < i)
            continue;
        slots_[slot_of(names_[i])] = static_cast<std::int32_t>(i);
    }
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return iequals_ascii(a, b);
}

// Makes any name usable as an SQL identifier by doubling the quotes inside it: a"b becomes "a""b".
// Table and column names can't be bound as parameters, so names taken from the old file go through
// here before they enter a statement.
std::string quote_identifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// The file is opened for writing so that SQLite can fold in a -wal beside it, while query_only
// keeps statements from changing data. The connection takes no mutex of its own, so only one
// thread may use it at a time.
DbResult<Connection> open_old_copy(const std::string& file) {
    auto opened = Connection::open(file, kOpenReadWrite | kOpenNoMutex);
    if (!opened)
        return opened;
    Connection c = std::move(opened).value();
    // A longer value makes the step fail with SQLITE_TOOBIG rather than come over, which
    // read_old_table_each relies on to leave out just that value. The limit belongs to the
    // connection, so each one that reads old tables needs it set.
    sqlite3_limit(c.raw(), SQLITE_LIMIT_LENGTH, kMaxOldValueBytes);
    // The first connection to fold in a -wal makes the others wait a moment.
    sqlite3_busy_timeout(c.raw(), 10000);
    for (const char* pragma : {"PRAGMA trusted_schema = OFF", "PRAGMA query_only = ON"})
        if (auto r = c.try_exec(pragma); !r)
            return err(std::move(r).error());
    return c;
}

DbResult<OldSource> open_old_source(Connection& staged) {
    OldSource source;
    source.conn = &staged;
    try {
        // Ordinary tables only: a virtual table's module, or a view's
        // functions, are code the file names.
        auto s = staged.prepare("SELECT name FROM pragma_table_list "
                                "WHERE schema = 'main' AND type = 'table' "
                                "AND name NOT IN ('sqlite_schema', 'sqlite_master')");
        while (s.step()) {
            if (s.is_null(0))
                continue;
            auto name = s.text(0);
            // The lower-case name is the key and the table's own spelling the value. The move is
            // safe beside the call: std::move only casts, and the string is taken inside emplace,
            // after the key has been made.
            source.tables.emplace(to_lower_ascii(name), std::move(name));
        }
    } catch (const DbException& e) {
        return caught<OldSource>(e);
    }
    return source;
}

// Gives the table's own spelling, which the other functions quote into their SQL. They accept
// either spelling, so a name that has been through here may go through again.
std::optional<std::string> find_old_table(const OldSource& source, std::string_view name) {
    const auto it = source.tables.find(to_lower_ascii(name));
    if (it == source.tables.end())
        return std::nullopt;
    return it->second;
}

// The columns in the table's order, by their own spelling. A missing table gives an empty list
// rather than an error, so a caller that must tell the two apart has to ask find_old_table.
DbResult<std::vector<std::string>> old_table_columns(const OldSource& source,
                                                     std::string_view table) {
    std::vector<std::string> columns;
    const auto own = find_old_table(source, table);
    if (!own)
        return columns;
    try {
        auto s = source.conn->prepare("PRAGMA table_info(" + quote_identifier(*own) + ")");
        // Column 1 of table_info is the name. A null one still takes a place in the list, as an
        // empty string.
        while (s.step())
            columns.push_back(s.is_null(1) ? std::string() : s.text(1));
    } catch (const DbException& e) {
        return caught<std::vector<std::string>>(e);
    }
    return columns;
}

DbResult<std::int64_t> count_old_rows(const OldSource& source, std::string_view table) {
    const auto own = find_old_table(source, table);
    if (!own)
        return std::int64_t{0};
    try {
        return source.conn->query_one<std::int64_t>("SELECT count(*) FROM " +
                                                    quote_identifier(*own));
    } catch (const DbException& e) {
        return caught<std::int64_t>(e);
    }
}

std::vector<std::string> list_old_tables(const OldSource& source) {
    std::vector<std::string> names;
    for (const auto& [lower, own] : source.tables)
        names.push_back(own);
    // Sorted by bytes of the tables' own spelling, so capitals come before small letters; the
    // source's keys are lower case and may order them otherwise.
    std::sort(names.begin(), names.end());
    return names;
}

// Cuts the table's row ids into at most `parts` spans that follow one another without gap or
// overlap, so that each can be read on its own through `within`. They divide the range of ids, not
// the rows: where ids are missing, a span may hold few rows or none. A missing or empty table
// gives no spans.
DbResult<std::vector<OldRowids>> old_rowid_parts(const OldSource& source, std::string_view table,
                                                 int parts, std::int64_t smallest) {
    std::vector<OldRowids> out;
    const auto own = find_old_table(source, table);
    if (!own)
        return out;
    auto columns = old_table_columns(source, *own);
    if (!columns)
        return err(std::move(columns).error());
    const std::string rowid = rowid_name(*columns);
    try {
        auto s = source.conn->prepare("SELECT min(" + rowid + "), max(" + rowid + ") FROM " +
                                      quote_identifier(*own));
        // An aggregate query gives a row even for an empty table; its minimum is then null.
        if (!s.step() || s.is_null(0))
            return out;
        const std::int64_t first = s.i64(0);
        const std::int64_t last = s.i64(1);
        // Counted in unsigned: the ids may span the whole 64-bit range.
        const std::uint64_t span =
            static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first);
        const std::uint64_t least = static_cast<std::uint64_t>(std::max<std::int64_t>(smallest, 1));
        std::uint64_t n = static_cast<std::uint64_t>(std::max(parts, 1));
        // Lowers the number of parts when the ids lie too close together: ids 1 to 500 with a
        // `smallest` of 1000 give a reach of 0, and so one part. `least` is at least 1, which
        // keeps the division from being one by zero.
        if (const std::uint64_t reach = span / least; reach < n - 1)
            n = reach + 1;
        // Ids 1 to 9000 in 3 parts: the span is 8999 and the step 3000, which gives 1-3000,
        // 3001-6000 and 6001-9000. With a single part over the whole 64-bit range the step wraps
        // to 0, which does no harm, as the last part ends at `span` whatever the step is.
        const std::uint64_t step = span / n + 1;
        // Offsets from the first id, so that no step passes 64 bits.
        std::uint64_t from = 0;
        for (std::uint64_t i = 0; i < n; ++i) {
            // Comparing what is left with the step, rather than adding first, keeps from + step -
            // 1 from passing 64 bits.
            const std::uint64_t to = i + 1 == n || span - from < step ? span : from + step - 1;
            out.push_back({static_cast<std::int64_t>(static_cast<std::uint64_t>(first) + from),
                           static_cast<std::int64_t>(static_cast<std::uint64_t>(first) + to)});
            if (to == span)
                break;
            from = to + 1;
        }
    } catch (const DbException& e) {
        return caught<std::vector<OldRowids>>(e);
    }
    return out;
}

// Sums only the counts of changed values. The other notes come from note_old_read, which writes
// the same ones for every span of a table read with the same column lists; joining them would list
// each unknown column once per span.
void join_old_read_part(OldReadLog& into, OldReadLog&& part) {
    for (const auto& [column, c] : part.changed) {
        auto& to = into.changed[column];
        to.zero_bytes += c.zero_bytes;
        to.too_long += c.too_long;
    }
}

// Hands each row to `each` in row id order and returns how many there were. Rows already handed
// over aren't taken back when a later one fails, so on an error the caller has to drop what its
// sink gathered. With `within`, both ends of the span are included.
DbResult<std::size_t> read_old_table_each(const OldSource& source, std::string_view table,
                                          const std::vector<std::string_view>& wanted,
                                          OldReadLog* changes, const OldRowSink& each,
                                          const std::optional<OldRowids>& within) {
    std::size_t rows = 0;
    const auto own = find_old_table(source, table);
    if (!own)
        return rows;
    auto columns = old_table_columns(source, *own);
    if (!columns)
        return err(std::move(columns).error());
    const auto list = match_columns(*columns, wanted);
    const std::string rowid = rowid_name(*columns);
    // None of the wanted columns exists, but the rows still count: the sink gets one empty row for
    // each, so that the caller's numbers of rows read stay right.
    if (list.empty()) {
        if (within) {
            try {
                const auto n = source.conn->query_one<std::int64_t>(
                    "SELECT count(*) FROM " + quote_identifier(*own) + " WHERE " + rowid +
                        " BETWEEN ?1 AND ?2",
                    within->first, within->last);
                for (std::int64_t i = 0; i < n; ++i, ++rows)
                    each(OldRow());
                return rows;
            } catch (const DbException& e) {
                return caught<std::size_t>(e);
            }
        }
        auto n = count_old_rows(source, *own);
        if (!n)
            return err(std::move(n).error());
        for (std::int64_t i = 0; i < *n; ++i, ++rows)
            each(OldRow());
        return rows;
    }

    // The row id comes first, so that a row with a value too long to hand
    // over can be read again on its own and the read goes on after it.
    std::string select = "SELECT " + rowid;
    std::vector<std::string> wanted_names;
    for (const auto& column : list) {
        select += ", " + quote_identifier(column.column);
        wanted_names.push_back(column.wanted);
    }
    // One set of names is built for the whole read and shared by every row, so a row costs only
    // its values.
    const auto names = std::make_shared<const OldColumnNames>(std::move(wanted_names));
    select += " FROM " + quote_identifier(*own);
    // A span's rows: its first id is bound as ?2 and its last as ?3.
    const std::string bounded = within ? " AND " + rowid + " <= ?3" : std::string();
    const std::string from_first = within ? " WHERE " + rowid + " >= ?2" + bounded : std::string();
    const std::string order = " ORDER BY " + rowid;
    const std::string after_sql = select + " WHERE " + rowid + " > ?1" + bounded + order;
    const std::string next_id_sql = "SELECT " + rowid + " FROM " + quote_identifier(*own) +
                                    " WHERE " + rowid + " > ?1" + bounded + order + " LIMIT 1";
    const std::string first_id_sql =
        "SELECT " + rowid + " FROM " + quote_identifier(*own) + from_first + order + " LIMIT 1";
    // The numbers ?2 and ?3 stay the same in all the statements. One that doesn't mention ?2 still
    // accepts it, because SQLite counts parameters up to the highest number used.
    auto bind_span = [&within](Statement& s) {
        if (within) {
            s.bind(2, within->first);
            s.bind(3, within->last);
        }
    };
    const int n = static_cast<int>(list.size());
    std::optional<std::int64_t> last; // the row id of the last row read
    try {
        // Each turn reads on until the rows end or a value is too long. With rows 1, 2 and 3 and a
        // long value in 2, the first turn hands over 1 and fails, row 2 is read value by value,
        // and the second turn starts after 2.
        while (true) {
            // Until a row has been read there is no id to start after, and none can be made up,
            // since row ids may reach down to the smallest 64-bit value. The first statement
            // therefore has no "greater than" part.
            auto s = source.conn->prepare(last ? after_sql : select + from_first + order);
            if (last)
                s.bind(1, *last);
            bind_span(s);
            try {
                while (s.step()) {
                    std::vector<OldValue> values;
                    values.reserve(list.size());
                    ValueRead read;
                    for (int i = 0; i < n; ++i) {
                        ValueRead one;
                        // Column 0 is the row id, so the wanted columns start at 1.
                        values.push_back(column_value(s.raw(), i + 1, one));
                        read.failed |= one.failed;
                        if (one.zero_bytes && changes)
                            ++changes_of(*changes, table, list[static_cast<std::size_t>(i)].wanted)
                                  .zero_bytes;
                    }
                    if (read.failed)
                        return err(nomem(s.raw()));
                    // Set only once the whole row is in hand. A step that fails leaves it at the
                    // row before, which is where the search for the row with the long value has to
                    // begin.
                    last = s.i64(0);
                    each(OldRow(names, std::move(values)));
                    ++rows;
                }
                return rows;
            } catch (const DbException& e) {
                if (!too_big(e.error))
                    throw;
            }
            // The next row holds a value over the bound.
            std::optional<std::int64_t> id;
            {
                // Selects the row id alone, so the long value isn't fetched and the limit can't
                // stop this query as well.
                auto q = source.conn->prepare(last ? next_id_sql : first_id_sql);
                if (last)
                    q.bind(1, *last);
                bind_span(q);
                if (q.step())
                    id = q.i64(0);
            }
            if (!id)
                return rows;
            auto row = read_row_by_values(source, *own, table, rowid, *id, list, names, changes);
            if (!row)
                return err(std::move(row).error());
            each(std::move(row).value());
            ++rows;
            // Moving past this row lets the next turn go on; without it the same value would stop
            // the read again and again.
            last = id;
        }
    } catch (const DbException& e) {
        return caught<std::size_t>(e);
    }
}

DbResult<std::vector<OldRow>> read_old_table(const OldSource& source, std::string_view table,
                                             const std::vector<std::string_view>& wanted,
                                             OldReadLog* changes,
                                             const std::optional<OldRowids>& within) {
    std::vector<OldRow> rows;
    auto read = read_old_table_each(
        source, table, wanted, changes, [&rows](OldRow&& row) { rows.push_back(std::move(row)); },
        within);
    if (!read)
        return err(std::move(read).error());
    return rows;
}

namespace {

// What read_old_rows records before it reads; the error of the columns'
// listing, if any.
DbResult<Unit> note_old_read(const OldSource& source, OldReadLog& log, std::string_view table,
                             const std::vector<std::string_view>& wanted,
                             const std::vector<std::string_view>& known) {
    // Recorded before the table is looked at, so a missing table or a failed listing is noted as
    // asked for too. A second read of the same table replaces the lists, but adds its unknown
    // columns to the log again.
    auto& recorded = log.tables_read[std::string(table)];
    recorded.assign(wanted.begin(), wanted.end());
    recorded.insert(recorded.end(), known.begin(), known.end());
    auto columns = old_table_columns(source, table);
    if (!columns)
        return err(std::move(columns).error());
    for (const auto& column : *columns) {
        // `known` holds columns that the caller knows of but doesn't read, so only a column in
        // neither list counts as unknown.
        const bool asked = std::any_of(recorded.begin(), recorded.end(), [&](std::string_view w) {
            return equal_ignoring_ascii_case(w, column);
        });
        // Named as the report and the log can show it.
        if (!asked)
            log.unknown_columns.push_back(utf8_lossy(std::string(table) + "." + column));
    }
    return Unit{};
}

} // namespace

DbResult<std::vector<OldRow>> read_old_rows(const OldSource& source, OldReadLog& log,
                                            std::string_view table,
                                            const std::vector<std::string_view>& wanted,
                                            const std::vector<std::string_view>& known,
                                            const std::optional<OldRowids>& within) {
    if (auto noted = note_old_read(source, log, table, wanted, known); !noted)
        return err(std::move(noted).error());
    return read_old_table(source, table, wanted, &log, within);
}

DbResult<std::size_t> read_old_rows_each(const OldSource& source, OldReadLog& log,
                                         std::string_view table,
                                         const std::vector<std::string_view>& wanted,
                                         const std::vector<std::string_view>& known,
                                         const OldRowSink& each,
                                         const std::optional<OldRowids>& within) {
    if (auto noted = note_old_read(source, log, table, wanted, known); !noted)
        return err(std::move(noted).error());
    return read_old_table_each(source, table, wanted, &log, each, within);
}

// Reads the current row of a statement the caller has prepared and stepped. Its first columns must
// be those of `list`, in the same order; columns after them are ignored. Zero bytes are taken out
// of texts here as well, but with no log at hand they aren't counted.
DbResult<OldRow> read_old_row(const std::vector<SourceColumn>& list, const Statement& row) {
    sqlite3_stmt* s = row.raw();
    if (!s || static_cast<std::size_t>(row.column_count()) < list.size())
        return err(DbError::binding("the row has fewer columns than the select list"));
    std::vector<std::string> names;
    std::vector<OldValue> values;
    ValueRead read;
    for (std::size_t i = 0; i < list.size(); ++i) {
        names.push_back(list[i].wanted);
        values.push_back(column_value(s, static_cast<int>(i), read));
    }
    if (read.failed)
        return err(nomem(s));
    return OldRow(std::move(names), std::move(values));
}

std::vector<std::string> old_value_changes_text(const OldReadLog& log) {
    std::vector<std::string> out;
    for (const auto& [column, c] : log.changed) {
        // Named as the report and the log can show it.
        const auto name = utf8_lossy(column);
        if (c.zero_bytes == 1)
            out.push_back(fmt::format("{}: 1 value without its zero bytes", name));
        else if (c.zero_bytes)
            out.push_back(
                fmt::format("{}: {} values without their zero bytes", name, c.zero_bytes));
        if (c.too_long == 1)
            out.push_back(fmt::format("{}: 1 value over 1 MiB left out", name));
        else if (c.too_long)
            out.push_back(fmt::format("{}: {} values over 1 MiB left out", name, c.too_long));
    }
    return out;
}

// Returns the table's own spelling of the column, or the first match if several differ only in
// ASCII case.
std::optional<std::string> find_source_column(const std::vector<std::string>& columns,
                                              std::string_view wanted) {
    for (const auto& c : columns)
        if (equal_ignoring_ascii_case(c, wanted))
            return c;
    return std::nullopt;
}

std::optional<std::int64_t> read_old_int(const OldRow& row, std::string_view column) {
    const OldValue* v = row.find(column);
    if (!v)
        return std::nullopt;
    if (const auto* i = std::get_if<std::int64_t>(v))
        return *i;
    if (const auto* r = std::get_if<double>(v)) {
        if (!std::isfinite(*r))
            return std::nullopt;
        const double t = std::trunc(*r);
        // 2^63 is the first double past the range; the smallest value is exact.
        if (t >= 9223372036854775808.0)
            return std::numeric_limits<std::int64_t>::max();
        if (t <= -9223372036854775808.0)
            return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(t);
    }
    if (const auto* s = std::get_if<std::string>(v))
        return rt::parse_signed_i64(trim_unicode_space(*s));
    return std::nullopt;
}

// An integer beyond 2^53 may be rounded here, as a double can't hold each of them. A stored real
// is passed on as it is, without the check for finiteness that read_old_int makes.
std::optional<double> read_old_real(const OldRow& row, std::string_view column) {
    const OldValue* v = row.find(column);
    if (!v)
        return std::nullopt;
    if (const auto* i = std::get_if<std::int64_t>(v))
        return static_cast<double>(*i);
    if (const auto* r = std::get_if<double>(v))
        return *r;
    const auto* s = std::get_if<std::string>(v);
    if (!s)
        return std::nullopt;
    return parse_old_real(trim_unicode_space(*s));
}

// The whole text must be one number, with at most one sign before it: "+1.5" gives 1.5, while
// "+-5", "1.5x" and an empty text give nothing. The "+" is taken off by hand because from_chars
// doesn't accept one. A number out of a double's range also gives nothing.
std::optional<double> parse_old_real(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes a "-" of its own, which a sign before it mustn't double.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    double out = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -out : out;
}

std::string old_real_text(double v) {
    // Fixed notation writes out every place instead of an exponent, so 1e21 becomes 22 digits. The
    // largest double has 309 digits and the smallest ones need a little over 320 places, which the
    // buffer holds.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc())
        return {};
    return std::string(buf, end);
}

// Numbers are written out as text, so a column that holds an integer in one row and a text in
// another reads the same way. Nulls and blobs give nothing.
std::optional<std::string> read_old_text(const OldRow& row, std::string_view column) {
    const OldValue* v = row.find(column);
    if (!v)
        return std::nullopt;
    if (const auto* s = std::get_if<std::string>(v))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(v))
        return std::to_string(*i);
    if (const auto* r = std::get_if<double>(v))
        return old_real_text(*r);
    return std::nullopt;
}

std::optional<std::string> read_old_nonblank_text(const OldRow& row, std::string_view column) {
    auto text = read_old_text(row, column);
    if (!text || trim_unicode_space(*text).empty())
        return std::nullopt;
    // Trimming serves only the test: the text goes back with its own spaces.
    return text;
}

std::optional<std::int64_t> read_old_timestamp(const OldRow& row, std::string_view column) {
    const OldValue* v = row.find(column);
    if (!v)
        return std::nullopt;
    // A stored text is parsed where it lies; only a number is made a text
    // first.
    std::optional<std::string> number_text;
    // Points into the row's own value or into number_text, which is declared outside the branches
    // so that it is still there when the text is parsed.
    std::string_view text;
    if (const auto* stored = std::get_if<std::string>(v)) {
        text = *stored;
    } else {
        number_text = read_old_text(row, column);
        if (!number_text)
            return std::nullopt;
        text = *number_text;
    }
    // A time at or before 1970-01-01 00:00:00 counts as missing, so a date such as 0001-01-01,
    // which parses to a negative number, gives nothing.
    const auto ms = parse_old_timestamp(text);
    if (!ms || *ms <= 0)
        return std::nullopt;
    return ms;
}

// The first character must be a digit, which shuts out a sign or a blank. The timestamp parser
// leans on this: its hours, minutes and seconds can't be negative, so it checks only their upper
// bounds.
std::optional<std::int64_t> parse_digits_i64(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    return rt::parse_signed_i64(text);
}

namespace {

// Two ASCII digits at `at` as their number, or -1.
int two_digits(std::string_view text, std::size_t at) {
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

// The shape Tarnik 3 wrote its dates in, "YYYY-MM-DD hh:mm:ss", with a "T"
// in place of the blank, the seconds or a fraction and "Z"s at the end, read
// in one pass: nearly every date of a large database is of it. Nothing for
// any other text, which the general reading below takes as it is; for this
// one both give the same.
std::optional<std::int64_t> parse_usual_old_timestamp(std::string_view text) {
    while (!text.empty() && text.back() == 'Z')
        text.remove_suffix(1);
    // Sixteen characters are "YYYY-MM-DD hh:mm", the shortest form taken here. The length is
    // tested first, so that the fixed places read below all lie inside the text.
    if (text.size() < 16 || text[4] != '-' || text[7] != '-' ||
        (text[10] != ' ' && text[10] != 'T') || text[13] != ':')
        return std::nullopt;
    const int y_high = two_digits(text, 0);
    const int y_low = two_digits(text, 2);
    const int month = two_digits(text, 5);
    const int day = two_digits(text, 8);
    const int h = two_digits(text, 11);
    const int m = two_digits(text, 14);
    if (y_high < 0 || y_low < 0 || month < 1 || month > 12 || day < 1 || day > 31 || h < 0 ||
        h > 23 || m < 0 || m > 59)
        return std::nullopt;
    int sec = 0;
    std::size_t at = 16;
    if (at < text.size() && text[at] == ':') {
        // The length is tested before two_digits reads the two places after the colon.
        if (text.size() < at + 3 || (sec = two_digits(text, at + 1)) < 0 || sec > 59)
            return std::nullopt;
        at += 3;
    }
    std::int64_t millis = 0;
    if (at < text.size()) {
        if (text[at] != '.' || at + 1 == text.size())
            return std::nullopt;
        // Only the first three digits of the fraction count, but the rest must still be digits:
        // ".1234567" gives 123.
        for (std::size_t i = at + 1; i < text.size(); ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return std::nullopt;
            if (i < at + 4)
                millis = millis * 10 + (c - '0');
        }
        // Fills a short fraction up to milliseconds: ".5" is read as 5 and multiplied by ten
        // twice, to 500.
        for (std::size_t i = text.size(); i < at + 4; ++i)
            millis *= 10;
    }
    // Four digits of year: the days fit well within 64 bits.
    const auto days = days_from_civil<std::int64_t>(
        y_high * 100 + y_low, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // 2024-03-01T12:30:15.25Z is day 19783, or 1709251200000 ms; the clock adds 45015000 and the
    // fraction 250, which makes 1709296215250.
    return days * 86'400'000 + ((h * 60 + m) * 60 + sec) * std::int64_t{1000} + millis;
}

} // namespace

// Gives milliseconds since 1970-01-01, taking the clock as it is written; a text with an offset
// such as "+02:00" gives nothing. The usual shape is tried first, and the reading below takes what
// that refuses: blanks around the text, a date alone (midnight), months or days of one digit, and
// longer years. " 2024-3-1 " gives 1709251200000.
std::optional<std::int64_t> parse_old_timestamp(std::string_view text) {
    if (auto usual = parse_usual_old_timestamp(text))
        return usual;
    text = trim_unicode_space(text);
    while (!text.empty() && text.back() == 'Z')
        text.remove_suffix(1);

    const auto sep = text.find_first_of(" T");
    const std::string_view date = text.substr(0, sep);
    const std::optional<std::string_view> time =
        sep == std::string_view::npos ? std::nullopt
                                      : std::optional<std::string_view>(text.substr(sep + 1));

    const auto pieces = split<3>(date, '-');
    // A year with a minus sign makes a fourth piece and is refused here.
    if (pieces.count != 3)
        return std::nullopt;
    const auto year = parse_digits_i64(pieces.first[0]);
    const auto month = parse_digits_i64(pieces.first[1]);
    const auto day = parse_digits_i64(pieces.first[2]);
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    // The year may be any number that fits 64 bits, so its milliseconds can pass that range; 128
    // bits hold them until the check at the end.
    __int128 ms = days_from_civil<__int128>(*year, static_cast<unsigned>(*month),
                                            static_cast<unsigned>(*day)) *
                  86'400'000;

    if (time) {
        // The fraction is cut off before the clock is split, so it may follow the minutes as well
        // as the seconds.
        const auto dot = time->find('.');
        const auto clock = split<3>(time->substr(0, dot), ':');
        if (clock.count < 2 || clock.count > 3)
            return std::nullopt;
        const auto h = parse_digits_i64(clock.first[0]);
        const auto m = parse_digits_i64(clock.first[1]);
        const auto s =
            clock.count == 3 ? parse_digits_i64(clock.first[2]) : std::optional<std::int64_t>(0);
        if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59)
            return std::nullopt;
        std::int64_t millis = 0;
        if (dot != std::string_view::npos) {
            const auto fraction = time->substr(dot + 1);
            if (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(),
                                                 [](char c) { return c >= '0' && c <= '9'; }))
                return std::nullopt;
            // Digits missing from a short fraction count as 0, and those after the third are
            // dropped, which matches the usual shape's reading.
            for (std::size_t i = 0; i < 3; ++i)
                millis = millis * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
        }
        ms += ((*h * 60 + *m) * 60 + *s) * 1000 + millis;
    }
    // The range is tested on the 128-bit sum, before the cast could cut it down to a wrong date.
    if (ms > std::numeric_limits<std::int64_t>::max() ||
        ms < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return static_cast<std::int64_t>(ms);
}

} // namespace tarnik::db
