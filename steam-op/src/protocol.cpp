/*
 * Maps the protocol's enums and variants to their words and back, using the position in a constant
 * array as the link. An enumerator's value, or a variant's index, selects the word; the way back
 * searches the same array, so both directions agree. The arrays therefore have to follow the
 * declaration order in the header.
 */
#include "steam-op/src/protocol.hpp"

#include <array>

namespace tarnik::steam_op {

namespace {

// Returns the position of the matching word cast to the enum: "refused" sits at index 4, which is
// ErrorCode::Refused. This holds while E counts up from 0 without gaps. The match is exact, case
// included, and an unknown word gives an empty result.
template <class E, std::size_t N>
std::optional<E> from_word(const std::array<std::string_view, N>& words, std::string_view w) {
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == w)
            return static_cast<E>(i);
    return std::nullopt;
}

// Same order as ErrorCode, and as error_names below. A new enumerator needs an entry in both at
// the same place, or the lookup would read past the end or give a neighbour's word.
constexpr std::array<std::string_view, 8> error_words = {
    "bad_request", "steam_not_running", "attach_failed", "library_missing",
    "refused",     "no_answer",         "stalled",       "not_installed"};
constexpr std::array<std::string_view, 8> error_names = {
    "BadRequest", "SteamNotRunning", "AttachFailed", "LibraryMissing",
    "Refused",    "NoAnswer",        "Stalled",      "NotInstalled"};
constexpr std::array<std::string_view, 6> state_words = {
    "subscribed", "legacy", "installed", "needs_update", "downloading", "download_pending"};
constexpr std::array<std::string_view, 3> outcome_words = {"cancelled", "finished",
                                                           "still_downloading"};
// Indexed by the alternative held in Request, so reordering that variant means reordering this
// list.
constexpr std::array<std::string_view, 6> op_words = {"download", "unsubscribe", "state",
                                                      "dlc",      "appdir",      "authticket"};
// Follows the alternatives of Event: ev::Dlc is the sixth, index 5, and yields "dlc".
constexpr std::array<std::string_view, 11> event_words = {
    "attached", "progress", "item", "item_failed", "item_cancelled", "dlc",
    "appdir",   "ticket",   "done", "cancelled",   "error"};

} // namespace

std::string_view error_code_word(ErrorCode c) {
    return error_words[static_cast<std::size_t>(c)];
}
std::string_view error_code_name(ErrorCode c) {
    return error_names[static_cast<std::size_t>(c)];
}
std::optional<ErrorCode> error_code_from_word(std::string_view w) {
    return from_word<ErrorCode>(error_words, w);
}

std::string_view item_state_word(ItemStateWord w) {
    return state_words[static_cast<std::size_t>(w)];
}
std::optional<ItemStateWord> item_state_from_word(std::string_view w) {
    return from_word<ItemStateWord>(state_words, w);
}

std::string_view cancel_outcome_word(CancelOutcome o) {
    return outcome_words[static_cast<std::size_t>(o)];
}
std::optional<CancelOutcome> cancel_outcome_from_word(std::string_view w) {
    return from_word<CancelOutcome>(outcome_words, w);
}

std::string_view op_word(const Request& r) {
    return op_words[r.index()];
}

std::string_view event_word(const Event& e) {
    return event_words[e.index()];
}

bool is_last_event(const Event& e) {
    return std::holds_alternative<ev::Done>(e) || std::holds_alternative<ev::Cancelled>(e) ||
           std::holds_alternative<ev::Error>(e);
}

} // namespace tarnik::steam_op
