#include "app/src/share/fuzz/fuzz_entry.hpp"

#include "app/src/share/link.hpp"
#include "app/src/share/read_share.hpp"
#include "app/src/share/server_file.hpp"

#include <cstdlib>
#include <string_view>

namespace tarnik::app::share {

namespace {

// What the file writer and reader promise each other: a record read from a
// file is written and read back unchanged.
void check_file_round_trip(const ShareRecord& record) {
    const auto text = build_server_file(record, true);
    auto again = read_server_file(text);
    if (!again || *again != record)
        std::abort();
}

// Any record that was read can be shared as a link, which reads back to
// the same address, ports and branch.
void check_link_round_trip(const ShareRecord& record) {
    auto again = parse_server_link(build_server_link(record, false));
    if (!again || again->ip_address != record.ip_address || again->game_port != record.game_port ||
        again->query_port != record.query_port || again->branch != record.branch)
        std::abort();
}

} // namespace

void fuzz_one_share(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto any = read_share_text(text); any)
        check_link_round_trip(*any);
    if (text.size() >= 6)
        (void)parse_server_link(text);
    if (auto file = read_server_file(text); file)
        check_file_round_trip(*file);
}

} // namespace tarnik::app::share
