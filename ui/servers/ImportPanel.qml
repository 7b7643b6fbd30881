pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Importing a server from a tnk:// link, shared text or a .tnk file; its
// failed step offers adding the server by its address instead. The text
// lives in ServerPanelsBridge.import_text; the list service decides the rest.
Panel {
    id: root
    objectName: "import_panel"

    readonly property int stage: ServerPanelsBridge.open_panel
    readonly property bool failed: stage === ServerPanel.ImportFailed

    title: ServerPanelRules.import_heading(ServerPanelsBridge.open_panel)
    icon: ServerPanelRules.import_icon(ServerPanelsBridge.open_panel)
    icon_color: ThemeColours.danger
    card_max_width: 520

    // Typing and pasting go straight into the field (the frame has given its
    // key scope the focus first).
    Component.onCompleted: if (!root.failed) link.take_focus()

    // The failed step hides the field that had the keys: Enter and Esc
    // act on the panel again.
    onFailedChanged: if (failed) take_focus()

    // The link area keeps Esc: a paste is never lost to it.
    onControl_key: event => {
        if (event.key === Qt.Key_Escape)
            event.accepted = true;
    }
    onClose: ServerPanelsBridge.close_server_panel()
    onConfirm: {
        if (root.failed)
            ServerPanelsBridge.add_by_address();
        else if (ServerPanelsBridge.import_text !== "")
            ServerPanelsBridge.import_server_text(ServerPanelsBridge.import_text);
    }

    // "Link or text" row.
    RowLayout {
        visible: !root.failed
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: root.spacing_small
        spacing: 12

        PanelText {
            Layout.preferredWidth: 172
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 6
            strong: true
            text: qsTr("Link or text")
        }

        Area {
            id: link
            objectName: "import_area"
            Layout.fillWidth: true
            // Grows with its text, within what the body can show.
            Layout.preferredHeight: Math.max(64, Math.min(content_height + 12,
                                                          root.body_view.height - 12 - 2 * root.spacing_small))
            text: ServerPanelsBridge.import_text
            placeholder: qsTr("Paste a tnk:// link, or the text a friend shared")
            onEdited: typed => ServerPanelsBridge.import_text = typed
        }
    }

    // "Or a file" row.
    RowLayout {
        visible: !root.failed
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: root.spacing
        Layout.bottomMargin: root.spacing_small
        spacing: 12

        PanelText {
            Layout.preferredWidth: 172
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 6
            strong: true
            text: qsTr("Or a file")
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Button {
                objectName: "import_file_button"
                icon: "file"
                text: qsTr("Choose a .tnk file…")
                onClicked: ServerPanelsBridge.choose_server_import_file()
            }
            Caption {
                Layout.fillWidth: true
                text: qsTr("A link or file carries the address and ports, and a password only if the sender put one in.")
            }
        }
    }

    // The failed step.
    PanelText {
        objectName: "import_failed_line"
        visible: root.failed
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: root.spacing_small
        strong: true
        text: qsTr("That isn't a Tarnik server link or file.")
    }
    PanelText {
        visible: root.failed
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: root.spacing_small
        text: qsTr("Ask for the link again, or add the server by its address.")
    }

    footer: [
        Button {
            objectName: "import_cancel"
            text: root.failed ? qsTr("Close") : qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: ServerPanelsBridge.close_server_panel()
        },
        Button {
            objectName: "import_primary"
            visible: !root.failed
            primary: true
            enabled: ServerPanelsBridge.import_text !== ""
            text: qsTr("Import")
            disabled_note: qsTr("paste a link or choose a file")
            onClicked: ServerPanelsBridge.import_server_text(ServerPanelsBridge.import_text)
        },
        Button {
            objectName: "import_add_by_address"
            visible: root.failed
            primary: true
            text: qsTr("Add by address")
            onClicked: ServerPanelsBridge.add_by_address()
        }
    ]
}
