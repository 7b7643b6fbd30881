#pragma once
// Demo states of the server details panel, for snapshots: each scene puts one
// selected saved server, its launch record and the Steam and crash values
// into a main window, so that the panel shows that state docked (wide
// window) or in the drawer (narrow window).

#include <QString>
#include <QStringList>

namespace tarnik::ui {

class MainWindow;

// "fresh", "not-responding", "steam-wait", "crashed".
QStringList inspector_scene_names();

// Brings scene `name` up in `window` on the Servers page; with `drawer` the
// narrow window's drawer is opened too. False, changing nothing, for a name
// that is not a scene.
bool show_inspector_scene(MainWindow& window, const QString& name, bool drawer);

} // namespace tarnik::ui
