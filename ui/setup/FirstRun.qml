pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The first-run flow over the window below its title bar: one card, four
// steps (formats, player name, the PC check, where to start), Back and
// Continue, "Skip setup", and Return, which does what the step allows.
// Its step, name and tour switch live in SetupBridge; FirstRunRules decides
// the words and when the flow moves on.
FocusScope {
    id: root

    objectName: "first_run"
    focus: true

    readonly property int step: SetupBridge.step
    readonly property bool can_continue: FirstRunRules.can_continue(
        SetupBridge.step, SetupBridge.check_running, SetupBridge.player_name)

    function take_keys() {
        card.forceActiveFocus();
    }
    // The card takes the keys before the step changes: the name step's
    // field, made by the change, takes them from it.
    function next_step() {
        root.take_keys();
        SetupBridge.step = root.step + 1;
        if (SetupBridge.step === FirstRunStep.Check)
            SetupBridge.run_pc_check();
    }
    function back() {
        root.take_keys();
        SetupBridge.step = root.step - 1;
    }
    function finish(choice: int) {
        SetupBridge.finish(SetupBridge.player_name, choice, SetupBridge.show_tour);
    }
    function on_return() {
        if (root.step === FirstRunStep.Start)
            root.finish(FirstRunRules.return_choice(SetupBridge.needs_attention));
        else if (root.can_continue)
            root.next_step();
    }

    Component.onCompleted: root.take_keys()

    // The page under the flow keeps its own controls in the window's chain.
    TabTrap {
        id: trap
        area: card
        rest: card
    }

    Rectangle {
        objectName: "first_run_area"
        y: 40
        width: root.width
        height: Math.max(0, root.height - 40)
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"

        // Presses outside the card reach nothing below.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }

        Rectangle {
            id: card
            objectName: "first_run_card"
            focus: true
            width: 560
            height: column.implicitHeight + 48
            x: (parent.width - width) / 2
            y: Math.max(20, (parent.height - height) / 2)
            radius: 8
            color: ThemeColours.surface_header
            border.width: 1
            border.color: WindowTheme.light ? "#DFE1E5" : "#43454A"

            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    root.on_return();
                    event.accepted = true;
                } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                    trap.move(event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier) === 0);
                    event.accepted = true;
                }
            }

            ColumnLayout {
                id: column
                x: 32
                y: 24
                width: 496
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    AppLogo {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                    }
                    Text {
                        text: "Tarnik"
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: ThemeColours.text
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    TextLink {
                        objectName: "skip_setup"
                        text: qsTr("Skip setup")
                        font.pixelSize: 12
                        onClicked: root.finish(FinishChoice.Skip)
                    }
                }

                Row {
                    objectName: "step_marks"
                    spacing: 6
                    Repeater {
                        model: 4
                        delegate: Rectangle {
                            required property int index
                            width: index === root.step ? 20 : 7
                            height: 7
                            radius: 3.5
                            color: index === root.step ? WindowTheme.accent : ThemeColours.hover
                        }
                    }
                }

                Icon {
                    name: FirstRunRules.icon(SetupBridge.step, SetupBridge.needs_attention)
                    size: 36
                    color: WindowTheme.accent
                }
                Text {
                    objectName: "first_run_title"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: FirstRunRules.title(SetupBridge.step, SetupBridge.check_running,
                                              SetupBridge.needs_attention, SetupBridge.player_name)
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: ThemeColours.text
                }
                Text {
                    objectName: "first_run_body"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: FirstRunRules.body(SetupBridge.step, SetupBridge.needs_attention)
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text_secondary
                }

                BoundLoader {
                    objectName: "step_formats"
                    Layout.fillWidth: true
                    active: root.step === FirstRunStep.Welcome
                    visible: active
                    sourceComponent: FirstRunFormats {}
                }
                BoundLoader {
                    objectName: "step_name"
                    Layout.fillWidth: true
                    active: root.step === FirstRunStep.Name
                    visible: active
                    sourceComponent: FirstRunName {
                        onMove_on: root.on_return()
                    }
                }
                BoundLoader {
                    objectName: "step_check"
                    Layout.fillWidth: true
                    active: root.step === FirstRunStep.Check
                    visible: active
                    sourceComponent: FirstRunChecks {}
                }
                BoundLoader {
                    objectName: "step_start"
                    Layout.fillWidth: true
                    active: root.step === FirstRunStep.Start
                    visible: active
                    sourceComponent: FirstRunStart {
                        onChosen: (choice) => root.finish(choice)
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    BoundLoader {
                        active: root.step !== FirstRunStep.Welcome
                        sourceComponent: Button {
                            objectName: "first_run_back"
                            text: qsTr("Back")
                            onClicked: root.back()
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    BoundLoader {
                        active: root.step !== FirstRunStep.Start
                        sourceComponent: Button {
                            objectName: "first_run_continue"
                            primary: true
                            text: qsTr("Continue")
                            badge: qsTr("Enter")
                            enabled: root.can_continue
                            disabled_note: root.step === FirstRunStep.Check ? qsTr("checking") : ""
                            onClicked: root.next_step()
                        }
                    }
                }
            }
        }
    }
}
