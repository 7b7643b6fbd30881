#pragma once
// Reading and driving the table's components in a test window.

#include "qml_support.hpp"

#include "ui/bridge/view_records.hpp"

#include <QColor>
#include <QPoint>
#include <QQuickItem>
#include <QString>

// What a test reads when a part does not exist.
inline const QString absent = QStringLiteral("<absent>");

// A Loader or a BoundLoader, whose part is the item it made.
bool is_loader(const QObject* object);
// The descendant of `root` named `name` ("a/b": b inside a); for a Loader,
// the item it made, or null while it is inactive.
QObject* part(QObject* root, const char* name);
// The `text` of that part, or `absent`.
QString text_of(QObject* root, const char* name);
// That part while it is shown: null when it doesn't exist or is hidden (a
// part a row or card only sometimes shows is made once and hidden; a line
// of a row's texts is hidden while its `shown` is false).
QObject* shown_part(QObject* root, const char* name);
// The `text` of that part while it is shown, or `absent`.
QString shown_text(QObject* root, const char* name);
// The colour of that part: its `color`, else its `colour`.
QColor colour_of(QObject* root, const char* name);

// Sets a writable property of a global: the layout flags, the theme, ...
void set_global(TestWindow& window, const char* global, const char* property,
                const QVariant& value);
// Posts the interface clock and the refresh interval, as the program does.
void set_clock(TestWindow& window, int seconds, int refresh_interval = 30);
// Posts `rows` as the saved-server list (ListBridge.server_rows), loaded.
void publish_rows(TestWindow& window, const std::vector<tarnik::ui::ServerRowView>& rows);
// The fixture maps (table_fixtures.hpp) as view records.
std::vector<tarnik::ui::ServerRowView> records_of(const QVariantList& maps);

// Publishes the window width's column flags and the list width the way the
// window does.
void set_layout(TestWindow& window, int window_width, double list_width);

// The delegate of row `index` of a ListView, or null.
QQuickItem* row_item(QObject* list, int index);
// A point of `item` in window coordinates.
QPoint window_point(QQuickItem* item, double x, double y);
void settle_events();
