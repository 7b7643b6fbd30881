#include "steam-op-client/src/dlc_query.hpp"

#include "rt/src/runtime.hpp"

namespace tarnik::steam_op_client {

namespace {
boost::asio::awaitable<void> finish_in_background(SteamOp op) {
    co_await finish(std::move(op));
}
} // namespace

boost::asio::awaitable<std::optional<std::vector<steam_op::DlcInfo>>>
launch_helper_operation(std::shared_ptr<SteamOpClient> client, std::vector<std::uint32_t> apps) {
    // Named before the co_await: g++ 12 destroys a temporary made inside a
    // co_await expression twice.
    Request request = steam_op::req::Dlc{std::move(apps)};
    auto started = co_await start_steam_op(std::move(client), std::move(request));
    if (!started)
        co_return std::nullopt;
    SteamOp op = std::move(*started);
    while (auto e = co_await next_event(op)) {
        if (auto* dlc = std::get_if<steam_op::ev::Dlc>(&*e)) {
            auto answer = std::move(dlc->apps);
            // The helper's output keeps being read until it has ended.
            auto ex = co_await boost::asio::this_coro::executor;
            rt::spawn_detached(ex, "steam operation finish", finish_in_background(std::move(op)));
            co_return answer;
        }
    }
    co_return std::nullopt;
}

} // namespace tarnik::steam_op_client
