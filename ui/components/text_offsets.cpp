/*
 * Walks the UTF-16 text, adding up each character's UTF-8 length until the byte offset is reached.
 */
#include "ui/components/text_offsets.hpp"

namespace tarnik::ui {

int text_index_at_byte(const QString& text, long long offset) {
    if (offset <= 0)
        return 0;
    long long bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (bytes >= offset)
            return static_cast<int>(i);
        const char16_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                          QChar::isLowSurrogate(text.at(i + 1).unicode());
        // A lone surrogate counts as 3. In "éa", offset 1 gives index 1, as é adds 2 bytes.
        bytes += pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        i += pair ? 2 : 1;
    }
    return static_cast<int>(text.size());
}

} // namespace tarnik::ui
