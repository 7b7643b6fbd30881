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
        text: qsTranslate("JoinPanel", "No DayZ server answered at {}.")
                  .replace("{}", () => JoinPanelBridge.join_lookup_address)
    }
    PanelText {
        width: root.width
        text: qsTranslate("JoinPanel", "Check the address with the server's owner. If the server is restarting, try again when it's back.")
    }
}
