#include "a2s/fuzz/fuzz_entry.hpp"
#include "a2s/src/keywords.hpp"
#include "a2s/src/rules.hpp"
#include "a2s/src/split.hpp"
#include "a2s/src/wire.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarnik::a2s {

namespace {

void parse_whole(ByteView reply) {
    (void)parse_a2s_info(reply);
    (void)parse_a2s_rules(reply);
}

} // namespace

void fuzz_one_reply(const std::uint8_t* data, std::size_t size) {
    const ByteView input(data, size);
    parse_whole(input);
    (void)parse_dayz_keywords(std::string_view(reinterpret_cast<const char*>(data), size));

    // The input as a run of datagrams, each starting at a split header
    // (FF FF FF FE) or a whole-reply header (FF FF FF FF).
    SplitCollector collector;
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start + 1;
        while (end + 4 <= size &&
               !(input[end] == 0xFF && input[end + 1] == 0xFF && input[end + 2] == 0xFF &&
                 (input[end + 3] == 0xFE || input[end + 3] == 0xFF)))
            ++end;
        if (end + 4 > size)
            end = size;
        auto accepted = collector.accept_packet(input.subspan(start, end - start));
        if (accepted && *accepted)
            parse_whole(**accepted);
        start = end;
    }
}

} // namespace tarnik::a2s
