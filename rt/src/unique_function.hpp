/*
 * Keeps a callable of any suitable type in a heap object behind a virtual call, owned by a
 * unique_ptr, so the callable need not be copyable. A call passes through Base to the stored
 * object, forwarding the arguments. A default-made, null or moved-from function is empty and must
 * not be called: the call doesn't check.
 */
#pragma once
// A move-only std::function: holds callables that own move-only things
// (reply senders, completion handlers, sockets).

#include <memory>
#include <type_traits>
#include <utility>

namespace tarnik::rt {

template <class Sig>
class UniqueFunction;

template <class R, class... Args>
class UniqueFunction<R(Args...)> {
    struct Base {
        virtual ~Base() = default;
        virtual R call(Args&&... args) = 0;
    };
    template <class F>
    struct Impl final : Base {
        F f;
        explicit Impl(F&& fn) : f(std::move(fn)) {}
        R call(Args&&... args) override { return f(std::forward<Args>(args)...); }
    };
    std::unique_ptr<Base> p_;

public:
    UniqueFunction() = default;
    UniqueFunction(std::nullptr_t) {}
    // The constraint shuts out UniqueFunction itself, so that moving one uses the move constructor
    // instead of wrapping it in another.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, UniqueFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) UniqueFunction(F&& f)
        : p_(std::make_unique<Impl<std::decay_t<F>>>(std::decay_t<F>(std::forward<F>(f)))) {}
    UniqueFunction(UniqueFunction&&) noexcept = default;
    UniqueFunction& operator=(UniqueFunction&&) noexcept = default;
    UniqueFunction(const UniqueFunction&) = delete;
    UniqueFunction& operator=(const UniqueFunction&) = delete;

    explicit operator bool() const { return static_cast<bool>(p_); }
    R operator()(Args... args) { return p_->call(std::forward<Args>(args)...); }
};

} // namespace tarnik::rt
