// The theme globals: window accent colours, the desktop theme (with a
// stand-in settings portal on the test's own session bus), accent tinting in
// OKLCH and the server table's name column.

#include "ui/theme/accent_tint.hpp"
#include "ui/theme/desktop_portal.hpp"
#include "ui/theme/desktop_theme.hpp"
#include "ui/theme/discover_columns.hpp"
#include "ui/theme/window_theme.hpp"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tarnik::ui;

namespace {

// An opaque colour prints as #RRGGBB and any other as #AARRGGBB, so a black of alpha 230 reads
// "#E6000000" and a match against six digits also proves that the colour is opaque. QColor::name
// gives lower-case digits; the tables below are in upper case.
QString hex(const QColor& c) {
    return c.alpha() == 255 ? c.name(QColor::HexRgb).toUpper() : c.name(QColor::HexArgb).toUpper();
}

// Runs the event loop until `done` holds or 5 seconds pass.
bool wait_until(const std::function<bool()>& done) {
    QDeadlineTimer deadline(5000);
    // `done` is asked before the deadline in each round, so a condition that already holds
    // succeeds without handling an event, and one met by the last round's events still counts when
    // the time is up.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// One D-Bus structure of three doubles, signature (ddd). Without the begin and end calls they
// would be three separate values rather than one that fits in a variant.
QDBusArgument accent_struct(double r, double g, double b) {
    QDBusArgument s;
    s.beginStructure();
    s << r << g << b;
    s.endStructure();
    return s;
}

// The desktop settings portal as a desktop would run it: Settings.ReadAll
// (or, for an old portal, only Read) and the SettingChanged signal.
class StandInPortal : public QDBusVirtualObject {
public:
    // The named connection gives the portal a unique bus name of its own, apart from the
    // application's default session connection. DBUS_SESSION_BUS_ADDRESS must already be set when
    // this runs. With an empty `accent` the portal has no accent-color key at all.
    StandInPortal(uint scheme, std::optional<std::array<double, 3>> accent, bool has_read_all)
        : bus_(QDBusConnection::connectToBus(
              QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
              QStringLiteral("stand-in-portal"))),
          scheme_(scheme), accent_(accent), has_read_all_(has_read_all) {
        // The object goes up before the name, so a caller that can reach the name already finds
        // something at the path.
        bus_.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), this);
        bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~StandInPortal() override {
        // The name is given up by hand because disconnectFromBus only drops the named entry: bus_
        // still refers to the connection until the member itself is destroyed. The next test's
        // portal needs the name free.
        bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in-portal"));
    }

    QString introspect(const QString&) const override { return {}; }

    // Returning true tells Qt that the message was dealt with, and false leaves it to Qt. Each
    // path that returns true has sent exactly one reply or error; without one the caller would
    // wait for its timeout.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.portal.Settings"))
            return false;
        // When has_read_all_ is false the call falls through to the UnknownMethod error at the
        // end, which is how a caller learns that it must use Read.
        if (message.member() == QLatin1String("ReadAll") && has_read_all_) {
            // The reply is a map of namespaces to maps of keys to variants, a{sa{sv}}, so each
            // begin call needs its end in the reverse order. Scheme 1 without an accent gives
            // {"org.freedesktop.appearance": {"color-scheme": 1}}. The caller's list of wanted
            // namespaces is not looked at.
            QDBusArgument all;
            all.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QVariantMap>());
            all.beginMapEntry();
            all << QStringLiteral("org.freedesktop.appearance");
            all.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusVariant>());
            all.beginMapEntry();
            all << QStringLiteral("color-scheme") << QDBusVariant(QVariant::fromValue(scheme_));
            all.endMapEntry();
            // A missing accent leaves the key out, instead of sending a blank value for it.
            if (accent_) {
                all.beginMapEntry();
                all << QStringLiteral("accent-color")
                    << QDBusVariant(QVariant::fromValue(
                           accent_struct((*accent_)[0], (*accent_)[1], (*accent_)[2])));
                all.endMapEntry();
            }
            all.endMap();
            all.endMapEntry();
            all.endMap();
            connection.send(message.createReply(QVariant::fromValue(all)));
            return true;
        }
        if (message.member() == QLatin1String("Read")) {
            // Argument 0 is the namespace and 1 the key. With fewer arguments value(1) is an
            // invalid QVariant, the key becomes empty and the call ends in the NotFound error.
            const QString key = message.arguments().value(1).toString();
            QVariant value;
            if (key == QLatin1String("color-scheme"))
                value = QVariant::fromValue(scheme_);
            else if (key == QLatin1String("accent-color") && accent_)
                value =
                    QVariant::fromValue(accent_struct((*accent_)[0], (*accent_)[1], (*accent_)[2]));
            // Still invalid here means an unknown key, or accent-color on a portal without an
            // accent.
            if (!value.isValid()) {
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                    QStringLiteral("none")));
                return true;
            }
            // Old portals wrap the value in a second variant.
            connection.send(message.createReply(
                QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))))));
            return true;
        }
        connection.send(message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("no")));
        return true;
    }

    // Only announces the change: scheme_ keeps its first value, so a later Read or ReadAll would
    // still report that one. A test that uses this checks that the signal alone is enough.
    void change_scheme(uint scheme) { bus_.send(scheme_changed(scheme)); }

    void change_accent(double r, double g, double b) {
        QDBusMessage signal = settings_signal();
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("accent-color")
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(accent_struct(r, g, b))));
        bus_.send(signal);
    }

    // The sender is not part of what is built here; the bus fills it in from the connection that
    // sends the message. Being static, this and scheme_changed let a test send the very same
    // signal from another connection.
    static QDBusMessage settings_signal() {
        return QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                          QStringLiteral("org.freedesktop.portal.Settings"),
                                          QStringLiteral("SettingChanged"));
    }

    static QDBusMessage scheme_changed(uint scheme) {
        QDBusMessage signal = settings_signal();
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        return signal;
    }

    bool registered() const { return bus_.isConnected(); }

private:
    QDBusConnection bus_;
    uint scheme_;
    std::optional<std::array<double, 3>> accent_;
    bool has_read_all_;
};

} // namespace

TEST(WindowTheme, AccentFamiliesInBothThemes) {
    struct Case {
        double choice;
        bool light;
        const char* fill;
        const char* accent;
        const char* on_accent;
        const char* highlight;
    };
    // 1.0000004 still selects family 1, while 1.5 and 7 match no family and give the colours of
    // family 0, as a comparison of those rows with the first two shows.
    const Case cases[] = {
        {0, true, "#1F6FD1", "#1A5CAD", "#FFFFFF", "#E4EEF9"},
        {0, false, "#4F9CF5", "#9CC8FF", "#06121F", "#273648"},
        {1, true, "#21807C", "#1F7672", "#FFFFFF", "#E4F0EF"},
        {1.0000004, false, "#2FB5B0", "#8DD6D4", "#061615", "#213A3C"},
        {2, false, "#9B7CF0", "#C8B7F7", "#130F1D", "#343047"},
        {3, true, "#A84787", "#923E75", "#FFFFFF", "#F5E9F1"},
        {3, false, "#E05FB4", "#EEA7D6", "#1B0B16", "#412B3C"},
        {1.5, true, "#1F6FD1", "#1A5CAD", "#FFFFFF", "#E4EEF9"},
        {7, false, "#4F9CF5", "#9CC8FF", "#06121F", "#273648"},
    };
    // One theme serves all the rows, so each row also checks that the colours follow from the
    // current choice and light flag and keep nothing of the row before.
    WindowTheme theme;
    QSignalSpy changed(&theme, &WindowTheme::accent_changed);
    for (const Case& c : cases) {
        theme.set_accent_choice(c.choice);
        theme.set_light(c.light);
        EXPECT_EQ(hex(theme.accent_fill()).toStdString(), c.fill) << c.choice << c.light;
        EXPECT_EQ(hex(theme.accent()).toStdString(), c.accent) << c.choice << c.light;
        EXPECT_EQ(hex(theme.on_accent()).toStdString(), c.on_accent) << c.choice << c.light;
        EXPECT_EQ(hex(theme.highlight()).toStdString(), c.highlight) << c.choice << c.light;
    }
    EXPECT_GT(changed.count(), 0);
}

TEST(AccentTint, KeepsTheLightnessAndTakesTheAccentsHue) {
    const QColor input("#60CDFF");
    // Full red but alpha 0: the alpha alone says that there is no accent, and the input must come
    // back untouched, its own alpha of 128 included.
    const QColor transparent_accent(255, 0, 0, 0);
    QColor half(10, 20, 30, 128);
    EXPECT_EQ(accent_tint(half, transparent_accent), half) << "alpha included";

    const QColor accent("#D9480F"); // an orange desktop accent
    const QColor tinted = accent_tint(half, accent);
    EXPECT_EQ(tinted.alpha(), 255) << "the result is always opaque";

    // Three blues, far in hue from the orange accent, so keeping the input's hue could not pass.
    // The hues are compared by plain difference, with no wrap at the full turn, which works
    // because orange lies away from the zero point.
    for (const QColor c : {input, QColor("#005FB8"), QColor("#0078D4")}) {
        const QColor t = accent_tint(c, accent);
        const Oklch before = to_oklch(c);
        const Oklch after = to_oklch(t);
        // Channels clamped to the sRGB gamut move the lightness a little.
        EXPECT_NEAR(after.l, before.l, 0.06) << hex(c).toStdString();
        EXPECT_NEAR(after.h, to_oklch(accent).h, 6.0) << hex(c).toStdString();
    }
}

TEST(AccentTint, OklchRoundTripsSrgb) {
    // Rounding to 8-bit channels may cost one step. Black and white have no chroma, so their hue
    // means nothing and must not disturb the way back.
    for (const char* name : {"#000000", "#FFFFFF", "#60CDFF", "#005FB8", "#BC2F3E", "#8F5A00"}) {
        const QColor c(name);
        const QColor back = from_oklch(to_oklch(c));
        EXPECT_LE(std::abs(back.red() - c.red()), 1) << name;
        EXPECT_LE(std::abs(back.green() - c.green()), 1) << name;
        EXPECT_LE(std::abs(back.blue() - c.blue()), 1) << name;
    }
}

TEST(DesktopColours, FollowTheSchemeAndTheAccent) {
    const QColor none(0, 0, 0, 0);
    // The first argument is the portal's scheme and the second the desktop's own: 1 is dark, 2 is
    // light and 0 is unset. The three cases without an accent further down show which of the two
    // decides.
    DesktopColours dark = desktop_colours(1, 1, none);
    EXPECT_TRUE(dark.dark);
    EXPECT_EQ(hex(dark.text_color), "#FFFFFF");
    EXPECT_EQ(hex(dark.on_selection), "#000000");
    EXPECT_EQ(hex(dark.accent_background), "#60CDFF");
    EXPECT_EQ(hex(dark.selection), "#0078D4");

    DesktopColours light = desktop_colours(2, 2, none);
    EXPECT_FALSE(light.dark);
    // Alpha comes first: E6 is 230 of 255, a black about 90 % opaque.
    EXPECT_EQ(hex(light.text_color), "#E6000000");
    EXPECT_EQ(hex(light.on_selection), "#FFFFFF");
    EXPECT_EQ(hex(light.accent_background), "#005FB8");

    EXPECT_FALSE(desktop_colours(0, 0, none).dark) << "no scheme reported: light colours";
    EXPECT_TRUE(desktop_colours(0, 1, none).dark) << "an unset scheme follows the desktop";
    EXPECT_FALSE(desktop_colours(2, 1, none).dark) << "a set scheme wins";

    const QColor green("#2E7D32");
    DesktopColours tinted_dark = desktop_colours(1, 1, green);
    DesktopColours tinted_light = desktop_colours(2, 2, green);
    // With an accent the built-in blues must give way. The lightness is held to bounds rather than
    // exact colours, since clamping to sRGB can shift it slightly.
    EXPECT_NE(hex(tinted_dark.accent_background), "#60CDFF");
    EXPECT_NE(hex(tinted_dark.selection), "#0078D4");
    EXPECT_GT(to_oklch(tinted_dark.accent_background).l, 0.7)
        << "the dark-scheme accent stays light";
    EXPECT_LT(to_oklch(tinted_light.accent_background).l, 0.55) << "the light one stays dark";
    EXPECT_GT(tinted_dark.accent_background.green(), tinted_dark.accent_background.red());
}

TEST(DesktopTheme, ReadsThePortalAndFollowsItsChanges) {
    // The portal is declared before the theme, so it answers from the theme's first question and
    // outlives it. The accent times 255 is about 46, 125 and 51, a green near #2E7D33.
    StandInPortal portal(1, std::array<double, 3>{0.18, 0.49, 0.20}, true);
    ASSERT_TRUE(portal.registered());
    DesktopTheme theme;
    // No event has been processed since the theme was built, so no answer can have reached it;
    // this holds only while the check stays ahead of the first wait.
    EXPECT_FALSE(theme.dark()) << "nothing is known before the portal answers";
    ASSERT_TRUE(wait_until([&] { return theme.dark(); }));
    EXPECT_EQ(theme.scheme(), 1);
    // Waited for separately, because a dark scheme does not say that the accent has been taken
    // too.
    ASSERT_TRUE(wait_until([&] { return hex(theme.accent_background()) != "#60CDFF"; }));
    EXPECT_GT(theme.accent_background().green(), theme.accent_background().red());

    // The spy starts after the first values are in, so it counts only what the signal below brings
    // about.
    QSignalSpy changed(&theme, &DesktopTheme::changed);
    portal.change_scheme(2);
    ASSERT_TRUE(wait_until([&] { return !theme.dark(); }));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(hex(theme.on_selection()), "#FFFFFF");
}

TEST(DesktopTheme, IgnoresChangesFromAnotherSender) {
    // Without an accent the background stays at #60CDFF until change_accent is called, which makes
    // that colour usable as a marker further down.
    StandInPortal portal(1, std::nullopt, true);
    DesktopTheme theme;
    ASSERT_TRUE(wait_until([&] { return theme.dark(); }));

    QDBusConnection impostor = QDBusConnection::connectToBus(
        QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("impostor"));
    // Path, interface, member and arguments equal those of a true change; only the sender differs.
    impostor.send(StandInPortal::scheme_changed(2));
    // A round trip to the bus: the daemon has routed the impostor's signal
    // before it answers, so it reaches the theme before the portal's next one.
    impostor.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    // Once this genuine change shows, the earlier signal has had its turn as well, so dark() can
    // be checked without waiting a fixed time for something not to happen. Had scheme 2 been
    // taken, dark() would be false.
    portal.change_accent(0.9, 0.1, 0.1);
    ASSERT_TRUE(wait_until([&] { return hex(theme.accent_background()) != "#60CDFF"; }));
    EXPECT_TRUE(theme.dark()) << "the impostor's scheme was not taken";
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

TEST(DesktopTheme, AnOldPortalIsReadKeyByKey) {
    // ReadAll is refused here, so the scheme can only come from Read, wrapped in two variants, and
    // the accent question gets the NotFound error.
    StandInPortal portal(1, std::nullopt, false);
    DesktopTheme theme;
    ASSERT_TRUE(wait_until([&] { return theme.dark(); }));
    EXPECT_EQ(hex(theme.accent_background()), "#60CDFF") << "no accent: the colour is unchanged";
}

TEST(DesktopTheme, WithoutAPortalTheDefaultsHold) {
    DesktopTheme theme;
    // Nothing will change that could be waited for, so the loop simply runs for 200 ms to let any
    // failed calls come back before the defaults are checked.
    QDeadlineTimer settle(200);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(theme.scheme(), 0);
    EXPECT_FALSE(theme.dark());
    EXPECT_EQ(hex(theme.accent_background()), "#005FB8");
    EXPECT_EQ(hex(theme.selection()), "#0078D4");
    // Checked without running the event loop again: a written scheme takes effect at once.
    theme.set_scheme(1);
    EXPECT_TRUE(theme.dark()) << "a written scheme is kept";
}

TEST(DesktopPortal, ValuesAsThePortalSendsThem) {
    EXPECT_EQ(portal_color_scheme(QVariant::fromValue(uint(1))), 1);
    EXPECT_EQ(portal_color_scheme(QVariant::fromValue(uint(2))), 2);
    EXPECT_EQ(portal_color_scheme(QVariant::fromValue(uint(0))), 0);
    // A number outside 0 to 2 and an empty QVariant both count as 0, no scheme set, instead of
    // being passed on.
    EXPECT_EQ(portal_color_scheme(QVariant::fromValue(uint(7))), 0);
    EXPECT_EQ(portal_color_scheme(QVariant()), 0);
}

TEST(DiscoverColumns, NameWidthTakesWhatTheOtherColumnsLeave) {
    // The figures fit together: 296 px always go to other columns, Map and Mods take 160 and Wiped
    // and Next reboot 204. So 1000 − 660 leaves 340, while 700 − 660 would leave 40 and the
    // minimum of 140 holds.
    EXPECT_DOUBLE_EQ(discover_name_width(1000, true, true), 340);
    EXPECT_DOUBLE_EQ(discover_name_width(700, true, true), 140);
    EXPECT_DOUBLE_EQ(discover_name_width(700, false, false), 404);
    EXPECT_DOUBLE_EQ(discover_name_width(1000, false, true), 500) << "Map and Mods give 160 px";
    EXPECT_DOUBLE_EQ(discover_name_width(1000, true, false), 544)
        << "Wiped and Next reboot give 204 px";

    DiscoverColumns columns;
    QSignalSpy width_changed(&columns, &DiscoverColumns::name_width_changed);
    columns.set_list_width(1000);
    EXPECT_DOUBLE_EQ(columns.name_width(), 340);
    columns.set_show_map_mods(false);
    EXPECT_DOUBLE_EQ(columns.name_width(), 500);
    // One signal for each of the two new widths. The 340 after the first call also shows that a
    // new object starts with all the columns shown.
    EXPECT_EQ(width_changed.count(), 2);
}
