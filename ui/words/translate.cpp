#include "ui/words/translate.hpp"

#include <QCoreApplication>

#include <climits>

namespace tarnik::ui {

QString fill_placeholders(const QString& text, const QStringList& args, int count) {
    QString out;
    out.reserve(text.size() + 16);
    qsizetype next_arg = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'{' && i + 1 < n) {
            const QChar d = text[i + 1];
            if (d == u'{') {
                out += u'{';
                ++i;
                continue;
            }
            if (d == u'}') {
                if (next_arg < args.size())
                    out += args[next_arg++];
                else
                    out += QStringLiteral("{}");
                ++i;
                continue;
            }
            if (d == u'n' && i + 2 < n && text[i + 2] == u'}') {
                out += num(count);
                i += 2;
                continue;
            }
        } else if (c == u'}' && i + 1 < n && text[i + 1] == u'}') {
            out += u'}';
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

QString tr_text(const char* context, const char* source, const QStringList& args) {
    return fill_placeholders(QCoreApplication::translate(context, source), args, 1);
}

namespace {
// Qt fills "%n" only for counts of 0 or more and picks a form by the count.
// A negative count must take the plural form, as 2 does, so it is looked up
// with a stand-in that every language's plural rule files with 2 (same
// remainders by 10 and 100, above 1) and that cannot occur in a source text;
// the stand-in is then replaced by the real count.
constexpr int negative_stand_in = 2000000002;
} // namespace

QString tr_count(const char* context, const char* singular, const char* plural, int count,
                 const QStringList& args) {
    const int lookup = count < 0 ? negative_stand_in : count;
    const QString lookup_text = QString::number(lookup);
    QString text = QCoreApplication::translate(context, plural, nullptr, lookup);
    QString untranslated = QString::fromUtf8(plural);
    untranslated.replace(QStringLiteral("%n"), lookup_text);
    if (text == untranslated) {
        // No catalogue has the text: the English form by the count.
        text = QString::fromUtf8(count == 1 ? singular : plural);
        text.replace(QStringLiteral("%n"), num(count));
    } else if (count < 0) {
        text.replace(lookup_text, num(count));
    }
    return fill_placeholders(text, args, count);
}

} // namespace tarnik::ui
