#pragma once
// WindowTheme: the window's theme, read by nearly every component. `light`
// chooses the first colour of every colour pair; `accent_choice` picks one
// of four accent families for the accent colours.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

struct AccentColours {
    QColor accent_fill; // primary buttons, a focused field's border
    QColor accent;      // links, the WIPE tag, highlighted menu rows
    QColor on_accent;   // the label on a primary button
    QColor highlight;   // a highlighted menu row, selected text
};

// Choices 1 teal, 2 purple, 3 pink, any other blue.
AccentColours accent_colours(int accent_choice, bool light);

class WindowTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool light READ light WRITE set_light NOTIFY light_changed)
    Q_PROPERTY(double accent_choice READ accent_choice WRITE set_accent_choice NOTIFY
                   accent_choice_changed)
    Q_PROPERTY(QColor accent_fill READ accent_fill NOTIFY accent_changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY accent_changed)
    Q_PROPERTY(QColor on_accent READ on_accent NOTIFY accent_changed)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY accent_changed)

public:
    explicit WindowTheme(QObject* parent = nullptr) : QObject(parent) {}

    bool light() const { return light_; }
    void set_light(bool light);
    double accent_choice() const { return accent_choice_; }
    void set_accent_choice(double choice);

    QColor accent_fill() const { return colours().accent_fill; }
    QColor accent() const { return colours().accent; }
    QColor on_accent() const { return colours().on_accent; }
    QColor highlight() const { return colours().highlight; }

signals:
    void light_changed();
    void accent_choice_changed();
    void accent_changed();

private:
    AccentColours colours() const;

    bool light_ = false;
    double accent_choice_ = 0;
};

} // namespace tarnik::ui
