pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Adding a Workshop collection: the link or ID goes to the Mods service as
// typed, which looks it up and answers with a refusal or the collection
// found; one confirmation then subscribes to all of it. Typing sends
// nothing; Find, Return on the panel and Return in the field each send one
// look-up.
Panel {
    id: root

    readonly property int kind: ModsBridge.panel_kind
    readonly property bool found: kind === ModsPanelKind.CollectionFound
    readonly property bool refused: kind === ModsPanelKind.CollectionRefused

    function find() {
        ModsBridge.find_collection(ModsBridge.collection_link);
    }

    title: qsTr("Add collection")
    subtitle: ModsPanelRules.collection_subtitle(kind, ModsBridge.panel_collection_title,
                                                 ModsBridge.panel_members, ModsBridge.panel_collection_id)
    note: found ? qsTr("Shown under Collection afterwards.") : ""
    card_max_width: 520

    onClose: ModsBridge.close_mods_panel()
    onConfirm: {
        if (found)
            ModsBridge.confirm_mods_panel();
        else
            find();
    }

    // The link entry, until a collection is found.
    RowLayout {
        objectName: "collection_entry"
        visible: !root.found
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        spacing: 12

        Text {
            objectName: "collection_label"
            Layout.preferredWidth: 172
            Layout.minimumWidth: 172
            Layout.maximumWidth: 172
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 6
            text: qsTr("Collection")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Field {
                objectName: "collection_field"
                Layout.fillWidth: true
                text: ModsBridge.collection_link
                error: root.refused
                // A pasted link has no use for more.
                max_length: 2048
                onEdited: typed => ModsBridge.collection_link = typed
                keeps_enter: true
                onAccepted: root.find()
                // The field keeps Return; Escape and the arrows still act
                // as the panel's keys while it has the focus.
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Escape) {
                        root.close();
                        event.accepted = true;
                    } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                        event.accepted = true;
                    }
                }
            }

            RowLayout {
                objectName: "collection_error"
                visible: root.refused
                Layout.fillWidth: true
                spacing: 4

                Icon {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 2
                    name: "warn"
                    size: 12
                    color: ThemeColours.danger
                }
                Text {
                    objectName: "collection_error_text"
                    Layout.fillWidth: true
                    text: MW.mw_collection_link_error(ModsBridge.panel_refusal,
                                                      ModsBridge.panel_single_title)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.danger
                }
            }

            Text {
                objectName: "collection_hint"
                Layout.fillWidth: true
                text: qsTr("Paste the collection's Steam link, or its ID. Tarnik subscribes to every mod in it and keeps them together as a set.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }

    // The collection found.
    ColumnLayout {
        objectName: "collection_preview"
        visible: root.found
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        spacing: 8

        Row {
            objectName: "collection_counts"
            spacing: 12

            PanelText {
                objectName: "collection_installed"
                wrapMode: Text.NoWrap
                text: ModsPanelRules.collection_installed(ModsBridge.panel_installed)
            }
            PanelText {
                objectName: "collection_to_download"
                wrapMode: Text.NoWrap
                text: ModsPanelRules.collection_to_download(ModsBridge.panel_not_installed)
            }
            PanelText {
                objectName: "collection_download_size"
                wrapMode: Text.NoWrap
                text: ModsPanelRules.collection_download_size(ModsBridge.panel_download_size)
            }
        }

        ModTable {
            objectName: "collection_table"
            Layout.fillWidth: true
            name_head: qsTr("Mod")
            detail_head: qsTr("Status")
            size_head: qsTr("Size")
            rows: root.found ? ModsBridge.panel_rows : null
            more_count: ModsBridge.panel_more
            more_text: ModsPanelRules.collection_more(ModsBridge.panel_more)
        }

        PanelText {
            objectName: "collection_explained"
            Layout.fillWidth: true
            text: ModsPanelRules.collection_explanation(ModsBridge.panel_members, ModsBridge.panel_not_installed)
        }
    }

    footer: [
        Button {
            objectName: "collection_cancel"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: ModsBridge.close_mods_panel()
        },
        Button {
            objectName: "collection_find"
            visible: !root.found
            primary: true
            text: qsTr("Find")
            badge: qsTr("Enter")
            onClicked: root.find()
        },
        Button {
            objectName: "collection_add"
            visible: root.found
            primary: true
            text: ModsPanelRules.collection_add_label(ModsBridge.panel_not_installed)
            badge: qsTr("Enter")
            onClicked: ModsBridge.confirm_mods_panel()
        }
    ]
}
