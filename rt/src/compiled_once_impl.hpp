#pragma once
// The members of rt::CompiledOnce, for the one command.cpp of each message
// type (see compiled_once.hpp).

#include "rt/src/compiled_once.hpp"

#include <type_traits>
#include <utility>

namespace tarnik::rt {

// How a message of type M is placed in `Held`: made in place as its own
// alternative, so that nothing resolves a converting constructor over the
// alternatives. An owner whose variant groups its messages specialises it.
template <class Held, class M>
struct PlaceMessage {
    static Held place(M&& message) { return Held(std::in_place_type<M>, std::move(message)); }
};

template <class Held>
CompiledOnce<Held>::CompiledOnce() = default;
template <class Held>
CompiledOnce<Held>::CompiledOnce(Held held) : held_(std::move(held)) {}
template <class Held>
CompiledOnce<Held>::CompiledOnce(CompiledOnce&& other) noexcept = default;
template <class Held>
CompiledOnce<Held>& CompiledOnce<Held>::operator=(CompiledOnce&& other) noexcept = default;
template <class Held>
CompiledOnce<Held>::~CompiledOnce() {
    static_assert(std::is_nothrow_move_constructible_v<Held> &&
                      std::is_nothrow_move_assignable_v<Held>,
                  "the moves are declared noexcept: every message's moves must stay so");
}

} // namespace tarnik::rt

// Defines the constructor of `Class` (a CompiledOnce<Held>) from one
// message type.
#define TARNIK_COMPILED_ONCE_FROM(Class, Held, Message)                                            \
    Class::Class(Message message)                                                                  \
        : CompiledOnce(::tarnik::rt::PlaceMessage<Held, Message>::place(std::move(message))) {}
