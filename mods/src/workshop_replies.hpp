#pragma once
// Steam's Web API answers about Workshop items and collections, read into
// plain records as a stream (rt/src/json_reader.hpp): a text is kept only
// where a field is read, cut and cleaned as it is read. Pure: no network,
// so the fuzz target can feed them.

#include "rt/src/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::mods {

struct WorkshopApiError {
    enum class Kind {
        Transport,  // connecting, the time limit, reading the body
        Http,       // a status other than 200
        Unreadable, // the answer isn't what it should be
    };
    Kind kind = Kind::Transport;
    std::string text;         // Transport and Unreadable
    std::uint16_t status = 0; // Http

    static WorkshopApiError transport(std::string text);
    static WorkshopApiError http(std::uint16_t status);
    static WorkshopApiError unreadable(std::string text);

    std::string display() const;
    bool operator==(const WorkshopApiError&) const = default;
};

std::string display_workshop_api_error(const WorkshopApiError& e);

// One item of a GetPublishedFileDetails answer.
struct PublishedFileDetails {
    std::uint64_t publishedfileid = 0;
    bool found = false;
    std::string title;                        // empty when absent or not found
    std::optional<std::int64_t> time_updated; // only when greater than 0
    std::optional<std::uint64_t> file_size;
    bool operator==(const PublishedFileDetails&) const = default;
};

using DetailsResult = Result<std::vector<PublishedFileDetails>, WorkshopApiError>;
// A collection's child ids in the collection's order; none when the item
// isn't a usable collection.
using CollectionResult = Result<std::optional<std::vector<std::uint64_t>>, WorkshopApiError>;

DetailsResult parse_details_reply(std::string_view body);
CollectionResult parse_collection_reply(std::string_view body);

} // namespace tarnik::mods
