/*
 * Finds the country code of an IPv4 address by binary search over a packed table of range starts,
 * and turns a code into its position in the flag table. Positions, code list and decoded pictures
 * all follow the order of embedded::flag_pictures(), so an index from one fits the others. Both
 * searches need their tables sorted.
 */
#include "app/src/view/country.hpp"

#include "app/src/view/embedded_data.hpp"
#include "rt/src/text.hpp"

#include <boost/asio/ip/address_v4.hpp>

#include <algorithm>
#include <cstdint>

namespace tarnik::app {

namespace {

// The caller keeps i below the entry count. The cast through unsigned char keeps a byte of 0x80 or
// more from being sign-extended over the higher bytes.
std::uint32_t start_of(std::string_view table, std::size_t i) {
    auto b = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(table[i * 6 + k]));
    };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

} // namespace

std::optional<std::string> country_code_in(std::string_view table, std::string_view address) {
    auto text = trim_unicode_space(address);
    boost::system::error_code ec;
    auto ip = boost::asio::ip::make_address_v4(std::string(text), ec);
    if (ec)
        return std::nullopt;
    std::uint32_t a = ip.to_uint();
    // The first entry whose start is above the address; the one before it holds it.
    std::size_t lo = 0, hi = table.size() / 6;
    while (lo < hi) {
        auto mid = lo + (hi - lo) / 2;
        if (start_of(table, mid) > a)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == 0)
        return std::nullopt;
    std::string code(table.substr((lo - 1) * 6 + 4, 2));
    if (code == "--")
        return std::nullopt;
    return code;
}

std::optional<std::string> country_code_for_address(std::string_view address) {
    return country_code_in(embedded::ip_ranges(), address);
}

std::int32_t country_name_for_code(std::string_view text) {
    std::string code(trim_unicode_space(text));
    if (code.empty())
        return -1;
    for (char& c : code)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const auto table = embedded::flag_pictures();
    const auto it = std::lower_bound(table.begin(), table.end(), code,
                                     [](const embedded::FlagPicture& f, std::string_view c) {
                                         return std::string_view(f.code) < c;
                                     });
    // lower_bound gives the first code not below the wanted one, which may be a different code, so
    // equality is checked too.
    if (it == table.end() || std::string_view(it->code) != code)
        return -1;
    return static_cast<std::int32_t>(it - table.begin());
}

std::optional<QImage> decode_flag_image(std::string_view png) {
    // The header says what the decoder would give: bit depth 8, colour type 6.
    static constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
    // 33 bytes are the 8-byte signature and the whole IHDR chunk (length, type, 13 bytes of data,
    // checksum), so bytes 24 and 25 can be read below.
    if (png.size() < 33 || png.substr(0, 8) != signature || png.substr(12, 4) != "IHDR")
        return std::nullopt;
    if (static_cast<unsigned char>(png[24]) != 8 || static_cast<unsigned char>(png[25]) != 6)
        return std::nullopt;
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()),
                          "PNG"))
        return std::nullopt;
    return img.convertToFormat(QImage::Format_RGBA8888);
}

std::vector<std::string> flag_codes() {
    std::vector<std::string> out;
    for (const auto& f : embedded::flag_pictures())
        out.emplace_back(f.code);
    return out;
}

std::vector<QImage> decode_flag_images() {
    std::vector<QImage> out;
    for (const auto& f : embedded::flag_pictures())
        out.push_back(decode_flag_image(f.png).value_or(QImage()));
    return out;
}

} // namespace tarnik::app
