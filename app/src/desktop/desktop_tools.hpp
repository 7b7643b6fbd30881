#pragma once
// Two small desktop operations: running a desktop tool, and opening a web
// address in the desktop's browser.

#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// Runs the tool (found through PATH) and waits for it. A tool that can't
// start, or ends with anything but success, is logged at warn
// (tarnik::desktop); callers go on either way.
void run_tool(const std::string& program, const std::vector<std::string>& args);

// The address that open_web_link hands to the desktop: trimmed, with
// "https://" in front unless it starts with "https://" or "http://".
// Empty when the text is blank.
std::string web_link_address(std::string_view text);

// Opens a web address in the desktop's browser through xdg-open, without
// waiting; a failure is logged ("a link couldn't be opened: ").
void open_web_link(std::string_view text);

} // namespace tarnik::app
