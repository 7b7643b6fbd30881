// Step 22 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

#include <fmt/format.h>

namespace tarnik::db {

namespace {

// Step 22: texts from outside that earlier builds stored whole are cut to
// the bound the store now keeps (max_outside_text_bytes, 1024 bytes). SQL
// cuts by characters, so the longest of 1024, 512, 341 or 256 characters
// that fits in 1024 bytes is kept (256 characters of 4 bytes always fit).

std::string fitted(std::string_view column) {
    std::string cases;
    for (int chars : {1024, 512, 341})
        cases += fmt::format("WHEN length(CAST(substr({0}, 1, {1}) AS BLOB)) <= 1024 "
                             "THEN substr({0}, 1, {1}) ",
                             column, chars);
    return fmt::format("CASE {}ELSE substr({}, 1, 256) END", cases, column);
}

std::string cut_column(std::string_view table, std::string_view column) {
    return fmt::format("UPDATE {0} SET {1} = {2} WHERE length(CAST({1} AS BLOB)) > 1024;\n", table,
                       column, fitted(column));
}

} // namespace

std::string schema_step_22() {
    std::string sql;
    for (const char* column : {"map", "version", "keywords", "server_time"})
        sql += cut_column("server_last_known", column);
    sql += cut_column("server", "name");
    sql += cut_column("server_mod", "name");
    sql += cut_column("workshop_item", "title");
    sql += cut_column("mod_collection", "title");
    sql += cut_column("mod_check_found", "name");
    // A key name is part of its row's key: a cut one that meets another is
    // the same key, so it goes.
    sql += "UPDATE OR IGNORE server_key SET key_name = " + fitted("key_name") +
           " WHERE length(CAST(key_name AS BLOB)) > 1024;\n"
           "DELETE FROM server_key WHERE length(CAST(key_name AS BLOB)) > 1024;\n";
    return sql;
}

} // namespace tarnik::db
