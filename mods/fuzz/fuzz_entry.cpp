/*
 * Gives the same bytes to the VDF parser, both Steam file readers and both reply parsers, and
 * drops what they return.
 */
#include "mods/fuzz/fuzz_entry.hpp"
#include "mods/src/steam_files.hpp"
#include "mods/src/workshop_replies.hpp"
#include "rt/src/vdf_value.hpp"

#include <string_view>

namespace tarnik::mods {

void fuzz_one_input(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The lookups need a tree, so text that doesn't parse skips them and still reaches the readers
    // below.
    if (auto tree = vdf_parse(text)) {
        (void)vdf_get(*tree, "AppState");
        (void)vdf_get_i64(*tree, "timeupdated");
    }
    (void)read_library_folders("/steam/steamapps/libraryfolders.vdf", text, "/steam");
    (void)read_workshop_manifest("/steam/steamapps/workshop/appworkshop_221100.acf", text);
    (void)parse_details_reply(text);
    (void)parse_collection_reply(text);
}

} // namespace tarnik::mods
