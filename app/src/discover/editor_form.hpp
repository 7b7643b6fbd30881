#pragma once
// The listing editor's form as the directory takes it: the typed address,
// dates, times and intervals read and checked, and the address check's
// status line. Pure; the service and the tests call it.

#include "app/src/discover/command.hpp"
#include "discover/src/records.hpp"
#include "ui/bridge/enums/discover_enums.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// A typed "host[:game port]", split at its last ":" once trimmed. Without a
// ":" the game port is 2302; with one, `port_read` says whether what
// follows is a port from 1 to 65535 (2302 stands in when it isn't).
struct TypedAddress {
    std::string host;
    std::uint16_t port = 2302;
    bool had_port = false;
    bool port_read = false;
};
TypedAddress split_typed_address(std::string_view text);

// "90 min", or "4 h" for whole hours.
std::string reboot_interval_text(std::int64_t minutes);

// What the form is read against.
struct FormContext {
    bool is_new = true;
    std::int32_t utc_offset_minutes = 0;
    // The editor's languages, and the ids of its groups in their order.
    std::vector<std::string> languages{"English"};
    std::vector<std::int64_t> group_ids;
    // The server name the address check found.
    std::string live_name;
};

// The most each text holds, in Unicode scalar values (the editor's boxes
// hold the same).
inline constexpr std::size_t listing_name_cap = 100;
inline constexpr std::size_t listing_map_cap = 64;
inline constexpr std::size_t listing_link_cap = 512;
inline constexpr std::size_t listing_about_cap = 4000;
inline constexpr std::size_t listing_group_cap = 200;

struct FormCheck {
    // None when the draft can be sent; else what the editor shows.
    ui::DiscoverSubmit refusal = ui::DiscoverSubmit::None;
    // A BadText refusal's words.
    std::string words;
    discover::DiscoverListingDraft draft;
    std::optional<std::string> new_group;
};

// The form as a draft, or why it can't be sent: a wipe day that isn't a
// date, a reboot time or interval that isn't understood, (for a new
// listing) an address without a host or with a game port that isn't one,
// a text past its cap, or a website that isn't http or https. Control
// characters are dropped from every text.
FormCheck check_listing_form(const ListingForm& form, const FormContext& context);

// The address check's status line.
std::string lookup_status_text(bool found, const std::string& name, std::uint16_t port,
                               const std::string& tried);

} // namespace tarnik::app
