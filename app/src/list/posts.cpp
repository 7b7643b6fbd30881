/*
 * Hands what the list wants shown to the window as closures. What a closure needs is worked out
 * from the state or the arguments first and held by value, because it runs later on the interface
 * thread, when the state may have moved on. Counts and intervals of wider types are brought into
 * 32 bits before they are posted.
 */
#include "app/src/list/posts.hpp"

#include "app/src/launch/launch_status_view.hpp"
#include "app/src/list/search.hpp"
#include "rt/src/text.hpp"

#include <limits>

namespace tarnik::app {

void post_startup_error(const ListState& state, std::string text) {
    state.window.post(
        [text = std::move(text)](ListWindow& w) mutable { w.show_startup_error(std::move(text)); });
}

void post_takeover_notice(const ListState& state, std::string text) {
    state.window.post(
        [text = std::move(text)](ListWindow& w) mutable { w.takeover_notice(std::move(text)); });
}

void post_launch_status(const ListState& state, const LaunchStatus& status) {
    const std::int64_t profile = offline_profile_of(status);
    state.window.post([task = launch_task(status), profile](ListWindow& w) mutable {
        w.launch_status(std::move(task), profile);
    });
}

void post_selected_details(const ListState& state, std::vector<std::string> mod_names,
                           std::int32_t to_download) {
    state.window.post([names = std::move(mod_names), to_download](ListWindow& w) mutable {
        w.selected_details(std::move(names), to_download);
    });
}

void post_window_reset(const ListState& state) {
    state.window.post([](ListWindow& w) { w.reset_search_field(); });
}

void post_refresh_interval(const ListState& state, std::uint64_t seconds) {
    // The test comes before the cast, since a larger number would not survive it: 2147483647 is
    // posted as it is, 2147483648 becomes 30.
    const auto s = seconds > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                       ? 30
                       : static_cast<std::int32_t>(seconds);
    state.window.post([s](ListWindow& w) { w.refresh_interval(s); });
}

void post_groups(const ListState& state) {
    state.window.post([groups = groups_model(state.groups)](ListWindow& w) mutable {
        w.groups(std::move(groups));
    });
}

void post_show_servers(const ListState& state) {
    state.window.post([](ListWindow& w) { w.go_to_page(ui::Page::Servers); });
}

void post_show_about(const ListState& state) {
    state.window.post([](ListWindow& w) { w.go_to_page(ui::Page::About); });
}

void post_show_offline(const ListState& state) {
    state.window.post([](ListWindow& w) { w.go_to_page(ui::Page::Offline); });
}

std::string first_character(std::string_view text) {
    if (text.empty())
        return {};
    // The length below is read from the first byte alone, which means something only in
    // well-formed UTF-8.
    auto valid = utf8_lossy(text);
    const auto lead = static_cast<unsigned char>(valid[0]);
    // The lead byte tells the length of the sequence: 0xC3 (as in é) gives 2, 0xE2 (as in €) gives
    // 3, 0xF0 gives 4. A combining mark that follows is left out.
    std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return valid.substr(0, std::min(len, valid.size()));
}

void post_account_initial(const ListState& state) {
    // Without an active account the empty text is still posted, so the window learns that there is
    // no initial.
    auto first =
        state.active_account ? first_character(state.active_account->display_name) : std::string();
    state.window.post(
        [first = std::move(first)](ListWindow& w) mutable { w.account_initial(std::move(first)); });
}

void post_saved_server_count(const ListState& state) {
    // Limited before the cast, so that a huge size can't turn negative.
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(
        state.rows.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
    state.window.post([n](ListWindow& w) { w.saved_server_count(n); });
}

void post_next_refresh(const ListState& state, std::int32_t seconds) {
    state.window.post([seconds](ListWindow& w) { w.next_refresh(seconds); });
}

void post_clipboard(const ListState& state, std::string text) {
    state.window.post(
        [text = std::move(text)](ListWindow& w) mutable { w.copy_to_clipboard(std::move(text)); });
}

void post_list_notice(ListState& state, ui::OutcomeKind kind, std::string text) {
    // Counted even when a closed window drops the post. The number stays in the state; the closure
    // doesn't carry it.
    ++state.notice_seq;
    state.window.post([kind, text = std::move(text)](ListWindow& w) mutable {
        w.list_notice(kind, std::move(text));
    });
}

} // namespace tarnik::app
