#pragma once
// One visitor made of several lambdas, for std::visit.

namespace tarnik::rt {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace tarnik::rt
