#pragma once
// TextOffsets: where a byte offset into a text's UTF-8 falls in the text as
// QML holds it (UTF-16), for the text inputs' select_range.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The position of byte `offset`: 0 or less the start, inside a character
// the next character's start, at or past the end the end.
int text_index_at_byte(const QString& text, long long offset);

class TextOffsets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE int index_at_byte(const QString& text, int offset) const {
        return text_index_at_byte(text, offset);
    }
};

} // namespace tarnik::ui
