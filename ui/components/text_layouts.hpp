#pragma once
// TextLayouts: what spares a text item laying out what it never shows.
//
// within(): a text each of whose lines is cut where it is already well past
// the room a one-line item elides it to. An item that elides a line of 500
// characters to the 120 it shows still shapes all 500 first (and again for
// its natural width), at every change; cut at half as much again as the
// room past the room's end, the line is still wider than the room, so the
// item elides it just as it would the whole line, at a fraction of the cost.
// A line within that stays whole.
//
// keep_shaped(): a text edit's document keeps each paragraph's shaped
// glyphs after laying it out. Without that, every keystroke shaped the
// paragraph three times: to lay it out, to place the cursor and to draw it.

#include <QFont>
#include <QObject>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace tarnik::ui {

// `text` with each line (between "\n"s) cut at a character boundary once
// the advances of its characters, unshaped, pass `room` pixels in `font` by
// half the room and two of the font's em widths; a line short of that, and
// any text when `room` isn't positive, is left whole.
QString text_within(const QString& text, const QFont& font, double room);

// Every paragraph of `document`, and each one made later, keeps its
// shaped glyphs once laid out.
void keep_shaped_glyphs(QTextDocument* document);

class TextLayouts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString within(const QString& text, const QFont& font, double room) const {
        return text_within(text, font, room);
    }
    Q_INVOKABLE void keep_shaped(QQuickTextDocument* document) const;
};

} // namespace tarnik::ui
