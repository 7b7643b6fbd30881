import QtQuick
import Tarnik

// One page of the main window: the screen component `type_name`, always
// made, and shown only while the window's page is `page_number`.
Loader {
    id: root

    property string type_name: ""
    property int page_number: 0
    property int current_page: 0

    objectName: "screen_" + type_name
    visible: current_page === page_number
    sourceComponent: ScreenComponents.component(type_name) || empty_screen

    Component {
        id: empty_screen
        EmptyScreen {}
    }
}
