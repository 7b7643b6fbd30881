#include "ui/discover/discover_about_pieces.hpp"

#include <QList>
#include <QStringView>

#include <limits>
#include <utility>

namespace tarnik::ui {

namespace {

bool about_blank(QStringView line) {
    for (const QChar c : line)
        if (!c.isSpace())
            return false;
    return true;
}

// The line without up to three leading spaces (more make it indented).
QStringView about_unindented(QStringView line) {
    qsizetype n = 0;
    while (n < 3 && n < line.size() && line[n] == u' ')
        ++n;
    return line.mid(n);
}

// A fence's mark: its character and how many of it.
struct AboutFence {
    QChar mark;
    qsizetype count = 0;
    QString opening; // the line that opened it
};

qsizetype about_run(QStringView s, QChar c) {
    qsizetype n = 0;
    while (n < s.size() && s[n] == c)
        ++n;
    return n;
}

// The fence a line opens, or none.
AboutFence about_fence_opened(QStringView line) {
    const QStringView s = about_unindented(line);
    for (const QChar c : {QChar(u'`'), QChar(u'~')}) {
        const qsizetype n = about_run(s, c);
        if (n >= 3)
            return {c, n, line.toString()};
    }
    return {};
}

bool about_fence_closes(QStringView line, const AboutFence& fence) {
    const QStringView s = about_unindented(line);
    const qsizetype n = about_run(s, fence.mark);
    return n >= fence.count && about_blank(s.mid(n));
}

bool about_list_item(QStringView s) {
    if (s.isEmpty())
        return false;
    const auto marker_ends = [&](qsizetype at) {
        return at == s.size() || s[at] == u' ' || s[at] == u'\t' || s[at] == u'\n' ||
               s[at] == u'\r';
    };
    if (s[0] == u'-' || s[0] == u'*' || s[0] == u'+')
        return marker_ends(1);
    qsizetype digits = 0;
    while (digits < s.size() && digits < 10 && s[digits].isDigit())
        ++digits;
    return digits > 0 && digits < 10 && digits < s.size() &&
           (s[digits] == u'.' || s[digits] == u')') && marker_ends(digits + 1);
}

// A line of three or more of one of "-", "*" and "_", spaces between.
bool about_rule(QStringView s) {
    QChar mark;
    int count = 0;
    for (const QChar c : s) {
        if (c.isSpace())
            continue;
        if (c != u'-' && c != u'*' && c != u'_')
            return false;
        if (count > 0 && c != mark)
            return false;
        mark = c;
        ++count;
    }
    return count >= 3;
}

// "[label]: target", a link definition.
bool about_definition(QStringView line) {
    const QStringView s = about_unindented(line);
    if (s.isEmpty() || s[0] != u'[')
        return false;
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (s[i] == u'\\') {
            ++i;
            continue;
        }
        if (s[i] == u'[' || s[i] == u'\n')
            return false;
        if (s[i] == u']')
            return i > 1 && i + 1 < s.size() && s[i + 1] == u':';
    }
    return false;
}

// A line that starts a paragraph whatever came before it: nothing that a
// blank line may still belong to (a list's next item, an indented part),
// and no block of another kind, whose spacing may differ.
bool about_starts_paragraph(QStringView line) {
    if (line.isEmpty() || line[0].isSpace())
        return false;
    const QChar c = line[0];
    if (c == u'#' || c == u'>' || c == u'|' || c == u'<' || c == u'`' || c == u'~')
        return false;
    return !about_list_item(line) && !about_rule(line) && !about_definition(line);
}

// The line cut at the last white space before `most` characters (or at
// `most`, not inside a surrogate pair), the first part first.
QList<QStringView> about_cut_line(QStringView line, qsizetype most) {
    QList<QStringView> parts;
    while (line.size() > most) {
        qsizetype at = most;
        while (at > most / 2 && !line[at - 1].isSpace())
            --at;
        if (at <= most / 2)
            at = line[most - 1].isHighSurrogate() ? most - 1 : most;
        parts.push_back(line.first(at));
        line = line.mid(at);
    }
    parts.push_back(line);
    return parts;
}

QStringView about_trim_start(QStringView s) {
    qsizetype n = 0;
    while (n < s.size() && (s[n] == u' ' || s[n] == u'\t'))
        ++n;
    return s.mid(n);
}

} // namespace

QStringList discover_about_pieces(const QString& markdown, AboutPieceLimits limits) {
    QStringList pieces;
    QString piece;
    QString definitions;
    AboutFence fence;
    bool previous_blank = true;
    bool previous_definition = false;
    const auto close = [&] {
        if (fence.count > 0) {
            // The fence closes in this piece and opens again in the next.
            if (!piece.endsWith(u'\n'))
                piece += u'\n';
            piece += QString(fence.count, fence.mark) + u'\n';
        }
        if (!about_blank(piece))
            pieces.push_back(piece);
        piece.clear();
        if (fence.count > 0)
            piece = fence.opening;
    };
    const QStringView text(markdown);
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = text.indexOf(u'\n', from);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        QStringView line = text.sliced(from, next - from);
        from = next;

        const bool in_fence = fence.count > 0;
        if (!in_fence && (previous_blank || previous_definition) && about_definition(line)) {
            definitions += line;
            if (!line.endsWith(u'\n'))
                definitions += u'\n';
            previous_definition = true;
        } else {
            previous_definition = false;
        }
        const bool soft = !in_fence && previous_blank && piece.size() >= limits.piece &&
                          about_starts_paragraph(line);
        const bool hard = piece.size() >= limits.most;
        if (soft || hard)
            close();
        if (hard && !soft && !in_fence) {
            // A piece cut inside a paragraph or a list: its first line
            // must not read as indented code.
            line = about_trim_start(line);
        }
        if (line.size() > limits.most) {
            const QList<QStringView> parts = about_cut_line(line, limits.most);
            for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
                piece += parts[i];
                close();
            }
            piece += parts.back();
        } else {
            piece += line;
        }
        if (!in_fence) {
            fence = about_fence_opened(line);
        } else if (about_fence_closes(line, fence)) {
            fence = {};
        }
        previous_blank = about_blank(line);
    }
    fence = {};
    if (!about_blank(piece))
        pieces.push_back(piece);
    // A link in any piece may name a definition in another.
    if (pieces.size() > 1 && !definitions.isEmpty() && definitions.size() <= limits.most)
        for (QString& p : pieces)
            p += QStringLiteral("\n\n") + definitions;
    return pieces;
}

void DiscoverAboutPieceModel::reset_to(QStringList pieces) {
    const int before = count();
    beginResetModel();
    pieces_ = std::move(pieces);
    shown_ = 0;
    endResetModel();
    if (count() != before)
        emit count_changed();
}

void DiscoverAboutPieceModel::show_next(qsizetype most, bool some) {
    const qsizetype first = shown_;
    qsizetype last = first;
    qsizetype characters = 0;
    while (last < pieces_.size() &&
           ((some && last == first) || characters + pieces_[last].size() <= most))
        characters += pieces_[last++].size();
    if (last == first)
        return;
    beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(last - 1));
    shown_ = last;
    endInsertRows();
    emit count_changed();
}

int DiscoverAboutPieceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_);
}

QVariant DiscoverAboutPieceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_ || role != MarkdownRole)
        return {};
    return pieces_[index.row()];
}

QHash<int, QByteArray> DiscoverAboutPieceModel::roleNames() const {
    return {{MarkdownRole, QByteArrayLiteral("markdown")}};
}

DiscoverAbout::DiscoverAbout(QObject* parent)
    : QObject(parent), pieces_(new DiscoverAboutPieceModel(this)) {}

void DiscoverAbout::set_source(const QString& markdown) {
    if (markdown == source_)
        return;
    const bool was_complete = complete();
    source_ = markdown;
    pieces_->reset_to(discover_about_pieces(markdown));
    emit source_changed();
    // A short About whole at once; of a long one, nothing until the frame
    // after the details, however small its first pieces.
    if (markdown.size() <= at_once_characters)
        pieces_->show_next(std::numeric_limits<qsizetype>::max(), false);
    if (complete() != was_complete)
        emit complete_changed();
}

void DiscoverAbout::show_more() {
    if (complete())
        return;
    pieces_->show_next(frame_characters, true);
    if (complete())
        emit complete_changed();
}

} // namespace tarnik::ui
