/*
 * Declares the presence texts as free functions for C++ callers and as invokable methods of a QML
 * singleton with the same names and parameters. Because the signatures match, a method body must
 * qualify its call with the namespace to reach the free function.
 */
#pragma once
// Presence: the texts of the Discord presence. TrackWords: the update tracks'
// names. Fund: the funding notice.

#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString presence_players_line(const QString& text, int count);
QString presence_browsing();
QString presence_playing_on(const QString& text);
QString presence_game_name();
QString presence_app_name();
QString presence_in_app();

class Presence : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Presence(QQmlEngine* engine) : CatalogueBase(engine) {}
    // QML calls this to make the singleton, since the constructor cannot run without an engine.
    static Presence* create(QQmlEngine* engine, QJSEngine*) { return new Presence(engine); }

    Q_INVOKABLE QString presence_players_line(const QString& text, int count) const;
    Q_INVOKABLE QString presence_browsing() const;
    Q_INVOKABLE QString presence_playing_on(const QString& text) const;
    Q_INVOKABLE QString presence_game_name() const;
    Q_INVOKABLE QString presence_app_name() const;
    Q_INVOKABLE QString presence_in_app() const;
};

} // namespace tarnik::ui
