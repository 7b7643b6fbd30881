#pragma once
// A listing's About shown in bounded pieces. Laid out whole, a long About
// (the directory sends up to 64 KiB) holds the window's thread for most of
// a second; split where the Markdown allows, each piece is its own small
// document, the details show with the first pieces and the rest fill in a
// few a frame.
//
// The About is cut only between blocks that don't depend on each other: at
// a blank line before a plain paragraph, never inside a fence or a list
// (two pieces of one numbered list would both count from 1), so the pieces
// stacked read as the whole. A piece past the hard limit is cut at its next
// line, and a line past it at a space: only an About no owner's editor
// writes comes to that. Link definitions ("[1]: https://...") go with every
// piece, as a link anywhere may use one.

#include "ui/bridge/record_model.hpp"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

struct AboutPieceLimits {
    // A piece ends at the first place it may after this many characters
    // (a piece's layout and drawing, a few milliseconds per kilobyte, is
    // what a frame that fills in the About costs)...
    int piece = 512;
    // ...and at the next line, or space, after this many.
    int most = 4096;
};

// The About's pieces, in order; one piece for a short About, none for an
// empty one.
QStringList discover_about_pieces(const QString& markdown, AboutPieceLimits limits = {});

// The pieces shown so far, as rows of one role, `markdown`.
class DiscoverAboutPieceModel final : public RecordModel {
    Q_OBJECT

public:
    enum Role { MarkdownRole = Qt::UserRole };

    using RecordModel::RecordModel;

    // All pieces, none shown.
    void reset_to(QStringList pieces);
    // Shows the next pieces, up to `most` characters, and at least one
    // unless `some` is false.
    void show_next(qsizetype most, bool some);
    bool all_shown() const { return shown_ == pieces_.size(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList pieces_;
    qsizetype shown_ = 0;
};

// The About in `source` for one view of it, in pieces (`pieces`, one
// document each): a short About whole as soon as it is set, a long one as
// the view asks for more (`show_more`, once a frame) until `complete`, so
// that the frame that shows a listing's details isn't held by its About.
class DiscoverAbout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE set_source NOTIFY source_changed)
    Q_PROPERTY(bool complete READ complete NOTIFY complete_changed)
    Q_PROPERTY(tarnik::ui::RecordModel* pieces READ pieces CONSTANT)

public:
    // An About of up to this many characters shows whole as soon as it is
    // set...
    static constexpr int at_once_characters = 1024;
    // ...and a longer one this many characters at a time (at least one
    // piece): mostly one piece a frame.
    static constexpr int frame_characters = 1024;

    explicit DiscoverAbout(QObject* parent = nullptr);

    QString source() const { return source_; }
    void set_source(const QString& markdown);
    bool complete() const { return pieces_->all_shown(); }
    RecordModel* pieces() const { return pieces_; }
    DiscoverAboutPieceModel& piece_model() const { return *pieces_; }

    // Shows the next pieces, up to a frame's characters.
    Q_INVOKABLE void show_more();

signals:
    void source_changed();
    void complete_changed();

private:
    QString source_;
    DiscoverAboutPieceModel* pieces_;
};

} // namespace tarnik::ui
