/*
 * Rebuilds one reply from the datagrams that carry it. A datagram opening with four FF bytes is
 * already whole and goes back as it came; one opening with FF FF FF FE is a fragment, checked
 * field by field and stored in the slot its number names. The first accepted fragment fixes the
 * reply ID and the slot count, and later ones are measured against both. Once no slot is empty,
 * the slots are joined in number order, so arrival order doesn't matter.
 */
#include "a2s/src/split.hpp"

#include <algorithm>

namespace tarnik::a2s {

static_assert(max_split_fragments == 128 && max_split_reply_bytes == 64 * 1024,
              "the refusals below name these bounds");

WireResult<std::optional<Bytes>> SplitCollector::accept_packet(ByteView d) {
    using Out = std::optional<Bytes>;
    if (d.size() < 4)
        return err(WireError::truncated("the header"));
    if (d[0] == 0xFF && d[1] == 0xFF && d[2] == 0xFF && d[3] == 0xFF)
        return Out(Bytes(d.begin(), d.end()));
    if (!(d[0] == 0xFF && d[1] == 0xFF && d[2] == 0xFF && d[3] == 0xFE))
        return err(WireError::bad_header({d[0], d[1], d[2], d[3]}));
    if (d.size() < 8)
        return err(WireError::truncated("the split ID"));
    if (d.size() == 8)
        return err(WireError::truncated("the split total"));
    if (d.size() == 9)
        return err(WireError::truncated("the split number"));
    if (d.size() < 12)
        return err(WireError::truncated("the split size"));

    // The ID is little-endian and its top bit marks compression: 01 00 00 80 gives 0x80000001,
    // negative as int32_t.
    const auto id = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(d[4]) | static_cast<std::uint32_t>(d[5]) << 8 |
        static_cast<std::uint32_t>(d[6]) << 16 | static_cast<std::uint32_t>(d[7]) << 24);
    if (id < 0)
        return err(WireError::compressed());
    const std::size_t total = d[8];
    const std::size_t number = d[9];
    if (total == 0)
        return err(WireError::broken_split("a total of zero"));
    if (number >= total)
        return err(WireError::broken_split("a fragment number past the total"));

    if (total > max_split_fragments)
        return err(WireError::broken_split("more than 128 fragments"));

    if (!reply_id_) {
        reply_id_ = id;
        slots_.assign(total, std::nullopt);
    } else if (*reply_id_ != id) {
        // A fragment of another reply is skipped without an error, so a stray datagram doesn't end
        // the collection.
        return Out();
    } else if (total != slots_.size()) {
        return err(WireError::broken_split("fragments disagree on the total"));
    }

    auto& slot = slots_[number];
    // A duplicate keeps the first copy and adds nothing to held_, so resent fragments don't use up
    // the byte budget.
    if (!slot) {
        const std::size_t payload = d.size() - 12;
        if (held_ + payload > max_split_reply_bytes)
            return err(WireError::broken_split("more than 64 KiB in all"));
        held_ += payload;
        slot = Bytes(d.begin() + 12, d.end());
    }
    if (std::any_of(slots_.begin(), slots_.end(), [](const auto& s) { return !s; }))
        return Out();

    Bytes whole;
    std::size_t size = 0;
    for (const auto& s : slots_)
        size += s->size();
    whole.reserve(size);
    for (const auto& s : slots_)
        whole.insert(whole.end(), s->begin(), s->end());
    if (whole.size() < 4 ||
        !std::all_of(whole.begin(), whole.begin() + 4, [](std::uint8_t b) { return b == 0xFF; }))
        return err(WireError::broken_split("the reassembled reply doesn't start with FF FF FF FF"));
    return Out(std::move(whole));
}

} // namespace tarnik::a2s
