#include "app/tests/list/list_fixture.hpp"

namespace tarnik::app::test {

bool ListTest::dispatch_command(ListCommand&& command) {
    return list_dispatch(state, std::move(command));
}

std::optional<ListCommand> ListTest::next_command(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (auto c = channel.second.try_receive())
            return c;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

bool ListTest::apply_until_match(bool (*is_match)(ListCommand&)) {
    while (auto c = next_command()) {
        const bool match = is_match(*c);
        dispatch_command(std::move(*c));
        if (match)
            return true;
    }
    return false;
}

} // namespace tarnik::app::test
