// Renders every widget of the shared components, with every icon, in the
// light and the dark theme side by side into one picture for review:
// ui-gallery.png in the build folder.

#include "qml_support.hpp"

#include "ui/words/app_global.hpp"

#include "ui/icons/icon_set.hpp"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <iostream>

namespace {

// Builds the text of a JavaScript array of every icon's name, such as ["play","trash"], which
// render puts into the QML as the Repeater's model. The names go between double quotes just as
// they are, so a name must hold no quote, backslash or line break, or the QML around it would no
// longer parse. An empty icon set gives [], and the grid is then empty.
QString icon_names_js() {
    QStringList names;
    // The names come from the icon set itself, so an added icon appears in the picture with no
    // change here. The 76 in the grid's label is plain text and doesn't follow the count.
    for (std::size_t i = 0; i < tarnik::ui::icon_count(); ++i)
        names << QLatin1Char('"') + tarnik::ui::icon_name_at(i) + QLatin1Char('"');
    // Joining puts commas between the names and none after the last.
    return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The body of the test window's QML. The word ICONS stands where render puts the array of names,
// and since every match of it is replaced, no label here may contain it in capitals. The literal
// needs its qml delimiter because labels such as "then 24)" hold a bracket followed by a quote,
// which would end a plain raw string. The picture shows only what fits the window unscrolled: 19
// icon columns of 38 px with 18 gaps of 6 px take 830 px, within the 836 px that the 12 px margins
// leave of 860. A widget added at the bottom may need a taller window in render.
const char* const gallery = R"qml(
    component Label: Text {
        font.family: "JetBrains Mono"
        font.pixelSize: 10
        color: ThemeColours.text_muted
    }
    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        Column {
            spacing: 10
            width: 820

            PageHeader { width: parent.width; text: "PageHeader"; Button { text: "Extra"; compact: true } }

            Label { text: "Icon (76, size 16, then 24)" }
            Grid {
                columns: 19
                spacing: 6
                Repeater {
                    model: ICONS
                    Column {
                        required property string modelData
                        width: 38
                        spacing: 2
                        Row {
                            spacing: 4
                            anchors.horizontalCenter: parent.horizontalCenter
                            Icon { name: modelData; anchors.verticalCenter: parent.verticalCenter }
                            Icon { name: modelData; size: 24 }
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            font.pixelSize: 8
                            elide: Text.ElideRight
                            color: ThemeColours.text_muted
                        }
                    }
                }
            }

            Label { text: "WipeTag, ServerKindTag 0-5, MonoBadge, PcTag, StateDot 0-4" }
            Row {
                spacing: 8
                WipeTag {}
                Repeater { model: 6; ServerKindTag { required property int index; kind: index } }
                MonoBadge { text: "221100" }
                MonoBadge { text: "Enter"; color: ThemeColours.danger; border_color: ThemeColours.danger }
                PcTag { text: "This PC" }
                Repeater { model: 5; StateDot { required property int index; state: index; anchors.verticalCenter: parent.verticalCenter } }
            }

            Label { text: "Segmented (current 1; muted first; disabled)" }
            Row {
                spacing: 16
                Segmented { items: ["Off", "Low", "High"]; current: 1 }
                Segmented { items: ["Auto", "12 h", "24 h"]; current: 2; muted_first: true }
                Segmented { items: ["Off", "Low"]; current: 1; enabled: false }
            }

            Label { text: "CheckBox: off, on; CheckRow: off, on" }
            Row {
                spacing: 16
                CheckBox {}
                CheckBox { checked: true }
                CheckRow { text: "Save it to my servers too" }
                CheckRow { text: "Remember it"; checked: true }
            }

            Label { text: "Button: plain, primary, danger, compact, icons, badge, disabled with note" }
            Flow {
                width: parent.width
                spacing: 8
                Button { text: "Refresh" }
                Button { text: "Launch"; primary: true; icon: "play" }
                Button { text: "Remove"; danger: true; icon: "trash" }
                Button { text: "Danger primary"; primary: true; danger: true }
                Button { icon: "plus" }
                Button { text: "Sort"; trailing_icon: "chev"; compact: true }
                Button { text: "Search"; badge: "Ctrl+F" }
                Button { text: "Save"; primary: true; badge: "Enter" }
                Button { text: "Update"; enabled: false; disabled_note: "DayZ is running"; badge: "U" }
                Button { icon: "close"; compact: true }
            }

            Label { text: "TextLink, ClickArea (framed), PanelText, Caption, SettingNote" }
            Row {
                spacing: 12
                TextLink { text: "Open the Workshop page" }
                Rectangle {
                    width: 120; height: 28; radius: 4; color: "transparent"
                    border.color: ThemeColours.border
                    Text { anchors.centerIn: parent; text: "ClickArea"; color: ThemeColours.text }
                    ClickArea { anchors.fill: parent }
                }
                PanelText { text: "PanelText"; width: 70 }
                PanelText { text: "strong PanelText"; strong: true; width: 120 }
                Caption { text: "Caption"; width: 60 }
                SettingNote { text: "SettingNote"; width: 80 }
                SettingNote { text: "SettingNote warning"; warning: true; width: 130 }
            }

            Label { text: "SectionHeading, SettingsHeading 7" }
            Row {
                spacing: 16
                SectionHeading { text: "Section heading" }
                SettingsHeading { section: 7 }
            }

            Label { text: "Field: plain, read-only, error, mono, password, compact; Area" }
            Row {
                spacing: 8
                Field { width: 130; text: "192.168.1.20" }
                Field { width: 130; text: "read-only"; read_only: true }
                Field { width: 130; text: "not a port"; error: true }
                Field { width: 130; text: "2302"; mono: true }
                Field { width: 110; text: "secret"; password: true }
                Field { width: 90; text: "compact"; compact: true }
            }
            Area { width: 400; height: 56; text: "An Area wraps its text at the box's width and keeps 8 px from its sides and 6 px from the top and bottom." }

            Label { text: "Menu: MenuHeader, MenuItem (plain, icon+hint, badge, highlighted, danger, disabled, highlighted+disabled), MenuSeparator, CheckRow as a menu line (on, off)" }
            Rectangle {
                width: 320
                radius: 4
                color: "transparent"
                border.color: ThemeColours.border
                height: menu.implicitHeight + 8
                Column {
                    id: menu
                    x: 4; y: 4
                    width: 312
                    MenuHeader { text: "Sort by" }
                    MenuItem { width: parent.width; text: "Name" }
                    MenuItem { width: parent.width; text: "Players"; icon: "full"; hint: "most first" }
                    MenuItem { width: parent.width; text: "Copy address"; icon: "copy"; badge: "Ctrl+C" }
                    MenuItem { width: parent.width; text: "Ping"; icon: "tick"; highlighted: true }
                    MenuSeparator { width: parent.width; height: 1 }
                    MenuItem { width: parent.width; text: "Remove"; icon: "trash"; danger: true }
                    MenuItem { width: parent.width; text: "Disabled"; icon: "lock"; enabled: false }
                    MenuItem { width: parent.width; text: "Highlighted, disabled"; icon: "star"; highlighted: true; enabled: false }
                    MenuSeparator { width: parent.width; height: 1 }
                    CheckRow { width: parent.width; menu_line: true; text: "Hide full servers"; checked: true }
                    CheckRow { width: parent.width; menu_line: true; text: "Hide servers with a password" }
                }
            }

            Label { text: "NoticeStrip (every notice shown)" }
            NoticeStrip { width: parent.width }
        }
    }
)qml";

// Draws the gallery once in the given theme and returns the picture. Each call makes its own
// engine and window, and both are gone when it returns; the image holds its own pixels and
// outlives them. A null image means that the window couldn't be made, which the test checks before
// it uses the picture.
QImage render(bool light) {
    auto engine = make_engine();
    QString body = QString::fromUtf8(gallery);
    // The names have to be in place before TestWindow gets the body, since ICONS isn't a name that
    // the QML defines.
    body.replace(QStringLiteral("ICONS"), icon_names_js());
    TestWindow w(*engine, body, 860, 1230);
    // Without a window there is nothing to set or grab, so the null image goes back to the test,
    // which fails on it there.
    if (!w.window())
        return {};
    // The theme is set by property name on a window that already exists, so its colours must
    // follow the change through their bindings. A misspelt name wouldn't stop the build; the
    // test's two background colours are what show that the theme took effect.
    w.global("WindowTheme")->setProperty("light", light);
    auto* app = qobject_cast<tarnik::ui::App*>(w.global("App"));
    // These four posts give App the state for the NoticeStrip at the bottom, whose label promises
    // every notice: a crash, a switch of account, Steam not signed in and a version that is ready.
    // They come before the grab so that the strip is drawn with them; a new kind of notice needs
    // its own post here.
    app->post_crash_notice_shown(true);
    app->post_switching_to(QStringLiteral("anna"));
    app->post_steam_state(tarnik::ui::SteamState::NotSignedIn);
    app->post_ready_version(QStringLiteral("4.0.5"));
    // grabWindow renders the window as it now stands and hands back the result, so the theme and
    // the notices have to be set by this point.
    return w.window()->grabWindow();
}

} // namespace

// Fails when a theme can't be drawn, has the wrong background or can't be saved. How the widgets
// look is left to whoever opens the picture, as no widget's own pixels are compared.
TEST(Gallery, RendersEveryWidgetInBothThemes) {
    const QImage light = render(true);
    const QImage dark = render(false);
    // Both asserts come before any pixel is read or size added up, as a null image has neither.
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    // The point (2, 2) lies in the 12 px margin around the Flickable, where no widget draws, so
    // its colour is the window's background: white in the light theme, dark grey in the dark one.
    EXPECT_EQ(light.pixelColor(2, 2), QColor("#FFFFFF"));
    EXPECT_EQ(dark.pixelColor(2, 2), QColor("#2B2D30"));

    // Wide enough for the two pictures next to each other and as high as the taller one: two of
    // 860 × 1230 make 1720 × 1230.
    QImage both(light.width() + dark.width(), std::max(light.height(), dark.height()),
                QImage::Format_RGB32);
    // A new QImage's pixels are uninitialised. Filling it first makes any part that neither
    // picture covers black instead of random.
    both.fill(Qt::black);
    {
        // The block ends the painter before the image is saved, so nothing is still painting on it
        // then.
        QPainter p(&both);
        p.drawImage(0, 0, light);
        p.drawImage(light.width(), 0, dark);
    }
    // The path is a macro that the build defines. save returns false when the file can't be
    // written, and the assert then ends the test before the line that names the picture is
    // printed.
    ASSERT_TRUE(both.save(QStringLiteral(TARNIK_GALLERY_PNG)));
    std::cout << "gallery: " << TARNIK_GALLERY_PNG << "\n";
}
