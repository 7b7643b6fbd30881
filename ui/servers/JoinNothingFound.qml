pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The join panel when no DayZ server answered at the address.
Column {
    id: root

    PanelText {
        objectName: "join_nothing_text"
        width: root.width
        strong: true
        text: qsTr("No DayZ server answered at %1.").arg(JoinPanelBridge.join_lookup_address)
    }
    PanelText {
        width: root.width
        text: qsTr("Check the address with the server's owner. If the server is restarting, try again when it's back.")
    }
}
