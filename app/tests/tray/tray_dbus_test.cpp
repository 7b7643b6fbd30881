// The tray icon and the notifications on a private session bus, against a
// stand-in StatusNotifierWatcher and a stand-in notification service.

#include "app/src/tray/dbus/dbus_desktop.hpp"
#include "app/src/tray/dbus/dbus_notifier.hpp"
#include "app/src/tray/dbus/dbus_types.hpp"
#include "app/src/tray/service.hpp"
#include "app/src/updates/state.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/support/dbus_stand_ins.hpp"
#include "app/tests/support/eventually.hpp"
#include "rt/src/runtime.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace tarnik::app::tray {
namespace {

using test::bus_call;
using test::connect_as;
using test::StandInNotifications;
using test::StandInWatcher;

using namespace std::chrono_literals;

// Waits with this thread's events handled (the stand-ins' replies come as
// events).
template <class F>
bool eventually(F f, std::chrono::milliseconds limit = 20s) {
    // This thread's events are handled before each look, since an answer still waiting in the
    // queue is invisible to f. f runs once per round, so one with side effects, such as draining a
    // channel or sending a click, repeats them until it returns true.
    return test::eventually_within(
        [&] {
            QCoreApplication::processEvents();
            return f();
        },
        limit);
}

// Empties the channel without waiting: it counts the requests to show the window, appends the menu
// numbers to items when given, and drops other commands. What it took is gone, so a later call
// counts only what came since, while items grows over the calls.
int shown_windows(rt::Receiver<TrayCommand>& rx, std::vector<std::int32_t>* items = nullptr) {
    int shown = 0;
    while (auto c = rx.try_receive()) {
        if (std::holds_alternative<tray_cmd::ShowWindow>(*c))
            ++shown;
        else if (auto* m = std::get_if<tray_cmd::MenuItem>(&*c); m && items)
            items->push_back(m->number);
    }
    return shown;
}

TEST(TrayItem, WithoutAWatcherThereIsNoTray) {
    auto [tx, rx] = rt::channel<TrayCommand>();
    auto item = start_tray_item(tx);
    ASSERT_FALSE(item);
    EXPECT_EQ(item.error(), "no StatusNotifierWatcher is on the session bus");
}

TEST(TrayItem, RegistersItsItemAndServesItsMenu) {
    // The event group further down travels inside a QVariant, and Qt can send such a struct over
    // D-Bus only once its type is registered.
    dbus::register_dbus_types();
    StandInWatcher watcher;
    auto [tx, rx] = rt::channel<TrayCommand>();
    auto item = start_tray_item(tx);
    ASSERT_TRUE(item) << item.error();
    // The name all later calls go to is read from what the watcher was told, so the list must have
    // an entry before front() is used.
    ASSERT_TRUE(eventually([&] { return watcher.registered().size() == 1; }));
    const QString service = watcher.registered().front();
    EXPECT_TRUE(service.startsWith(QStringLiteral("org.kde.StatusNotifierItem-")));

    auto& bus = watcher.bus();
    const auto props = QStringLiteral("org.freedesktop.DBus.Properties");
    // Reads one property and takes it out of the variant that Properties.Get wraps it in. A struct
    // stays a QDBusArgument inside, so the pixmaps and the tooltip need a second cast. value(0)
    // gives an empty QVariant for a reply with no arguments, so that shows as a failed comparison
    // and not as a read past the end.
    const auto get = [&](const QString& path, const QString& iface, const QString& name) {
        auto r = bus_call(bus, service, path, props, QStringLiteral("Get"), {iface, name});
        return qdbus_cast<QDBusVariant>(r.arguments().value(0)).variant();
    };
    const auto sni = QStringLiteral("org.kde.StatusNotifierItem");
    EXPECT_EQ(get(QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("Id")).toString(),
              QStringLiteral("tarnik-client-4"));
    EXPECT_EQ(get(QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("Title")).toString(),
              QStringLiteral("Tarnik"));
    const auto pixmaps = qdbus_cast<dbus::SniPixmaps>(
        get(QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("IconPixmap"))
            .value<QDBusArgument>());
    // One picture of 64 by 64 pixels at four bytes each, 16384 bytes. The size is asserted first
    // because the next lines index into the list.
    ASSERT_EQ(pixmaps.size(), 1);
    EXPECT_EQ(pixmaps[0].width, 64);
    EXPECT_EQ(pixmaps[0].argb.size(), 64 * 64 * 4);

    DBusDesktop desktop(*item, tx);
    // An entry has two identities. On the bus its id is its position counted from 1: the heading
    // is 1, Open 2, the separator 3, Play 4 and Quit 5. In a TrayCommand it is the number given
    // here, so a click on id 4 must come back as 10. An empty label makes a separator.
    desktop.update({{"Tarnik \xC2\xB7 Steam isn't running", 0, true},
                    {"Open Tarnik", 1, false},
                    {"", 0, false},
                    {"Play_Now\ttoday", 10, false},
                    {"Quit Tarnik", 5, false}},
                   true, "Tarnik \xC2\xB7 Steam isn't running");
    const auto tip = qdbus_cast<dbus::SniToolTip>(
        get(QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("ToolTip"))
            .value<QDBusArgument>());
    // The bytes C2 B7 given to update are the UTF-8 form of U+00B7, so this also checks that the
    // text is decoded as UTF-8.
    EXPECT_EQ(tip.title, QStringLiteral("Tarnik \u00B7 Steam isn't running"));

    const auto menu = QStringLiteral("com.canonical.dbusmenu");
    // Asks from the root, id 0, to any depth (-1), with an empty list of names for all properties.
    // The reply's first value is the menu's revision, so the tree is its second.
    auto layout = bus_call(bus, service, QStringLiteral("/MenuBar"), menu,
                           QStringLiteral("GetLayout"), {0, -1, QStringList()});
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    const auto root = qdbus_cast<dbus::MenuNode>(layout.arguments().value(1));
    ASSERT_EQ(root.children.size(), 5);
    EXPECT_EQ(root.children[0].properties.value(QStringLiteral("enabled")).toBool(), false);
    EXPECT_EQ(root.children[2].properties.value(QStringLiteral("type")).toString(),
              QStringLiteral("separator"));
    // Two changes meet in this label: the underscore is doubled, or the panel would take it as a
    // mnemonic and swallow it, and the tab before the note becomes a middle dot between spaces.
    EXPECT_EQ(root.children[3].properties.value(QStringLiteral("label")).toString(),
              QStringLiteral("Play__Now \u00B7 today"));

    // A click on an entry sends its number; on the disabled heading nothing.
    for (int id : {1, 4, 5})
        bus_call(bus, service, QStringLiteral("/MenuBar"), menu, QStringLiteral("Event"),
                 {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    // Activate comes after the clicks and serves as their end mark: once its ShowWindow has been
    // read, the numbers sent before it have been read too, so items can be compared whole.
    bus_call(bus, service, QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("Activate"),
             {0, 0});
    std::vector<std::int32_t> items;
    ASSERT_TRUE(eventually([&] { return shown_windows(rx, &items) == 1; }));
    EXPECT_EQ(items, (std::vector<std::int32_t>{10, 5}));

    // Xfce's panel sends its clicks as a group: each entry clicked counts
    // once, the heading and a hover nothing, and an id the menu doesn't
    // have comes back as an error.
    const auto clicked = [](int id, const char* event = "clicked") {
        // Builds one event of a group: the entry's id, the event's name, and data and a time that
        // the test leaves at zero.
        return dbus::MenuEvent{id, QString::fromLatin1(event), QDBusVariant(0), 0u};
    };
    // Traced: the first click on 4 gives 10, the hover and the heading's 1 give nothing, the
    // second click on 4 is a repeat, 99 is unknown, and 5 gives 5. So 10 and 5 are expected, and
    // 99 in the reply.
    const dbus::MenuEventList group{clicked(4), clicked(4, "hovered"), clicked(1), clicked(4),
                                    clicked(99), clicked(5)};
    const auto reply = bus_call(bus, service, QStringLiteral("/MenuBar"), menu,
                                QStringLiteral("EventGroup"), {QVariant::fromValue(group)});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(0)), QList<int>{99});
    bus_call(bus, service, QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("Activate"),
             {0, 0});
    // shown_windows appends, so the numbers of the single clicks must go before the group's are
    // compared.
    items.clear();
    ASSERT_TRUE(eventually([&] { return shown_windows(rx, &items) == 1; }));
    EXPECT_EQ(items, (std::vector<std::int32_t>{10, 5}));
}

// A caller asking for one entry a million times gets it once, and the tray
// stays on the bus: the reply of every copy would be far past what the bus
// carries, and the bus would drop the tray's connection for the session.
TEST(TrayItem, GroupPropertiesGiveEachEntryOnce) {
    dbus::register_dbus_types();
    StandInWatcher watcher;
    auto [tx, rx] = rt::channel<TrayCommand>();
    auto item = start_tray_item(tx);
    ASSERT_TRUE(item) << item.error();
    ASSERT_TRUE(eventually([&] { return watcher.registered().size() == 1; }));
    const QString service = watcher.registered().front();
    DBusDesktop desktop(*item, tx);
    desktop.update({{"Open Tarnik", 1, false}, {"", 0, false}, {"Quit Tarnik", 5, false}}, false,
                   "Tarnik");

    auto& bus = watcher.bus();
    const auto menu = QStringLiteral("com.canonical.dbusmenu");
    QList<int> ids(1'000'000, 1);
    // The tail mixes a second real entry, the separator being 2 and Quit 3, with ids that must add
    // nothing: the unknown 99, the negative -1, the root 0, and repeats of 3 and 1. Two entries
    // are left, 1 and 3.
    ids << 3 << 99 << -1 << 0 << 3 << 1;
    auto reply =
        bus_call(bus, service, QStringLiteral("/MenuBar"), menu,
                 QStringLiteral("GetGroupProperties"), {QVariant::fromValue(ids), QStringList()});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const auto list = qdbus_cast<dbus::MenuPropsList>(reply.arguments().value(0));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[0].properties.value(QStringLiteral("label")).toString(),
              QStringLiteral("Open Tarnik"));
    EXPECT_EQ(list[1].id, 3);

    // Still served.
    auto layout = bus_call(bus, service, QStringLiteral("/MenuBar"), menu,
                           QStringLiteral("GetLayout"), {0, -1, QStringList()});
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    // The separator is a child as well, so three entries give three children.
    EXPECT_EQ(qdbus_cast<dbus::MenuNode>(layout.arguments().value(1)).children.size(), 3);
}

TEST(Notifications, SendTheExactCallAndHearOnlyTheirOwnClicks) {
    StandInNotifications notes;
    auto [tx, rx] = rt::channel<TrayCommand>();
    {
        DBusNotifier notifier(tx);
        notifier.notify({"Mod updates for 1 server", "A <b>&</b> B. 5 kB in all."});
        ASSERT_TRUE(eventually([&] { return notes.count() == 1; }));
        const auto args = notes.at(0);
        ASSERT_EQ(args.size(), 8);
        EXPECT_EQ(args[0].toString(), QStringLiteral("Tarnik"));
        // Zero replaces no earlier notification, so each one stands by itself.
        EXPECT_EQ(args[1].toUInt(), 0u);
        EXPECT_EQ(args[2].toString(), QString());
        EXPECT_EQ(args[3].toString(), QStringLiteral("Mod updates for 1 server"));
        // A notification service may read the body as markup. The angle brackets and the ampersand
        // are therefore escaped, and the user sees the text as it was written.
        EXPECT_EQ(args[4].toString(), QStringLiteral("A &lt;b&gt;&amp;&lt;/b&gt; B. 5 kB in all."));
        // Actions come in pairs of key and label. The key "default" is a click on the notification
        // itself.
        EXPECT_EQ(args[5].toStringList(),
                  (QStringList{QStringLiteral("default"), QStringLiteral("Open Tarnik")}));
        // The icon name above is empty, so the picture travels in this hint, and it must be the
        // only one.
        const auto hints = qdbus_cast<QVariantMap>(args[6]);
        EXPECT_EQ(hints.keys(), QStringList{QStringLiteral("image-data")});
        const auto image = qdbus_cast<dbus::NotifyImage>(hints.value(QStringLiteral("image-data")));
        EXPECT_EQ(image.width, 64);
        // A row is 64 pixels of four bytes with no padding: 256 bytes, and 64 rows make the size
        // checked next.
        EXPECT_EQ(image.stride, 256);
        EXPECT_EQ(image.rgba.size(), 64 * 64 * 4);
        // -1 leaves it to the notification service how long the notification stays.
        EXPECT_EQ(args[7].toInt(), -1);

        // A click on it shows the window (clicked until the reply's id is
        // kept: the click may come first).
        ASSERT_TRUE(eventually([&] {
            StandInNotifications::click(notes.bus(), 1);
            std::this_thread::sleep_for(20ms);
            return shown_windows(rx) > 0;
        }));
        // The loop above may have clicked more than once. Clicks still on their way get time to
        // arrive and are thrown away, or they would be counted as the foreign ones below.
        std::this_thread::sleep_for(100ms);
        shown_windows(rx);
        // Another program can't speak for the notification service, nor can
        // it for an id it never gave.
        auto other = connect_as(QStringLiteral("other"));
        // The id is right but the sender is wrong; the next click has the right sender and an id
        // that was never given. Each must fail on its own, so a check of only one of the two would
        // show here.
        StandInNotifications::click(other, 1);
        StandInNotifications::click(notes.bus(), 7);
        // Nothing arrives to mark that a click was ignored, so the test can only wait a fixed time
        // and then find the channel empty.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(shown_windows(rx), 0);
        // Qt keeps a named connection open until it is disconnected by that name, even when the
        // object here goes out of scope.
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    }
}

// A downloaded update is announced from the tray: the updates service tells
// the tray, whose notification says which version installs at the next start.
TEST(Notifications, TheUpdatesServiceAnnouncesAReadyUpdateThroughTheTray) {
    StandInNotifications notes;
    rt::Runtime runtime{2};
    auto [tray_tx, tray_rx] = rt::channel<TrayCommand>();
    TrayStateInit tray_init;
    // The desktop gets no tray item, only its notifications, so this test needs no
    // StatusNotifierWatcher.
    tray_init.desktop = std::make_shared<DBusDesktop>(nullptr, tray_tx);
    tray_init.executor = runtime.executor();
    auto tray = make_tray_state(std::move(tray_init), tray_tx);

    // The seeded program's feed: its check finds 4.0.5 and its download
    // readies it.
    auto [tx, rx] = rt::channel<UpdatesCommand>();
    UpdatesInit init;
    init.running_version = "4.0.4";
    // What the updates service has to say goes into the tray's own channel. The test reads that
    // channel and hands the command on by hand, so both halves of the path are seen.
    init.ready_to_tray = update_ready_to(tray_tx);
    init.commands = tx;
    init.executor = runtime.executor();
    init.hooks.demo_feed = demo_update_feed("4.0.4");
    auto updates = make_updates_state(std::move(init));
    updates_dispatch(updates, updates_cmd::Do{updates_cmd::Act::CheckNow});
    std::optional<TrayCommand> told;
    // No loop serves the updates service here, so each round dispatches the commands waiting for
    // it before it looks at the tray's channel. The check and the download report back this way,
    // and without it the work would stop after its first step. The wait ends on the first command
    // for the tray, so told is not overwritten.
    ASSERT_TRUE(eventually([&] {
        while (auto c = rx.try_receive())
            updates_dispatch(updates, std::move(*c));
        told = tray_rx.try_receive();
        return told.has_value();
    }));
    tray_dispatch(tray, std::move(*told));
    ASSERT_TRUE(eventually([&] { return notes.count() == 1; }));
    EXPECT_EQ(notes.at(0).value(3).toString(), QStringLiteral("Tarnik 4.0.5 is ready"));
    EXPECT_EQ(notes.at(0).value(4).toString(),
              QStringLiteral("It installs the next time Tarnik starts."));
}

// With 33 ids added, the oldest, 1, has made room and 2 to 33 remain. An id counts only together
// with the bus name that gave it: 33 from :1.6 is unknown although 33 from :1.5 is kept.
TEST(Notifications, TheNewest32AreKept) {
    RecentNotifications recent;
    for (std::uint32_t id = 1; id <= 33; ++id)
        recent.add(id, QStringLiteral(":1.5"));
    EXPECT_FALSE(recent.contains(1, QStringLiteral(":1.5")));
    EXPECT_TRUE(recent.contains(2, QStringLiteral(":1.5")));
    EXPECT_TRUE(recent.contains(33, QStringLiteral(":1.5")));
    EXPECT_FALSE(recent.contains(33, QStringLiteral(":1.6")));
}

TEST(Notifications, WithoutASessionBusWarnOnceAndGoOn) {
    // The variable belongs to the whole process and leads the other tests to their private bus, so
    // it is kept here and put back below.
    const auto address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    test::LogCapture log;
    auto [tx, rx] = rt::channel<TrayCommand>();
    {
        // The notifier is made and destroyed while the address leads nowhere, so neither of its
        // two notifications can find the private bus. Two attempts must leave one warning.
        DBusNotifier notifier(tx);
        notifier.notify({"a", "b"});
        notifier.notify({"c", "d"});
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    EXPECT_EQ(log.count("the session bus isn't reachable, so there are no notifications"), 1u);
}

} // namespace
} // namespace tarnik::app::tray
