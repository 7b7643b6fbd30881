#pragma once
// What the value of one directory answer may hold while it is read, apart
// from the listings streamed out of it: each value counts a fixed share for
// itself (nlohmann's value, a member's node in its object) and the bytes of
// its text or its member's name. An answer past `held` is refused; an
// element of a streamed array past `element` is left out alone. A real
// answer holds a few hundred KB at most, and a listing with a thousand
// mods some 200 KB.

#include <cstddef>

namespace tarnik::discover {

inline constexpr std::size_t max_held_answer_bytes = 32u << 20;
inline constexpr std::size_t max_held_element_bytes = 8u << 20;

struct AnswerBounds {
    std::size_t held = max_held_answer_bytes;
    std::size_t element = max_held_element_bytes;
};

} // namespace tarnik::discover
