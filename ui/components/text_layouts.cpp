#include "ui/components/text_layouts.hpp"

#include <QFontMetricsF>
#include <QObject>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

namespace tarnik::ui {

namespace {

// Where `line` (of `text`, from `start` to `end`) may be cut: the end, or
// the first character boundary after its characters' advances pass `limit`.
qsizetype cut_of(const QString& text, qsizetype start, qsizetype end, const QFontMetricsF& metrics,
                 double limit) {
    double width = 0;
    for (qsizetype i = start; i < end;) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < end && text.at(i + 1).isLowSurrogate();
        width += pair ? metrics.horizontalAdvance(text.mid(i, 2))
                      : metrics.horizontalAdvance(text.at(i));
        i += pair ? 2 : 1;
        if (width > limit && i < end) {
            // Never inside a character: a mark, a joined emoji or a pair
            // stays with what it belongs to.
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.constData() + start,
                                          end - start);
            graphemes.setPosition(i - start);
            if (!graphemes.isAtBoundary() && graphemes.toNextBoundary() < 0)
                return end;
            return start + graphemes.position();
        }
    }
    return end;
}

// Marks a document whose paragraphs keep their shaped glyphs, and holds
// the connection that keeps them for what is typed later: a child of the
// document, it goes with it.
class ShapedGlyphsKept final : public QObject {
public:
    using QObject::QObject;
};

} // namespace

QString text_within(const QString& text, const QFont& font, double room) {
    if (!(room > 0))
        return text;
    const QFontMetricsF metrics(font);
    const double em = metrics.horizontalAdvance(QLatin1Char('M'));
    const double limit = room * 1.5 + 2 * em;
    // Nothing to measure in a text too short to pass the limit even if each
    // of its UTF-16 units were two ems wide.
    if (static_cast<double>(text.size()) * 2 * em <= limit)
        return text;
    QString out;
    qsizetype start = 0;
    bool cut = false;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const qsizetype kept = cut_of(text, start, end, metrics, limit);
        cut = cut || kept != end;
        out += QStringView(text).sliced(start, kept - start);
        if (end < text.size())
            out += QLatin1Char('\n');
        start = end + 1;
    }
    return cut ? out : text;
}

void keep_shaped_glyphs(QTextDocument* document) {
    if (!document ||
        document->findChild<ShapedGlyphsKept*>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* kept = new ShapedGlyphsKept(document);
    // A document tells of its edits only once it has a layout (a text
    // edit's always has).
    (void)document->documentLayout();
    const auto keep = [document](int from, int, int added) {
        for (QTextBlock b = document->findBlock(from); b.isValid() && b.position() <= from + added;
             b = b.next())
            b.layout()->setCacheEnabled(true);
    };
    keep(0, 0, document->characterCount());
    QObject::connect(document, &QTextDocument::contentsChange, kept, keep);
}

void TextLayouts::keep_shaped(QQuickTextDocument* document) const {
    if (document)
        keep_shaped_glyphs(document->textDocument());
}

} // namespace tarnik::ui
