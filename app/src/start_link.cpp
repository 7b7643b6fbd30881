#include "app/src/start_link.hpp"

#include "rt/src/text.hpp"

#include <system_error>

namespace tarnik::app {

namespace fs = std::filesystem;

bool is_tnk_link(std::string_view text) {
    return text.size() >= 7 && starts_with_ascii_nocase(text, "tnk://");
}

std::optional<StartLink> find_start_link(std::span<const std::string> args) {
    for (const auto& arg : args) {
        std::string_view t = trim_unicode_space(arg);
        while (!t.empty() && t.front() == '"')
            t.remove_prefix(1);
        while (!t.empty() && t.back() == '"')
            t.remove_suffix(1);
        // Tested before the path, and the first argument that fits wins.
        if (is_tnk_link(t))
            return StartLink::make_url(std::string(t));
        if (t.empty())
            continue;
        fs::path p{std::string(t)};
        auto ext = p.extension().string();
        if (ext.size() != 4 || !iequals_ascii(ext, ".tnk"))
            continue;
        std::error_code ec;
        // With `ec` a failed lookup reads as "not a file" instead of throwing.
        if (fs::is_regular_file(p, ec))
            return StartLink::make_file(std::move(p));
    }
    return std::nullopt;
}

std::string handover_message(const std::optional<StartLink>& link) {
    std::string text;
    if (!link || link->kind == StartLink::Kind::Show) {
        text = "show";
    } else if (link->kind == StartLink::Kind::Url) {
        text = link->url;
    } else {
        // The receiver may run in another working directory, where a relative path would name a
        // different file.
        std::error_code ec;
        auto abs = fs::absolute(link->file, ec);
        text = "file:" + utf8_lossy((ec ? link->file : abs).string());
    }
    text += '\n';
    return text;
}

StartLink parse_handed_link(std::string_view text) {
    auto t = trim_unicode_space(text);
    if (t.starts_with("file:"))
        return StartLink::make_file(fs::path(std::string(t.substr(5))));
    if (is_tnk_link(t))
        return StartLink::make_url(std::string(t));
    // Unrecognised text still asks for the window to be shown.
    return StartLink::show();
}

} // namespace tarnik::app
