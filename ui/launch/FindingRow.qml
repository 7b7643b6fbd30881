pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One pre-launch finding: a coloured icon, its title and sentence, and its
// fix where it has one (its mods, the password, a Steam page, Fix mods). It
// decides nothing; the password and "Remember it" live in the bridge.
Item {
    id: root

    property finding finding
    // The finding's mods (ModItemView lines).
    property RecordModel items: null
    // The scroll area the row lies in: its mods are made as they come into
    // its view.
    property Flickable view: null
    property bool fix_offered: false
    // A 1 px line above the row, as between two findings of a list.
    property bool separated: false

    signal steam_action_clicked
    signal password_entered
    signal fix_mods_clicked

    readonly property real gap: 8
    readonly property int kind: finding.kind
    readonly property string title: Says.says_launch_readiness(finding)
    readonly property string sentence: Says.says_join_readiness(finding)
    readonly property string store_action: Says.says_store_action(finding)
    readonly property color severity_colour: finding.severity === FindingSeverity.Stops ? ThemeColours.danger
                                           : finding.severity === FindingSeverity.Warns ? ThemeColours.warning
                                           : finding.severity === FindingSeverity.Choice ? WindowTheme.accent
                                           : ThemeColours.text_muted

    function icon_of(kind) {
        switch (kind) {
        case FindingKind.DlcNotOwned: return "lock";
        case FindingKind.UpdateRunning: return "upd";
        case FindingKind.UpdatePending: return "version";
        case FindingKind.DayzOlder: return "version";
        case FindingKind.ServerOlder: return "version";
        case FindingKind.ModsToDownload: return "mods";
        case FindingKind.ModsNotReady: return "mods";
        case FindingKind.ModListUnknown: return "mods";
        case FindingKind.DlcNotInstalled: return "upd";
        case FindingKind.DlcUnchecked: return "lock";
        case FindingKind.NoAnswer: return "warn";
        case FindingKind.Full: return "full";
        case FindingKind.DayzRunning: return "play-o";
        case FindingKind.Password: return "key";
        case FindingKind.ClearCaches: return "maint";
        default: return "warn";
        }
    }

    readonly property real separator_room: separated ? 1 : 0

    implicitHeight: separator_room + line.implicitHeight + 2 * gap
    Layout.fillWidth: true
    Layout.preferredHeight: implicitHeight

    Rectangle {
        objectName: "finding_separator"
        visible: root.separated
        width: root.width
        height: 1
        color: WindowTheme.light ? "#EBECF0" : "#393B40"
    }

    RowLayout {
        id: line
        x: 0
        y: root.separator_room + root.gap
        width: root.width
        spacing: root.gap

        Icon {
            objectName: "finding_icon"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 18
            name: root.icon_of(root.kind)
            size: 18
            color: root.severity_colour
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4

            Text {
                objectName: "finding_title"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.preferShaping: false
                font.family: "Inter"
                font.pixelSize: 13
                font.weight: 600
                color: root.finding.severity === FindingSeverity.Stops ? ThemeColours.danger : ThemeColours.text
            }

            Text {
                objectName: "finding_sentence"
                visible: root.sentence !== ""
                Layout.fillWidth: true
                text: root.sentence
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.preferShaping: false
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }

            BoundLoader {
                objectName: "finding_mods"
                active: root.items !== null && root.items.count > 0
                visible: active
                Layout.fillWidth: true
                Layout.rightMargin: 8
                sourceComponent: Component {
                    ModStateList {
                        lines: root.items
                        view: root.view
                    }
                }
            }

            BoundLoader {
                objectName: "finding_password"
                active: root.kind === FindingKind.Password
                visible: active
                Layout.fillWidth: true
                sourceComponent: Component {
                    ColumnLayout {
                        spacing: 6

                        RowLayout {
                            spacing: root.gap

                            Field {
                                id: password_field
                                objectName: "finding_password_field"
                                Layout.fillWidth: false
                                Layout.preferredWidth: 220
                                Layout.maximumWidth: 220
                                text: ServerPanelsBridge.summary_password
                                password: !ServerPanelsBridge.summary_password_shown
                                onEdited: typed => ServerPanelsBridge.summary_password = typed
                                keeps_enter: true
                                onAccepted: root.password_entered()

                                // Typing replaces the binding above; this keeps
                                // following the bridge when it is cleared there.
                                Connections {
                                    target: ServerPanelsBridge
                                    function onSummary_password_changed() {
                                        password_field.text = ServerPanelsBridge.summary_password;
                                    }
                                }
                            }

                            Button {
                                objectName: "finding_password_show"
                                icon: "eye"
                                text: ServerPanelsBridge.summary_password_shown ? qsTr("Hide")
                                                                                : qsTr("Show")
                                onClicked: ServerPanelsBridge.summary_password_shown
                                           = !ServerPanelsBridge.summary_password_shown
                            }
                        }

                        // "Remember it" or the note, made only for the
                        // row that shows it.
                        BoundLoader {
                            active: root.finding.number === PasswordRow.MayRemember
                            visible: active
                            sourceComponent: Component {
                                CheckRow {
                                    objectName: "finding_remember"
                                    text: qsTr("Remember it")
                                    checked: ServerPanelsBridge.remember_choice
                                    onToggled: wanted => ServerPanelsBridge.remember_choice = wanted
                                }
                            }
                        }

                        BoundLoader {
                            active: root.finding.number === PasswordRow.AskedEveryTime
                            visible: active
                            Layout.fillWidth: true
                            sourceComponent: Component {
                                PanelText {
                                    objectName: "finding_asked_note"
                                    font.pixelSize: 12
                                    text: qsTr("Asked every time, as this server is set. Change that in Edit server.")
                                }
                            }
                        }
                    }
                }
            }
        }

        // The two fixes are made only while they show: most findings offer
        // neither, and two buttons a row made in the frame the summary
        // opens cost more than the row's words.
        Row {
            Layout.alignment: Qt.AlignTop
            spacing: root.gap

            BoundLoader {
                active: root.store_action !== ""
                visible: active
                sourceComponent: Component {
                    Button {
                        objectName: "finding_steam_action"
                        compact: true
                        text: root.store_action
                        icon: root.kind === FindingKind.DlcNotOwned ? "store" : ""
                        onClicked: root.steam_action_clicked()
                    }
                }
            }

            BoundLoader {
                active: root.kind === FindingKind.ModsToDownload && root.fix_offered
                visible: active
                sourceComponent: Component {
                    Button {
                        objectName: "finding_fix_mods"
                        compact: true
                        text: qsTr("Fix mods")
                        onClicked: root.fix_mods_clicked()
                    }
                }
            }
        }
    }
}
