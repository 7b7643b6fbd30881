// Build-time generator of the tables carried inside tarnik-client: the
// IPv4-to-country ranges, the 64 by 48 flag pictures and the application
// icon, written as one C++ source of byte arrays.
//
//   tarnik_embed_data --out FILE --icon PNG [--ip-csv CSV] [--flags-dir DIR]
//
// The CSV holds "first,last,CC" rows with addresses as numbers (inclusive
// ranges); gaps become "--" and the reserved IPv4 blocks "ZZ". DIR holds one
// SVG per country ("GB-UKM.svg" serves for GB); each is rasterised to a
// 64 by 48 RGBA PNG.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ISO 3166-1 alpha-2 without BQ, alphabetical.
const char* const flag_codes[] = {
    "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ",
    "BA", "BB", "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO", "BR", "BS", "BT",
    "BV", "BW", "BY", "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN", "CO",
    "CR", "CU", "CV", "CW", "CX", "CY", "CZ", "DE", "DJ", "DK", "DM", "DO", "DZ", "EC", "EE", "EG",
    "EH", "ER", "ES", "ET", "FI", "FJ", "FK", "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GF", "GG",
    "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS", "GT", "GU", "GW", "GY", "HK", "HM", "HN",
    "HR", "HT", "HU", "ID", "IE", "IL", "IM", "IN", "IO", "IQ", "IR", "IS", "IT", "JE", "JM", "JO",
    "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP", "KR", "KW", "KY", "KZ", "LA", "LB", "LC", "LI",
    "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MK", "ML",
    "MM", "MN", "MO", "MP", "MQ", "MR", "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA", "NC",
    "NE", "NF", "NG", "NI", "NL", "NO", "NP", "NR", "NU", "NZ", "OM", "PA", "PE", "PF", "PG", "PH",
    "PK", "PL", "PM", "PN", "PR", "PS", "PT", "PW", "PY", "QA", "RE", "RO", "RS", "RU", "RW", "SA",
    "SB", "SC", "SD", "SE", "SG", "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "SS", "ST",
    "SV", "SX", "SY", "SZ", "TC", "TD", "TF", "TG", "TH", "TJ", "TK", "TL", "TM", "TN", "TO", "TR",
    "TT", "TV", "TW", "TZ", "UA", "UG", "UM", "US", "UY", "UZ", "VA", "VC", "VE", "VG", "VI", "VN",
    "VU", "WF", "WS", "YE", "YT", "ZA", "ZM", "ZW",
};

// Reserved IPv4 blocks, first and last address.
const std::pair<std::uint32_t, std::uint32_t> reserved[] = {
    {0x00000000, 0x00FFFFFF}, // 0.0.0.0/8
    {0x0A000000, 0x0AFFFFFF}, // 10.0.0.0/8
    {0x64400000, 0x647FFFFF}, // 100.64.0.0/10
    {0x7F000000, 0x7FFFFFFF}, // 127.0.0.0/8
    {0xA9FE0000, 0xA9FEFFFF}, // 169.254.0.0/16
    {0xAC100000, 0xAC1FFFFF}, // 172.16.0.0/12
    {0xC0000000, 0xC00000FF}, // 192.0.0.0/24
    {0xC0000200, 0xC00002FF}, // 192.0.2.0/24
    {0xC0A80000, 0xC0A8FFFF}, // 192.168.0.0/16
    {0xC6120000, 0xC613FFFF}, // 198.18.0.0/15
    {0xC6336400, 0xC63364FF}, // 198.51.100.0/24
    {0xCB007100, 0xCB0071FF}, // 203.0.113.0/24
    {0xE0000000, 0xEFFFFFFF}, // 224.0.0.0/4
    {0xF0000000, 0xFFFFFFFF}, // 240.0.0.0/4
};

bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Range starts with codes, covering the whole IPv4 space once.
std::vector<std::pair<std::uint32_t, std::string>> build_ranges(const std::string& csv_path) {
    std::ifstream in(csv_path);
    if (!in)
        throw std::runtime_error("can't read " + csv_path);
    // start -> code; every address belongs to the entry at or before it.
    std::map<std::uint64_t, std::string> starts{{0, "--"}};
    auto code_at = [&](std::uint64_t a) { return std::prev(starts.upper_bound(a))->second; };
    auto assign = [&](std::uint64_t first, std::uint64_t last, const std::string& code) {
        if (last < 0xFFFFFFFFull && !starts.count(last + 1))
            starts[last + 1] = code_at(last + 1);
        starts.erase(starts.lower_bound(first), starts.upper_bound(last));
        starts[first] = code;
    };
    std::string line;
    std::size_t rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string a, b, code;
        if (!std::getline(fields, a, ',') || !std::getline(fields, b, ',') ||
            !std::getline(fields, code))
            continue;
        while (!code.empty() && (code.back() == '\r' || code.back() == ' '))
            code.pop_back();
        auto first = std::stoull(a), last = std::stoull(b);
        if (code.size() != 2 || first > last || last > 0xFFFFFFFFull)
            continue;
        assign(first, last, code);
        ++rows;
    }
    if (rows == 0)
        throw std::runtime_error("no ranges in " + csv_path);
    for (auto [first, last] : reserved)
        assign(first, last, "ZZ");
    std::vector<std::pair<std::uint32_t, std::string>> out;
    for (auto& [start, code] : starts) {
        if (!out.empty() && out.back().second == code)
            continue; // the same country goes on
        out.emplace_back(static_cast<std::uint32_t>(start), code);
    }
    return out;
}

std::string rasterise_flag(const std::string& svg_path) {
    QSvgRenderer svg(QString::fromStdString(svg_path));
    if (!svg.isValid())
        throw std::runtime_error("can't read " + svg_path);
    QImage img(64, 48, QImage::Format_RGBA8888);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, 64, 48));
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "PNG"))
        throw std::runtime_error("can't encode " + svg_path);
    // IHDR: bit depth 8, colour type 6 (RGBA), as the program expects.
    if (bytes.size() < 26 || bytes[24] != 8 || bytes[25] != 6)
        throw std::runtime_error("not an 8-bit RGBA PNG: " + svg_path);
    return bytes.toStdString();
}

// A byte string as a C++ string literal, in lines.
void write_literal(std::ostream& out, const std::string& bytes) {
    std::size_t col = 0;
    out << "\n    \"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out << c;
            col += 1;
        } else {
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            out << esc;
            col += 4;
        }
        if (col >= 96) {
            out << "\"\n    \"";
            col = 0;
        }
    }
    out << "\"";
}

} // namespace

int main(int argc, char** argv) {
    std::string out_path, icon_path, csv_path, flags_dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--out")
            out_path = v;
        else if (k == "--icon")
            icon_path = v;
        else if (k == "--ip-csv")
            csv_path = v;
        else if (k == "--flags-dir")
            flags_dir = v;
    }
    if (out_path.empty() || icon_path.empty()) {
        std::cerr
            << "usage: tarnik_embed_data --out FILE --icon PNG [--ip-csv CSV] [--flags-dir DIR]\n";
        return 2;
    }
    try {
        std::string icon;
        if (!read_file(icon_path, icon))
            throw std::runtime_error("can't read " + icon_path);

        std::string ranges;
        if (!csv_path.empty()) {
            for (auto& [start, code] : build_ranges(csv_path)) {
                ranges.push_back(static_cast<char>(start >> 24));
                ranges.push_back(static_cast<char>(start >> 16));
                ranges.push_back(static_cast<char>(start >> 8));
                ranges.push_back(static_cast<char>(start));
                ranges += code;
            }
        }

        std::vector<std::pair<std::string, std::string>> flags;
        if (!flags_dir.empty()) {
            for (const char* code : flag_codes) {
                std::string file = std::string(code) == "GB" ? "GB-UKM" : code;
                flags.emplace_back(code, rasterise_flag(flags_dir + "/" + file + ".svg"));
            }
        }

        std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
        out << "// Generated by tarnik_embed_data; do not edit.\n"
               "#include \"app/src/view/embedded_data.hpp\"\n\n"
               "namespace tarnik::app::embedded {\n\n"
               "namespace {\n";
        out << "const char icon_png[] =";
        write_literal(out, icon);
        out << ";\n";
        out << "const char ip_range_bytes[] =";
        write_literal(out, ranges);
        out << ";\n";
        for (std::size_t i = 0; i < flags.size(); ++i) {
            out << "const char flag_" << i << "[] =";
            write_literal(out, flags[i].second);
            out << ";\n";
        }
        out << "const FlagPicture flag_entries[] = {\n";
        for (std::size_t i = 0; i < flags.size(); ++i)
            out << "    {\"" << flags[i].first << "\", {flag_" << i << ", "
                << flags[i].second.size() << "}},\n";
        if (flags.empty())
            out << "    {\"\", {}},\n";
        out << "};\n"
               "} // namespace\n\n";
        out << "std::string_view application_icon() { return {icon_png, " << icon.size()
            << "}; }\n";
        out << "std::string_view ip_ranges() { return {ip_range_bytes, " << ranges.size()
            << "}; }\n";
        out << "std::span<const FlagPicture> flag_pictures() { return {flag_entries, "
            << flags.size() << "}; }\n\n";
        out << "} // namespace tarnik::app::embedded\n";
        if (!out)
            throw std::runtime_error("can't write " + out_path);
        std::cout << "embedded " << ranges.size() / 6 << " address ranges and " << flags.size()
                  << " flags\n";
    } catch (const std::exception& e) {
        std::cerr << "tarnik_embed_data: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
