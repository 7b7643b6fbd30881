pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Servers screen's filter menu: hide full servers, hide servers with a
// password, one map, a perspective and a maximum ping, and "Clear filters".
// It shows the filters the list service published and hands every choice
// to ListBridge; the marks follow once the service posts the new view back.
// No choice closes it ("Applies as you choose"). Which of its two lists is
// unfolded is its only state, and each opening starts with both folded.
MenuFrame {
    id: root

    // 0 no list unfolded, 1 the maps, 2 the pings.
    // The folded section that is open.
    enum Section {
        None,
        Map,
        Ping
    }
    property int open_section: FiltersMenu.None

    readonly property list<int> ping_choices: [0, 50, 100, 150, 250]

    function ping_text(ms: int): string {
        return ms > 0 ? String(ms) + " " + qsTr("ms") : qsTr("Any");
    }
    // "Any map" (the empty text), then the maps the servers reported.
    function map_choices(): list<string> {
        const maps = ListBridge.filter_maps;
        const out = [""];
        for (let i = 0; i < maps.length; ++i)
            out.push(maps[i]);
        return out;
    }
    function toggle_section(section: int) {
        root.open_section = root.open_section === section ? FiltersMenu.None : section;
    }

    anchor_x: ListBridge.menu_x
    anchor_y: ListBridge.menu_y
    menu_width: 300

    MenuHeader {
        width: root.row_width
        text: qsTr("Filters")
    }
    CheckRow {
        objectName: "filters_hide_full"
        width: root.row_width
        menu_line: true
        text: qsTr("Hide full servers")
        checked: ListBridge.hide_full
        onToggled: wanted => ListBridge.set_hide_full(wanted)
    }
    CheckRow {
        objectName: "filters_hide_passworded"
        width: root.row_width
        menu_line: true
        text: qsTr("Hide servers with a password")
        checked: ListBridge.hide_passworded
        onToggled: wanted => ListBridge.set_hide_password(wanted)
    }
    FilterLine {
        label: qsTr("Map")
        ChevronBox {
            objectName: "filters_map_box"
            y: 4
            text: ListBridge.map_filter === "" ? qsTr("Any map") : ListBridge.map_filter
            open: root.open_section === FiltersMenu.Map
            onClicked: root.toggle_section(FiltersMenu.Map)
        }
    }
    // The map list: "Any map" first, then the maps the servers reported.
    Repeater {
        model: root.open_section === FiltersMenu.Map ? root.map_choices() : []
        delegate: MenuItem {
            id: map_row
            required property int index
            required property string modelData
            objectName: "filters_map_" + index
            x: 16
            width: root.row_width - 16
            text: index === 0 ? qsTr("Any map") : modelData
            highlighted: index === 0 ? ListBridge.map_filter === "" : ListBridge.map_filter === modelData
            onClicked: {
                ListBridge.set_map_filter(map_row.modelData);
                root.open_section = FiltersMenu.None;
            }
        }
    }
    FilterLine {
        label: qsTr("Perspective")
        Row {
            y: 4
            spacing: 2
            Repeater {
                model: [Perspective.Any, Perspective.FirstPerson, Perspective.ThirdPerson]
                delegate: Rectangle {
                    id: segment
                    required property int index
                    required property int modelData
                    readonly property bool selected: ListBridge.perspective_filter === modelData
                    objectName: "filters_perspective_" + index
                    width: segment_text.implicitWidth + 20
                    height: 24
                    radius: 4
                    color: selected ? (WindowTheme.light ? "#DFE1E5" : "#43454A") : "transparent"
                    Text {
                        id: segment_text
                        anchors.centerIn: parent
                        text: segment.modelData === Perspective.Any ? qsTr("Any")
                              : segment.modelData === Perspective.FirstPerson ? qsTr("First")
                              : qsTr("Third")
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 13
                        color: segment.selected ? (WindowTheme.light ? "#000000" : "#DFE1E5") : (WindowTheme.light ? "#494B57" : "#B4B8BF")
                    }
                    ClickArea {
                        anchors.fill: parent
                        onClicked: ListBridge.set_perspective(segment.modelData)
                    }
                }
            }
        }
    }
    FilterLine {
        label: qsTr("Maximum ping")
        ChevronBox {
            objectName: "filters_ping_box"
            y: 4
            text: root.ping_text(ListBridge.max_ping)
            open: root.open_section === FiltersMenu.Ping
            onClicked: root.toggle_section(FiltersMenu.Ping)
        }
    }
    Repeater {
        model: root.open_section === FiltersMenu.Ping ? root.ping_choices : []
        delegate: MenuItem {
            id: ping_row
            required property int index
            required property int modelData
            objectName: "filters_ping_" + index
            x: 16
            width: root.row_width - 16
            text: root.ping_text(modelData)
            highlighted: ListBridge.max_ping === modelData
            onClicked: {
                ListBridge.set_max_ping(ping_row.modelData);
                root.open_section = FiltersMenu.None;
            }
        }
    }
    Item {
        width: root.row_width
        height: 4
    }
    Item {
        objectName: "filters_footer"
        width: root.row_width
        height: 33
        Rectangle {
            width: parent.width
            height: 1
            color: WindowTheme.light ? "#EBECF0" : "#393B40"
        }
        Text {
            id: clear_text
            objectName: "filters_clear"
            x: 8
            y: 9
            height: 16
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Clear filters")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: WindowTheme.accent
            ClickArea {
                anchors.fill: parent
                onClicked: ListBridge.clear_filters()
            }
        }
        Text {
            x: parent.width - 8 - width
            y: 9
            height: 16
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Applies as you choose")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: WindowTheme.light ? "#5A5D6B" : "#9DA0A8"
        }
    }
}
