/*
 * Holds either a success value or an error in a variant, where index 0 means success and index 1
 * failure. A failing function returns err(e), whose Err wrapper converts implicitly to whatever
 * Result the function declares, while a plain value converts to success. Callers test ok() before
 * they take value() or error(); asserts check this, and with NDEBUG the std::get behind the
 * accessors throws std::bad_variant_access instead. The void form keeps a monostate in place of
 * the value, so its value() has nothing but the assert.
 */
#pragma once
// One result type for every operation that can fail: a value or an error.
// Kept tiny on purpose so that it can be included everywhere without cost.

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace tarnik {

// A type of its own marks the failure, so a Result whose T and E are the same type can still tell
// the two apart.
template <class E>
struct Err {
    E error;
};

template <class E>
Err<std::decay_t<E>> err(E&& e) {
    // Decay makes the wrapper own a copy or a moved value rather than a reference; a string
    // literal, though, is stored as a const char* until Result builds its E from it.
    return Err<std::decay_t<E>>{std::forward<E>(e)};
}

struct Unit {
    bool operator==(const Unit&) const = default;
};

template <class T, class E>
class Result {
public:
    using value_type = T;
    using error_type = E;

    Result() requires std::is_default_constructible_v<T> : v_(std::in_place_index<0>) {}
    Result(const T& v) : v_(std::in_place_index<0>, v) {}
    Result(T&& v) : v_(std::in_place_index<0>, std::move(v)) {}
    // Takes anything T can be built from, even through an explicit constructor. Result and T
    // themselves are excluded so that copies, moves and the two constructors above handle them.
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, Result> &&
             !std::is_same_v<std::decay_t<U>, T>) Result(U&& v)
        : v_(std::in_place_index<0>, T(std::forward<U>(v))) {}
    template <class F>
    requires std::is_constructible_v<E, F&&> Result(Err<F> e)
        : v_(std::in_place_index<1>, E(std::move(e.error))) {}

    static Result failure(E e) { return Result(Err<E>{std::move(e)}); }

    // Moving the value out leaves the index as it was, so this stays true for a Result whose value
    // has been taken.
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    bool has_value() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(v_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(v_);
    }
    // Gives a reference into this object, not a new value: bound to a reference from a temporary
    // Result, it dangles once the full expression ends.
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(v_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }

    E& error() & {
        assert(!ok());
        return std::get<1>(v_);
    }
    const E& error() const& {
        assert(!ok());
        return std::get<1>(v_);
    }
    E&& error() && {
        assert(!ok());
        return std::get<1>(std::move(v_));
    }

    template <class U>
    T value_or(U&& fallback) const& {
        // The held value is copied, so T must be copyable; the fallback is converted to T only on
        // failure.
        return ok() ? std::get<0>(v_) : T(std::forward<U>(fallback));
    }

private:
    std::variant<T, E> v_;
};

// Result<void, E>: success carries nothing.
template <class E>
class Result<void, E> {
public:
    using value_type = void;
    using error_type = E;
    Result() = default;
    Result(Unit) {}
    template <class F>
    requires std::is_constructible_v<E, F&&> Result(Err<F> e)
        : e_(std::in_place_index<1>, E(std::move(e.error))) {}
    static Result failure(E e) { return Result(Err<E>{std::move(e)}); }
    bool ok() const { return e_.index() == 0; }
    explicit operator bool() const { return ok(); }
    bool has_value() const { return ok(); }
    void value() const { assert(ok()); }
    E& error() & {
        assert(!ok());
        return std::get<1>(e_);
    }
    const E& error() const& {
        assert(!ok());
        return std::get<1>(e_);
    }
    E&& error() && {
        assert(!ok());
        return std::get<1>(std::move(e_));
    }

private:
    std::variant<std::monostate, E> e_;
};

} // namespace tarnik
