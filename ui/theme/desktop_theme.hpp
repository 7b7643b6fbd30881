#pragma once
// DesktopTheme: the desktop's colour scheme and accent, and the colours made
// from them. They follow the desktop, whatever the window's own light flag.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarnik::ui {

class DesktopPortal;

struct DesktopColours {
    bool dark = false;
    QColor accent_background;
    QColor text_color;
    QColor selection;
    QColor on_selection;
};

// `scheme` is the scheme in force (0 unknown, 1 dark, 2 light); `reported`
// the one the desktop reports, which decides while `scheme` is 0.
DesktopColours desktop_colours(int scheme, int reported, const QColor& desktop_accent);

class DesktopTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Follows the desktop until something writes it.
    Q_PROPERTY(int scheme READ scheme WRITE set_scheme NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor accent_background READ accent_background NOTIFY changed)
    Q_PROPERTY(QColor text_color READ text_color NOTIFY changed)
    Q_PROPERTY(QColor selection READ selection NOTIFY changed)
    Q_PROPERTY(QColor on_selection READ on_selection NOTIFY changed)

public:
    explicit DesktopTheme(QObject* parent = nullptr);
    ~DesktopTheme() override;

    int scheme() const;
    void set_scheme(int scheme);
    bool dark() const { return colours().dark; }
    QColor accent_background() const { return colours().accent_background; }
    QColor text_color() const { return colours().text_color; }
    QColor selection() const { return colours().selection; }
    QColor on_selection() const { return colours().on_selection; }

signals:
    void changed();

private:
    DesktopColours colours() const;

    DesktopPortal* portal_;
    std::optional<int> scheme_override_;
};

} // namespace tarnik::ui
