pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Joining a server once by its address: the form, the lookup, the choice
// among several answers and the nothing-found view, one per JoinState. The
// state lives on JoinPanelBridge; the panel fires its callbacks and moves
// only between nothing found and the form itself.
Panel {
    id: root

    readonly property int stage: JoinPanelBridge.join_state

    // The stage's main action (Enter and its accent button).
    function submit() {
        switch (root.stage) {
        case JoinState.Form:
            if (JoinPanelBridge.join_address !== "")
                JoinPanelBridge.join_server(JoinPanelBridge.join_address,
                                            JoinPanelBridge.join_password,
                                            JoinPanelBridge.join_save);
            break;
        case JoinState.Pick:
            JoinPanelBridge.join_pick_server(JoinPanelBridge.join_pick);
            break;
        case JoinState.NothingFound:
            JoinPanelBridge.join_retry();
            break;
        default:
            break;
        }
    }

    title: qsTr("Join by address")
    subtitle: qsTr("Join a server without saving it")
    icon: "link"
    card_max_width: 520
    body_floor: 196
    note: root.stage === JoinState.Form ? qsTr("Runs the same checks as Launch.")
        : root.stage === JoinState.Pick ? qsTr("↑ ↓ to choose")
        : ""

    // The form's fields go with the form: the keys come back to the panel.
    onStageChanged: if (root.stage !== JoinState.Form) root.take_focus()
    onClose: JoinPanelBridge.join_cancel()
    onConfirm: root.submit()
    onStep: delta => JoinPanelBridge.join_step(delta)

    // Keys that a focused field lets through act as the panel's (the frame's own).

    BoundLoader {
        objectName: "join_form_slot"
        active: root.stage === JoinState.Form
        visible: active
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        sourceComponent: JoinAddressForm {
            onSubmitted: root.submit()
        }
    }
    BoundLoader {
        objectName: "join_looking_slot"
        active: root.stage === JoinState.LookingUp
        visible: active
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        sourceComponent: JoinLookingUp {}
    }
    BoundLoader {
        objectName: "join_answers_slot"
        active: root.stage === JoinState.Pick
        visible: active
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        sourceComponent: JoinAnswerList {
            onJoin: index => JoinPanelBridge.join_pick_server(index)
        }
    }
    BoundLoader {
        objectName: "join_nothing_slot"
        active: root.stage === JoinState.NothingFound
        visible: active
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        sourceComponent: JoinNothingFound {}
    }

    footer: [
        Button {
            objectName: "join_close"
            visible: root.stage === JoinState.NothingFound
            text: qsTr("Close")
            badge: qsTr("Esc")
            onClicked: root.close()
        },
        Button {
            objectName: "join_change_address"
            visible: root.stage === JoinState.NothingFound
            text: qsTr("Change address")
            onClicked: JoinPanelBridge.change_join_address()
        },
        Button {
            objectName: "join_try_again"
            visible: root.stage === JoinState.NothingFound
            primary: true
            icon: "refresh"
            text: qsTr("Try again")
            badge: qsTr("Enter")
            onClicked: JoinPanelBridge.join_retry()
        },
        Button {
            objectName: "join_cancel"
            visible: root.stage !== JoinState.NothingFound
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.close()
        },
        Button {
            objectName: "join_look_up"
            visible: root.stage === JoinState.Form
            enabled: JoinPanelBridge.join_address !== ""
            primary: true
            icon: "play"
            text: qsTr("Join")
            badge: qsTr("Enter")
            disabled_note: qsTr("type an address")
            onClicked: root.submit()
        },
        Button {
            objectName: "join_pick"
            visible: root.stage === JoinState.Pick
            primary: true
            icon: "play"
            text: qsTr("Join")
            badge: qsTr("Enter")
            onClicked: root.submit()
        }
    ]
}
