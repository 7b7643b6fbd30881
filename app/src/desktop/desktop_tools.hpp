#pragma once
// Two small desktop operations: running a desktop tool, and opening a web
// address in the desktop's browser.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// Steam's download page.
inline constexpr std::string_view steam_download_page = "https://store.steampowered.com/about/";

// Runs the tool (found through PATH) and waits for it. A tool that can't
// start, or ends with anything but success, is logged at warn
// (tarnik::desktop); callers go on either way.
void run_tool(const std::string& program, const std::vector<std::string>& args);

// The address that open_web_link hands to the desktop: trimmed, with
// "https://" in front unless it starts with "https://" or "http://".
// Empty when the text is blank or holds a control character (C0, DEL, C1).
std::string web_link_address(std::string_view text);

// Who asked for a link and how its failure reads in the log: "<failure>:
// <cause>" at warn under `target`, so that the line sits with its caller's
// own lines. Both are texts that live as long as the program (literals).
struct LinkOpener {
    std::string_view target = "tarnik::discover";
    std::string_view failure = "a link couldn't be opened";
};

// Opens a web address in the desktop's browser through xdg-open, without
// waiting; a failure is logged with the opener's words.
void open_web_link(std::string_view text, LinkOpener opener = {});

// Hands the address, as it is, to xdg-open and waits for it: blocking, run
// it on the blocking pool. Why it couldn't, or none; an empty address or
// one holding a control character is refused without running anything.
// The address is never logged (a sign-in page carries its token).
std::optional<std::string> open_web_address(const std::string& address);

} // namespace tarnik::app
