#include "app/src/view/text_util.hpp"

#include <QChar>
#include <QString>

#include <algorithm>

namespace tarnik::app {

namespace {

constexpr char32_t capital_sigma = 0x03A3;

bool is_cased(char32_t c) {
    return QChar::isLower(c) || QChar::isUpper(c) || QChar::isTitleCase(c);
}

// Marks, formats, modifiers and the few punctuation marks that sit inside a
// word without ending it.
bool is_case_ignorable(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        return c == U'\'' || c == U'.' || c == U':' || c == 0x00B7 || c == 0x2019;
    }
}

// Whether the capital sigma at `at` ends a word: a cased letter before it
// and none after it, case-ignorable characters skipped on both sides.
bool ends_word(const std::u32string& text, std::size_t at) {
    bool before = false;
    for (std::size_t i = at; i-- > 0;) {
        if (is_case_ignorable(text[i]))
            continue;
        before = is_cased(text[i]);
        break;
    }
    if (!before)
        return false;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (is_case_ignorable(text[i]))
            continue;
        return !is_cased(text[i]);
    }
    return true;
}

std::string lower(std::u32string_view text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()))
        .toLower()
        .toStdString();
}

} // namespace

std::string to_lower_unicode(std::string_view text) {
    // Most names, maps and addresses are ASCII, whose lower case is that of
    // A to Z alone: without the round trip through UTF-16, lower-casing the
    // texts of 5,000 rows costs a tenth of what it did.
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    auto lossy = utf8_lossy(text);
    // Qt lower-cases every capital sigma to σ; at the end of a word it is ς.
    if (lossy.find("\xCE\xA3") == std::string::npos)
        return QString::fromUtf8(lossy.data(), static_cast<qsizetype>(lossy.size()))
            .toLower()
            .toStdString();
    const std::u32string points = utf8_code_points(lossy);
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i] != capital_sigma || !ends_word(points, i))
            continue;
        out += lower(std::u32string_view(points).substr(from, i - from));
        out += "\xCF\x82"; // ς
        from = i + 1;
    }
    out += lower(std::u32string_view(points).substr(from));
    return out;
}

std::vector<std::string> search_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    std::size_t i = 0;
    const auto flush = [&](std::size_t end) {
        if (end > start)
            words.push_back(to_lower_unicode(text.substr(start, end - start)));
    };
    while (i < text.size()) {
        const auto c = utf8_char_at(text, i);
        if (is_unicode_space(c.code_point)) {
            flush(i);
            start = i + c.length;
        }
        i += c.length;
    }
    flush(text.size());
    return words;
}

} // namespace tarnik::app
