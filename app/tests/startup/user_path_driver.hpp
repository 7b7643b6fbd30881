#pragma once
// The program's side of the user-path tests: what a driver that works the
// window as its user would sees of it (the running window's globals) and
// the steps of a path. A file of paths registers its table with
// `UserPathTable`; the driver asks every table for the path named in the
// environment.

#include "app/tests/desktop/standin_chooser.hpp"
#include "app/tests/startup/user_paths.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/tests/in_view.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tarnik::app::test {

// What the test tells the program it starts: the path, where the driver
// reports, and the path's argument.
constexpr const char* scenario_variable = "TARNIK_TEST_USER_PATH";
constexpr const char* report_variable = "TARNIK_TEST_USER_PATH_REPORT";
constexpr const char* argument_variable = "TARNIK_TEST_USER_PATH_ARG";
// The address the test's servers live at (its own loopback address).
constexpr const char* host_variable = "TARNIK_TEST_USER_PATH_HOST";

// The running window's globals, found as QML finds them.
struct Screen {
    QQuickWindow* window = nullptr;

    template <class G>
    G* global() const {
        return window_global<G>(window);
    }
    ui::ListBridge& list() const { return *global<ui::ListBridge>(); }
    ui::ServerPanelsBridge& panels() const { return *global<ui::ServerPanelsBridge>(); }
    ui::ServerPanelsExtraBridge& form() const { return *global<ui::ServerPanelsExtraBridge>(); }

    // The shown rows' values of one field, in the table's order.
    QStringList column(const char* field) const {
        ui::RecordModel* rows = list().server_rows_model();
        const int role = rows->roleNames().key(field, -1);
        QStringList out;
        for (int i = 0; i < rows->rowCount(); ++i)
            out << rows->data(rows->index(i), role).toString();
        return out;
    }
    int row_named(const QString& name) const { return column("name").indexOf(name); }
    ui::ModsBridge& mods() const { return *global<ui::ModsBridge>(); }
    ui::OfflineBridge& offline() const { return *global<ui::OfflineBridge>(); }
    ui::BackupBridge& backup() const { return *global<ui::BackupBridge>(); }
    ui::DiscoverBridge& discover() const { return *global<ui::DiscoverBridge>(); }
    ui::StatusBarBridge& bar() const { return *global<ui::StatusBarBridge>(); }

    // The Mods screen's row of a Workshop id, or -1.
    int mod_row(const QString& workshop_id) const {
        ui::RecordModel* rows = mods().mod_rows_model();
        const int role = rows->roleNames().key("workshop_id", -1);
        for (int i = 0; i < rows->rowCount(); ++i)
            if (rows->data(rows->index(i), role).toString() == workshop_id)
                return i;
        return -1;
    }
    // A value the rail shows, read from the rail itself.
    QString rail(const char* property) const {
        auto* item = window ? window->findChild<QQuickItem*>("rail") : nullptr;
        const QVariant v = item ? item->property(property) : QVariant();
        return v.isValid() ? v.toString() : QStringLiteral("<no %1>").arg(property);
    }

    std::string describe() const {
        if (!window)
            return "no window";
        const auto& l = list();
        std::string profile_mods;
        for (const auto& m : offline().profile_mods().records())
            profile_mods += (profile_mods.empty() ? "" : ", ") + m.name;
        return fmt::format(
            "loading={} saved={} rows=[{}] selected={} panel={} form_name={} mods={} bar={} "
            "mods_notice={} rail=[{} / {}] offline=[{}: {}]",
            l.loading(), l.saved_count(),
            column("address").join(QStringLiteral(", ")).toStdString(),
            l.has_selected_row() ? l.selected_row().name.toStdString() : "-",
            static_cast<int>(panels().open_panel()), form().name().toStdString(),
            mods().mod_rows_model()->rowCount(),
            static_cast<int>(ui::fix_bar_state_of(bar().fix_task())),
            static_cast<int>(mods().result_kind()), rail("caption").toStdString(),
            rail("status_line").toStdString(), offline().profile_name().toStdString(),
            profile_mods);
    }
};

// One step of a path: it waits until `ready` holds on the window, then does
// `act`.
struct Step {
    std::string what;
    std::function<bool(const Screen&)> ready;
    std::function<void(const Screen&)> act = [](const Screen&) {};
};

inline std::string argument() {
    const char* a = std::getenv(argument_variable);
    return a ? a : "";
}

// "host:port" of a server of the test's, as the list shows its address.
inline QString server_address(int game_port) {
    const char* host = std::getenv(host_variable);
    return QString::fromStdString(fmt::format("{}:{}", host ? host : "", game_port));
}

inline Step loaded() {
    return {"the start-up has read the store", [](const Screen& s) { return !s.list().loading(); }};
}

// The texts shown under `item`, visible ones only.
inline void shown_texts(QQuickItem* item, std::set<std::string>& out) {
    if (!item || !item->isVisible())
        return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.isEmpty())
            out.insert(text.toStdString());
    }
    // A row of texts drawn by one item (RowTexts) holds its lines as objects
    // of their own, each saying whether it is shown.
    if (item->inherits("tarnik::ui::RowTexts")) {
        for (QObject* line : item->findChildren<QObject*>()) {
            const QString text = line->property("text").toString();
            if (line->property("shown").toBool() && !text.isEmpty())
                out.insert(text.toStdString());
        }
    }
    for (QQuickItem* child : item->childItems())
        shown_texts(child, out);
}

// The desktop's file chooser, answering every dialog with the file the
// path's argument names; made on the interface thread once the program
// runs, gone with the driver's report or as the program quits on its own
// (a move's restart): it leaves the bus while the bus is still there.
inline std::unique_ptr<StandInChooser> g_chooser;

inline Step chooser_answers_the_argument() {
    return {"the file chooser is there", [](const Screen&) { return true; },
            [](const Screen&) {
                g_chooser = std::make_unique<StandInChooser>();
                g_chooser->uri = file_uri(argument());
                QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                 [] { g_chooser.reset(); });
            }};
}
// Qt's own file dialog, shown where the desktop has no file-chooser portal;
// null while none is shown.
inline QFileDialog* shown_qt_file_dialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w);
            d && d->isVisible() && d->objectName() == QLatin1String("tarnik_file_dialog"))
            return d;
    return nullptr;
}

// Answers the shown Qt file dialog as its user would: in the folder of
// `path`, its name typed and the dialog's Open, Save or Choose button
// pressed; an empty `path` cancels the dialog.
inline void answer_qt_file_dialog(const std::string& path) {
    QFileDialog* d = shown_qt_file_dialog();
    if (!d)
        return;
    if (path.empty()) {
        d->reject();
        return;
    }
    const QFileInfo info(QString::fromStdString(path));
    d->setDirectory(info.absolutePath());
    if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(info.fileName());
    auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* button =
        box ? box->button(d->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                     : QDialogButtonBox::Open)
            : nullptr;
    if (button)
        button->click();
}

// The item a user sees, found by the names of its enclosing items (a layer,
// a panel) down to its own, shown and enabled; null while it isn't.
inline QQuickItem* shown_item(const Screen& s, const std::vector<const char*>& names) {
    QQuickItem* item = s.window ? s.window->contentItem() : nullptr;
    for (const char* name : names)
        item = item_named(item, QString::fromLatin1(name));
    return item && item->isVisible() && item->isEnabled() ? item : nullptr;
}

// The text of the item `names` finds, or "" while it isn't shown.
inline QString shown_text(const Screen& s, const std::vector<const char*>& names) {
    QQuickItem* item = shown_item(s, names);
    return item ? item->property("text").toString() : QString();
}

// Why the last click of a step wasn't made ("" while every click was): the
// driver fails the path with it.
inline std::string& missed_click() {
    static std::string why;
    return why;
}

// A left click in the middle of `item`, as the mouse gives it to the window,
// once the window is laid out and every view around the item scrolled to it,
// as a user scrolls to what they mean to click; no click, and
// `missed_click` says why, where it would still miss the item. `click`
// finds the item by `names` first, false when it isn't shown.
inline void click_item(const Screen& s, QQuickItem* item) {
    if (std::string why = ui::test::bring_into_view(item); !why.empty()) {
        missed_click() = std::move(why);
        return;
    }
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = s.window->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(s.window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(s.window, &release);
}

inline bool click(const Screen& s, const std::vector<const char*>& names) {
    QQuickItem* item = shown_item(s, names);
    if (!item)
        return false;
    click_item(s, item);
    return true;
}

// A step that waits until the item `names` finds is shown and clicks it.
inline Step clicking(std::string what, std::vector<const char*> names) {
    return {std::move(what), [names](const Screen& s) { return shown_item(s, names) != nullptr; },
            [names](const Screen& s) { click(s, names); }};
}

// A key pressed and let go, as the keyboard gives it to the window.
inline void press_key(const Screen& s, Qt::Key key, const QString& text = {}) {
    // Keys go to the focused item of the window that is active, as the
    // desktop makes the window a user types in.
    if (!s.window->isActive())
        s.window->requestActivate();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(s.window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(s.window, &up);
}

// Writes the driver's report without ending the program: a path whose end
// the program makes itself (a restart).
void report_and_stay(const std::string& text);

// A file's paths: the steps of the path named, none for a path it doesn't
// know. Made at the file's scope, it joins the tables the driver asks.
using UserPathSteps = std::vector<Step> (*)(const std::string& scenario);
std::vector<UserPathSteps>& user_path_tables();
struct UserPathTable {
    explicit UserPathTable(UserPathSteps steps) { user_path_tables().push_back(steps); }
};

} // namespace tarnik::app::test
