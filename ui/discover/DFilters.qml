pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Discover filters popup: four choice sections (language, list, group,
// map), the maximum ping, five switches, "Clear all" and how many listings
// pass. Everything it shows is DiscoverBridge's; every choice goes to the
// Discover service, and the marks follow once it publishes the view back.
// No choice closes it. Which section is unfolded is its only state, and
// each opening starts with all of them folded.
MenuFrame {
    id: root

    // 0 nothing unfolded, 1 to 4 the choice section at 0 to 3, 5 the pings.
    property int open_section: 0
    readonly property int ping_section: 5
    readonly property list<int> sections: [DiscoverTextFilter.Language, DiscoverTextFilter.List, DiscoverTextFilter.Group, DiscoverTextFilter.Map]

    function options_of(section: int): list<string> {
        switch (section) {
        case DiscoverTextFilter.Language:
            return DiscoverBridge.language_options;
        case DiscoverTextFilter.List:
            return DiscoverBridge.list_options;
        case DiscoverTextFilter.Group:
            return DiscoverBridge.group_options;
        }
        return DiscoverBridge.map_options;
    }
    function selected_of(section: int): string {
        switch (section) {
        case DiscoverTextFilter.Language:
            return DiscoverBridge.language_filter;
        case DiscoverTextFilter.List:
            return DiscoverBridge.list_filter;
        case DiscoverTextFilter.Group:
            return DiscoverBridge.group_filter;
        }
        return DiscoverBridge.map_filter;
    }
    // "Any" first, then the service's values in its order.
    function labels_of(section: int): list<string> {
        const options = root.options_of(section);
        const out = [DiscoverMenuRules.choice_text("")];
        for (let i = 0; i < options.length; ++i)
            out.push(options[i]);
        return out;
    }
    function ping_labels(): list<string> {
        return DiscoverMenuRules.ping_labels();
    }
    function toggle(section: int) {
        root.open_section = root.open_section === section ? 0 : section;
    }

    anchor_x: DiscoverMenuRules.menu_x(DiscoverBridge.menu_x, DiscoverBridge.menu_anchor_x, width, 300)
    anchor_y: DiscoverMenuRules.menu_y(DiscoverBridge.menu_x, DiscoverBridge.menu_y, DiscoverBridge.menu_anchor_y)
    menu_width: 300

    MenuHeader {
        width: root.row_width
        text: qsTr("Filters")
    }
    Repeater {
        model: root.sections
        delegate: Column {
            id: section
            required property int index
            required property int modelData
            readonly property string selected: root.selected_of(modelData)
            readonly property bool unfolded: root.open_section === index + 1
            width: root.row_width

            FilterLine {
                label: DiscoverMenuRules.filter_title(section.modelData)
                ChevronBox {
                    objectName: "dfilters_box_" + section.index
                    x: parent.width - width
                    y: 4
                    text: DiscoverMenuRules.choice_text(section.selected)
                    open: section.unfolded
                    onClicked: root.toggle(section.index + 1)
                }
            }
            BoundLoader {
                id: choices
                active: section.unfolded
                x: 16
                width: root.row_width - 16
                sourceComponent: DChoiceList {
                    objectName: "dfilters_choice_" + section.index
                    view_top: root.view_top - section.y - choices.y
                    view_height: root.view_room
                    labels: root.labels_of(section.modelData)
                    current: DiscoverMenuRules.choice_index(root.options_of(section.modelData), section.selected)
                    onChosen: index => {
                        const options = root.options_of(section.modelData);
                        const value = index === 0 ? "" : options[index - 1];
                        root.open_section = 0;
                        DiscoverBridge.set_filter_choice(section.modelData, value);
                    }
                }
            }
        }
    }
    FilterLine {
        label: qsTr("Maximum ping")
        ChevronBox {
            objectName: "dfilters_ping_box"
            x: parent.width - width
            y: 4
            text: DiscoverMenuRules.ping_text(DiscoverBridge.max_ping)
            open: root.open_section === root.ping_section
            onClicked: root.toggle(root.ping_section)
        }
    }
    BoundLoader {
        active: root.open_section === root.ping_section
        x: 16
        width: root.row_width - 16
        sourceComponent: DChoiceList {
            objectName: "dfilters_ping"
            labels: root.ping_labels()
            current: DiscoverMenuRules.ping_index(DiscoverBridge.max_ping)
            onChosen: index => {
                const ms = DiscoverMenuRules.ping_choice(index);
                root.open_section = 0;
                DiscoverBridge.set_max_ping(ms);
            }
        }
    }
    MenuRule {
        width: root.row_width
    }
    Repeater {
        model: [DiscoverFlag.HideFull, DiscoverFlag.HidePassworded, DiscoverFlag.HideDown, DiscoverFlag.AiOnly, DiscoverFlag.MineOnly]
        delegate: CheckRow {
            id: flag_row
            required property int index
            required property int modelData
            readonly property bool on: modelData === DiscoverFlag.HideFull ? DiscoverBridge.hide_full
                                     : modelData === DiscoverFlag.HidePassworded ? DiscoverBridge.hide_passworded
                                     : modelData === DiscoverFlag.HideDown ? DiscoverBridge.hide_down
                                     : modelData === DiscoverFlag.AiOnly ? DiscoverBridge.ai_only
                                     : DiscoverBridge.mine_only
            objectName: "dfilters_switch_" + index
            width: root.row_width
            menu_line: true
            text: modelData === DiscoverFlag.HideFull ? qsTr("Hide full servers")
                  : modelData === DiscoverFlag.HidePassworded ? qsTr("Hide servers with a password")
                  : modelData === DiscoverFlag.HideDown ? qsTr("Hide servers not answering")
                  : modelData === DiscoverFlag.AiOnly ? qsTr("AI encounters only")
                  : qsTr("Only my listings")
            checked: on
            onToggled: wanted => DiscoverBridge.set_filter_switch(flag_row.modelData, wanted)
        }
    }
    Item {
        objectName: "dfilters_footer"
        width: root.row_width
        height: 33
        Rectangle {
            width: parent.width
            height: 1
            color: ThemeColours.hover
        }
        Text {
            objectName: "dfilters_clear"
            x: 8
            y: 9
            height: 16
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Clear all")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: WindowTheme.accent
            ClickArea {
                anchors.fill: parent
                onClicked: DiscoverBridge.clear_filters()
            }
        }
        Text {
            objectName: "dfilters_count"
            x: parent.width - 8 - width
            y: 9
            height: 16
            verticalAlignment: Text.AlignVCenter
            text: DiscoverMenuRules.shown_count(DiscoverBridge.rows.count, DiscoverBridge.listing_count)
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
    }
}
