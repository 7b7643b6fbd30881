/*
 * Turns a launch request into the argument list for Steam, refuses values that can't go into it,
 * measures it and writes it for the log. The builders don't check their input again, so
 * refuse_launch_request belongs before build_launch_command, and refuse_mod_folder before a folder
 * enters the mod argument. mod_argument_room measures a command made by the same builder, so the
 * measure follows any change to the argument list. Both log forms take their words from
 * logged_arguments, which hides passwords, while the length functions count the real ones.
 */
#include "launch/src/command_line.hpp"

#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <array>

namespace tarnik::launch {

namespace {

// Used both to build the argument and to recognise it for hiding, so the two can't disagree on the
// spelling.
constexpr std::string_view password_prefix = "-password=";

// The words DayZ takes as where to go and where its profile is; the launch
// sets them itself.
constexpr std::array<std::string_view, 5> launch_owned_switches = {"-connect", "-ip", "-port",
                                                                   "-password", "-profiles"};

// Ignores case, so a word such as "-PASSWORD=x" is recognised too.
bool is_password_word(std::string_view word) {
    return starts_with_ascii_nocase(word, password_prefix);
}

// first_position must be the size of the final list just before these words are appended. A native
// start with a mod argument has 5 words by then, so "-connect=" lands at 5 and the password at 5 +
// 1 = 6. An offline target gives no words and leaves password_at untouched.
std::vector<std::string> target_arguments(const LaunchTarget& target,
                                          std::optional<std::size_t>* password_at,
                                          std::size_t first_position) {
    std::vector<std::string> out;
    if (const auto* server = std::get_if<ServerTarget>(&target)) {
        out.push_back(fmt::format("-connect={}:{}", server->host, server->game_port));
        if (server->password) {
            *password_at = first_position + out.size();
            out.push_back(std::string(password_prefix) + *server->password);
        }
    }
    return out;
}

// Each value follows its switch in one argument without quotes, since the arguments travel as
// separate words; a name with a space still makes one argument.
std::vector<std::string> identity_arguments(const LaunchRequest& r) {
    std::vector<std::string> out;
    if (!r.player_name.empty())
        out.push_back("-name=" + r.player_name);
    if (r.profile_folder)
        out.push_back("-profiles=" + steam_profile_path(*r.profile_folder));
    return out;
}

std::vector<std::string> launch_option_arguments(const LaunchOptions& o) {
    std::vector<std::string> out;
    if (o.no_splash)
        out.emplace_back("-nosplash");
    // The first test asks whether the setting exists, the second reads its value: a stored false
    // still sends "-nopause=0".
    if (o.no_pause)
        out.emplace_back(*o.no_pause ? "-nopause=1" : "-nopause=0");
    if (o.no_benchmark)
        out.emplace_back("-nobenchmark");
    if (o.script_debug)
        out.emplace_back("-scriptDebug");
    if (o.window)
        out.emplace_back("-window");
    return out;
}

std::uint64_t utf16_units(std::string_view text) {
    std::uint64_t n = 0;
    // A code point above 0xFFFF takes a surrogate pair in UTF-16, so one letter followed by one
    // emoji counts 1 + 2 = 3, whatever their size in UTF-8.
    for (char32_t c : utf8_code_points(text))
        n += c > 0xFFFF ? 2 : 1;
    return n;
}

// The argument as the log shows it.
std::string log_argument(std::string_view argument, bool is_password_position) {
    // The recorded position is enough to hide the argument, whatever its text.
    if (is_password_position)
        return std::string(password_prefix) + std::string(log::hidden);
    // Catches password words at other positions and keeps the prefix as it was typed:
    // "-PassWord=abc" still shows "-PassWord=" before the hidden mark.
    if (is_password_word(argument))
        return std::string(argument.substr(0, password_prefix.size())) + std::string(log::hidden);
    return std::string(argument);
}

// An absent password_argument compares unequal to each index, so a command without a password
// needs no case of its own.
std::vector<std::string> logged_arguments(const LaunchCommand& c) {
    std::vector<std::string> out;
    out.reserve(c.arguments.size());
    for (std::size_t i = 0; i < c.arguments.size(); ++i)
        out.push_back(log_argument(c.arguments[i], c.password_argument == i));
    return out;
}

std::optional<LaunchRefusal> refuse_extra_words(std::string_view text) {
    // Splits with the same function as build_launch_command, so the words judged here are the
    // words that would be passed.
    for (const auto& word : split_extra_arguments(text)) {
        if (is_launch_owned_word(word))
            return LaunchRefusal{
                // The message quotes the word only up to its "=", so a refused "-password=abc"
                // shows as "-password" and its value stays out of the text.
                LaunchRefusal::Kind::Start,
                fmt::format("the extra argument {} sets what Tarnik sets for the launch; "
                            "remove it from the extra arguments",
                            std::string_view(word).substr(0, word.find('=')))};
    }
    return std::nullopt;
}

} // namespace

// Compares the whole name, not a prefix: "-Port=1" and "-PORT" match, "-portable" doesn't.
bool is_launch_owned_word(std::string_view word) {
    const auto name = word.substr(0, word.find('='));
    for (auto owned : launch_owned_switches)
        if (iequals_ascii(name, owned))
            return true;
    return false;
}

// A quote only switches grouping on or off and doesn't end a word: -a="b c"d becomes the one word
// -a=b cd. An empty pair of quotes gives no word, and an unclosed quote groups everything up to
// the end of the text.
std::vector<std::string> split_extra_arguments(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        auto n = utf8_sequence_at(text, i, &c);
        if (n == 0) {
            // Not UTF-8: the byte stays in the word as it is.
            word.push_back(text[i]);
            ++i;
            continue;
        }
        if (c == U'"') {
            quoted = !quoted;
        } else if (!quoted && is_unicode_space(c)) {
            // A run of white space, or white space at the start, finds the word empty and adds
            // nothing.
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has no specified content, so it has to be cleared before the
            // next word is built in it.
            word.clear();
        } else {
            word.append(text.substr(i, n));
        }
        i += n;
    }
    // The last word has no white space after it to push it.
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// "a b" counts 3 + 2 = 5. The test for a space has to stay the same as in quote_argument, or the
// measured length would differ from the quoted text.
std::uint64_t argument_length(std::string_view word) {
    return utf16_units(word) + (word.find(' ') != std::string_view::npos ? 2 : 0);
}

// Adds no escapes, so a double quote inside the word would end the group early; the word must not
// hold one.
std::string quote_argument(std::string_view word) {
    if (word.find(' ') == std::string_view::npos)
        return std::string(word);
    return "\"" + std::string(word) + "\"";
}

std::string steam_profile_path(std::string_view local_path) {
    std::string out = "Z:";
    out.reserve(local_path.size() + 2);
    for (char c : local_path)
        out.push_back(c == '/' ? '\\' : c);
    return out;
}

LaunchCommand build_launch_command(const LaunchRequest& r,
                                   const std::optional<std::string>& mod_argument) {
    LaunchCommand c;
    c.program = r.flatpak_steam ? "flatpak" : "steam";
    auto& a = c.arguments;
    if (r.flatpak_steam) {
        // Flatpak passes the words after the application id on to Steam, so the rest of the list
        // is the same for both kinds of client.
        a.emplace_back("run");
        a.emplace_back("com.valvesoftware.Steam");
    }
    a.emplace_back("-applaunch");
    a.push_back(std::to_string(r.app_id));
    a.emplace_back("--");
    a.emplace_back("-nolauncher");
    if (mod_argument)
        a.push_back(*mod_argument);
    // The whole braced list is evaluated before the loop's first insert, so a.size() is the
    // position where the first part will start. target_arguments must stay first in the list: with
    // another part ahead of it, password_argument would point at the wrong word.
    for (auto& part :
         {target_arguments(r.target, &c.password_argument, a.size()), identity_arguments(r),
          launch_option_arguments(r.options), split_extra_arguments(r.account_extra_arguments),
          split_extra_arguments(r.server_extra_arguments)})
        a.insert(a.end(), part.begin(), part.end());
    for (auto name : steam_game_variables)
        c.environment_removals.emplace_back(name);
    return c;
}

// Each argument adds 1 for the space before it: "steam" and "-applaunch" give 5 + 1 + 10 = 16. The
// program and the words meant for Steam itself are counted too.
std::uint64_t command_line_length(const LaunchCommand& c) {
    std::uint64_t n = argument_length(c.program);
    for (const auto& a : c.arguments)
        n += argument_length(a) + 1;
    return n;
}

// A command of 191 units leaves 8191 - 191 = 8000; with the space before the mod argument that
// makes 191 + 1 + 8000 = 8192. The comparison comes first because the unsigned subtraction would
// wrap for a longer command. The mod argument's own quotes must fit in this room as well, which
// argument_length counts.
std::uint64_t mod_argument_room(const LaunchRequest& r) {
    auto length = command_line_length(build_launch_command(r, std::nullopt));
    return length <= command_line_limit ? command_line_limit - length : 0;
}

// Hides before it quotes, so the quotes follow the text that is shown, not the password. The line
// is for reading: the process gets the separate arguments.
std::string command_line_text(const LaunchCommand& c) {
    std::string line = quote_argument(c.program);
    for (const auto& a : logged_arguments(c)) {
        line.push_back(' ');
        line += quote_argument(a);
    }
    return line;
}

std::string debug_form(const LaunchCommand& c) {
    using log::debug_form;
    std::optional<std::uint64_t> at;
    if (c.password_argument)
        at = *c.password_argument;
    return log::debug_struct("LaunchCommand",
                             {{"program", debug_form(c.program)},
                              {"arguments", debug_form(logged_arguments(c))},
                              {"environment_removals", debug_form(c.environment_removals)},
                              {"password_argument", debug_form(at)}});
}

// Checks in a fixed order and returns the first refusal, so a request with several bad values
// reports one at a time. Address and password are looked at only for a server target.
std::optional<LaunchRefusal> refuse_launch_request(const LaunchRequest& r) {
    using Kind = LaunchRefusal::Kind;
    if (const auto* server = std::get_if<ServerTarget>(&r.target)) {
        // The empty test guards front(), which is undefined on an empty string; an empty address
        // isn't refused here.
        bool bad = !server->host.empty() && server->host.front() == '-';
        for (char32_t c : utf8_code_points(server->host))
            bad = bad || c == U'"' || c == U'\'' || is_unicode_space(c) || is_control_character(c);
        if (bad)
            return LaunchRefusal{Kind::Start,
                                 fmt::format("the server address {} can't be passed to DayZ: an "
                                             "address holds no spaces, quotes or control "
                                             "characters and doesn't begin with \"-\"",
                                             log::debug_form(server->host))};
        // Unlike the other messages, this one leaves out the refused value, because it is the
        // password.
        if (server->password && holds_quote_or_control(*server->password))
            return LaunchRefusal{Kind::Start,
                                 "the server's password can't be passed to DayZ: it holds a "
                                 "double quote or a control character"};
    }
    if (holds_quote_or_control(r.player_name))
        return LaunchRefusal{Kind::Start,
                             fmt::format("the player name {} can't be passed to DayZ: it holds a "
                                         "double quote or a control character",
                                         log::debug_form(r.player_name))};
    if (r.profile_folder && holds_quote_or_control(*r.profile_folder))
        return LaunchRefusal{Kind::Profile,
                             fmt::format("the profile folder {} can't be passed to DayZ: it holds "
                                         "a double quote or a control character",
                                         log::debug_form(*r.profile_folder))};
    // The account's words are checked before the server's, the order in which they are appended to
    // the command.
    if (auto refused = refuse_extra_words(r.account_extra_arguments))
        return refused;
    return refuse_extra_words(r.server_extra_arguments);
}

// A folder with both a ";" and a double quote is reported for the ";", which is tested first.
std::optional<LaunchRefusal> refuse_mod_folder(std::string_view folder) {
    if (folder.find(';') != std::string_view::npos)
        return LaunchRefusal{LaunchRefusal::Kind::Links,
                             fmt::format("the mod folder {} holds \";\", which DayZ reads as the "
                                         "end of a mod",
                                         log::debug_form(folder))};
    if (holds_quote_or_control(folder))
        return LaunchRefusal{LaunchRefusal::Kind::Links,
                             fmt::format("the mod folder {} can't be passed to DayZ: it holds a "
                                         "double quote or a control character",
                                         log::debug_form(folder))};
    return std::nullopt;
}

} // namespace tarnik::launch
