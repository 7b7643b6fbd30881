pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The guided tour: the window dimmed and one card per step, placed for the
// page the step shows (TourRules). Esc ends the tour, Return goes on; the
// card takes the keyboard back after each page switch.
Item {
    id: root

    objectName: "tour_layer"

    readonly property int step: TourBridge.tour_step
    readonly property point place: TourRules.card_place(root.step, root.width, root.height,
                                                        card.height,
                                                        ServerListBridge.show_nav_labels)
    readonly property list<string> pages: [
        "", qsTr("Welcome"), qsTr("Servers"), qsTr("Discover"), qsTr("Mods"), qsTr("Identity"),
        qsTr("Offline"), qsTr("Maintenance"), qsTr("Settings"), qsTr("Help")
    ]
    readonly property list<string> bodies: [
        "",
        qsTr("Tarnik keeps your servers' mods ready, so you press Launch and play. This short tour shows you round; run it again any time from Help."),
        qsTr("Add a server once and Tarnik keeps its mods ready. Launch checks everything, fixes what's needed and starts DayZ. Right-click a server for everything else."),
        qsTr("Community servers, with their about pages. Add one to your servers in one press."),
        qsTr("Every mod Tarnik manages and its state. One copy on disk serves every server that uses it."),
        qsTr("Your player names. Give a server its own name in Edit server."),
        qsTr("Start DayZ with a set of mods and no server: a map, a mod test, the DayZ Editor."),
        qsTr("Free up space, fix DayZ when it misbehaves, and save a log when we ask for one."),
        qsTr("Every setting on one page. Search finds any of them."),
        qsTr("Search every help page from this box, or open a topic below. Something broken? The two fixes under the topics are one press each. The tour is always under Show the tour.")
    ]
    readonly property int shown: Math.max(1, Math.min(9, root.step))
    readonly property string title: root.shown === 1 ? qsTr("Welcome to Tarnik")
                                  : root.shown === 9 ? qsTr("Ask anything here")
                                  : root.pages[root.shown]
    readonly property color shade: ThemeColours.scrim

    function take_keys() {
        keys.forceActiveFocus(Qt.OtherFocusReason);
    }

    Component.onCompleted: root.take_keys()

    // A step's page switch gives the page the keyboard; the tour takes it
    // back once that is done.
    Connections {
        target: TourBridge
        function onTour_step_changed() {
            refocus.restart();
        }
    }
    Timer {
        id: refocus
        interval: 0
        onTriggered: root.take_keys()
    }

    Rectangle {
        anchors.fill: parent
        color: root.shade
    }

    Item {
        id: keys
        objectName: "tour_keys"
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => {
            if (TourRules.key_ends(event.key, root.step)) {
                TourBridge.end_tour();
                event.accepted = true;
            } else if (TourRules.key_moves_on(event.key, root.step)) {
                TourBridge.next_step();
                event.accepted = true;
            } else {
                event.accepted = false;
            }
        }
    }

    Rectangle {
        x: card.x
        y: card.y + 8
        width: card.width
        height: card.height
        radius: 8
        color: root.shade
    }
    Rectangle {
        id: card
        objectName: "tour_card"
        x: root.place.x
        y: root.place.y
        width: 440
        height: content.implicitHeight + 32
        radius: 8
        border.width: 1
        border.color: WindowTheme.accent_fill
        color: ThemeColours.surface_header

        Column {
            id: content
            x: 16
            y: 16
            width: 408
            spacing: 8

            Item {
                width: 408
                height: 16

                Text {
                    objectName: "tour_step_line"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Words.words_fill(qsTr("Step {} of 9 · {}"), [String(root.shown), root.pages[root.shown]])
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: ThemeColours.text_muted
                }
                Icon {
                    id: close_icon
                    objectName: "tour_close"
                    x: 408 - 16
                    name: "close"
                    size: 16
                    color: ThemeColours.text_muted

                    MouseArea {
                        id: close_area
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: TourBridge.end_tour()
                    }
                    TooltipRule {
                        target: close_icon
                        tip: qsTr("End the tour (Esc)")
                        hovered: close_area.containsMouse
                    }
                }
            }
            Text {
                objectName: "tour_title"
                width: 408
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: "Inter"
                font.pixelSize: 16
                font.weight: Font.Bold
                color: ThemeColours.text
            }
            Text {
                objectName: "tour_body"
                width: 408
                text: root.bodies[root.shown]
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.text_secondary
            }
            RowLayout {
                width: 408
                spacing: 8

                TextLink {
                    objectName: "tour_skip"
                    visible: root.step < 9
                    text: qsTr("Skip the tour")
                    font.pixelSize: 13
                    onClicked: TourBridge.end_tour()
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "tour_back"
                    visible: root.step > 1
                    text: qsTr("Back")
                    onClicked: TourBridge.back_step()
                }
                Button {
                    objectName: "tour_next"
                    visible: root.step < 9
                    primary: true
                    text: qsTr("Next")
                    badge: qsTr("Enter")
                    onClicked: TourBridge.next_step()
                }
                Button {
                    objectName: "tour_done"
                    visible: root.step >= 9
                    primary: true
                    icon: "tick"
                    text: qsTr("Done")
                    badge: qsTr("Enter")
                    onClicked: TourBridge.end_tour()
                }
            }
        }
    }
}
