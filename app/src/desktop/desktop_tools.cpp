#include "app/src/desktop/desktop_tools.hpp"

#include "app/src/desktop/child_process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <boost/asio/post.hpp>

namespace tarnik::app {

void run_tool(const std::string& program, const std::vector<std::string>& args) {
    auto log = tarnik::log::get("tarnik::desktop");
    auto end = run_program(program, args);
    if (!end) {
        log->warn("{} couldn't run: {} tool={}", program, end.error(), program);
        return;
    }
    if (!end->success())
        log->warn("{} ended with {} tool={}", program, describe_child_end(*end), program);
}

namespace {

// A line break or another control character (C0, DEL or C1) has no place
// in an address, and could make the opener or the browser read a second
// one.
bool holds_control(std::string_view address) {
    for (const char32_t cp : utf8_code_points(address))
        if (is_control_character(cp))
            return true;
    return false;
}

} // namespace

std::string web_link_address(std::string_view text) {
    auto t = trim_unicode_space(text);
    if (t.empty() || holds_control(t))
        return {};
    if (t.starts_with("https://") || t.starts_with("http://"))
        return std::string(t);
    return "https://" + std::string(t);
}

void open_web_link(std::string_view text, LinkOpener opener) {
    auto address = web_link_address(text);
    if (address.empty())
        return;
    // The opener may wait for the browser, so it runs on the blocking pool.
    boost::asio::post(rt::blocking_pool(), [address = std::move(address), opener] {
        if (auto failed = open_web_address(address))
            tarnik::log::get(opener.target)->warn("{}: {}", opener.failure, *failed);
    });
}

std::optional<std::string> open_web_address(const std::string& address) {
    if (address.empty() || holds_control(address))
        return std::string("the address is empty or holds a control character");
    auto end = run_program("xdg-open", {address});
    if (!end)
        return end.error();
    if (!end->success())
        return "xdg-open ended with " + describe_child_end(*end);
    return std::nullopt;
}

} // namespace tarnik::app
