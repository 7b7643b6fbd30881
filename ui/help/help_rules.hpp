#pragma once
// The Help page's decisions: how many topic cards stand side by side, the
// width of its column and what a key on the page does. HelpScreen.qml and
// its parts bind to the answers; tests call the functions without a window.

#include "ui/bridge/enums/help_enums.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// Topic cards are 220 px with 8 px between them, inside 20 px margins: at
// least one column, however narrow the page.
int help_topic_columns(double page_width);
// The home's and the matches' column: min(W − 40, 960), never below 0.
double help_column_width(double page_width);
// A key on the page outside the search field: Ctrl+F (with or without
// Shift) to the field; Esc back to the home, except on the home itself,
// where it goes on to the window.
HelpKey help_key_action(int key, int modifiers, HelpMode mode);

class HelpRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit HelpRules(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE int topic_columns(double page_width) const {
        return help_topic_columns(page_width);
    }
    Q_INVOKABLE double column_width(double page_width) const {
        return help_column_width(page_width);
    }
    Q_INVOKABLE tarnik::ui::help_key_enum::HelpKey
    key_action(int key, int modifiers, tarnik::ui::help_mode_enum::HelpMode mode) const {
        return help_key_action(key, modifiers, mode);
    }
};

} // namespace tarnik::ui
