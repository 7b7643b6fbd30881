#pragma once
// The base of a service's message type whose every member is compiled once,
// in the service's own command.cpp: making, moving, destroying or inspecting
// a variant of some dozens of messages makes the compiler resolve and
// generate code for each of them, which costs seconds in every file that
// sends, queues or reads a message.
//
//     class ListCommand : public rt::CompiledOnce<ListRoles> {
//     public:
//         ListCommand() = default;
//         ListCommand(cmd::SortByColumn message); // one per message
//         ...
//     };
//     extern template class rt::CompiledOnce<ListRoles>;
//
// `Held` is what the messages are kept in (a variant of them, or of groups
// of them). The class names each message once, with a converting
// constructor, so that a type that isn't one of its messages doesn't
// compile; its command.cpp includes compiled_once_impl.hpp, instantiates
// the base and defines the constructors (TARNIK_COMPILED_ONCE_FROM).

#include <variant>

namespace tarnik::rt {

template <class Held>
class CompiledOnce {
public:
    // As the variant makes one by default.
    CompiledOnce();
    CompiledOnce(CompiledOnce&& other) noexcept;
    CompiledOnce& operator=(CompiledOnce&& other) noexcept;
    ~CompiledOnce();

    Held& held() { return held_; }
    const Held& held() const { return held_; }

protected:
    explicit CompiledOnce(Held held);

private:
    Held held_;
};

// The variant of every type but the first, for a list made by an X-macro
// whose items each start with a comma: VariantOfRest<void, A, B>::type is
// std::variant<A, B>.
template <class First, class... Rest>
struct VariantOfRest {
    using type = std::variant<Rest...>;
};

} // namespace tarnik::rt
