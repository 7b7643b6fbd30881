pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Signing in to Discover with Steam, on Steam's page in the browser: what
// asked for it, what will happen, then that it waits, or what failed. The
// state is the service's (the open panel, whether a sign-in waits, what
// asked for it and how it failed); a sign-in
// that finishes closes the panel and the action that asked for it carries
// on. Esc and Cancel close it in every state; Enter starts a sign-in only
// while none waits.
Panel {
    id: root

    readonly property int panel: DiscoverPanelsBridge.open_panel
    readonly property bool busy: DiscoverPanelsBridge.panel_busy
    readonly property bool failed: DiscoverMenuRules.sign_in_failed(panel)
    readonly property bool can_start: DiscoverMenuRules.sign_in_can_start(panel, busy)
    readonly property int sign_in: DiscoverPanelsBridge.sign_in_state

    function start() {
        if (root.can_start)
            DiscoverPanelsBridge.start_sign_in();
    }

    title: qsTr("Sign in to Discover")
    icon: "identity"
    card_max_width: 460
    note: DiscoverMenuRules.sign_in_note(panel, busy)

    onClose: DiscoverPanelsBridge.close_panel()
    onConfirm: root.start()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 8
        spacing: 0

        PanelText {
            objectName: "dsignin_why"
            visible: !root.failed
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: DiscoverMenuRules.sign_in_why(DiscoverPanelsBridge.sign_in_for)
        }
        Rectangle {
            objectName: "dsignin_failure"
            visible: root.failed
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            implicitHeight: failure.implicitHeight + 24
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: WindowTheme.light ? "#CC3645" : "#DB5C5C"
            ColumnLayout {
                id: failure
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 2
                RowLayout {
                    spacing: 6
                    Icon {
                        name: "warn"
                        size: 14
                        color: ThemeColours.danger
                    }
                    Text {
                        objectName: "dsignin_failure_title"
                        text: DiscoverMenuRules.sign_in_failure_title(root.sign_in)
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: ThemeColours.danger
                    }
                }
                Text {
                    objectName: "dsignin_failure_text"
                    Layout.fillWidth: true
                    text: DiscoverMenuRules.sign_in_failure_text(root.sign_in,
                                                                 DiscoverBridge.directory_host)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_secondary
                }
            }
        }
        PanelText {
            objectName: "dsignin_body"
            // Advice about Steam's page, which a sign-in that never started
            // didn't open.
            visible: !root.failed || !DiscoverMenuRules.sign_in_not_started(root.sign_in)
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: DiscoverMenuRules.sign_in_body(root.panel, root.busy)
        }
    }

    footer: [
        Button {
            objectName: "dsignin_cancel"
            text: qsTr("Cancel")
            onClicked: DiscoverPanelsBridge.close_panel()
        },
        Button {
            objectName: "dsignin_start"
            primary: true
            icon: "web"
            text: DiscoverMenuRules.sign_in_button(root.panel, root.busy)
            enabled: root.can_start
            disabled_note: qsTr("waiting for Steam")
            onClicked: root.start()
        }
    ]
}
