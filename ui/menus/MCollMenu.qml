pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Mods screen's collection menu: all mods, one row per collection and
// the mods in none, then "Add collection…". A filter row tells the service
// and then closes the menu; the tick follows the filter the service
// publishes. Forgetting a collection keeps the menu open: its row goes when
// the service's new list arrives.
ModsMenuFrame {
    id: root

    function choose(kind: int, name: string) {
        ModsBridge.set_collection_filter(kind, name);
        ModsBridge.open_menu = ModsMenu.None;
    }

    menu_width: 270

    MenuHeader {
        width: root.row_width
        text: qsTr("Collection")
    }
    CollItem {
        objectName: "coll_all"
        width: root.row_width
        label: qsTr("All mods")
        count: ModsBridge.state_counts.length > 0 ? ModsBridge.state_counts[0] : 0
        selected: ModsBridge.collection_filter === ModsCollectionFilter.All
        onClicked: root.choose(ModsCollectionFilter.All, "")
    }
    Repeater {
        model: ModsBridge.collection_names
        delegate: Item {
            id: collection_row
            required property int index
            required property string title
            required property int count
            width: root.row_width
            height: 28
            CollItem {
                objectName: "coll_" + collection_row.index
                width: collection_row.width
                label: collection_row.title
                count: collection_row.count
                removable: true
                selected: ModsBridge.collection_filter === ModsCollectionFilter.Collection && ModsBridge.collection_filter_name === collection_row.title
                onClicked: root.choose(ModsCollectionFilter.Collection, collection_row.title)
                onForget: ModsBridge.forget_collection(collection_row.title)
            }
        }
    }
    CollItem {
        objectName: "coll_none"
        width: root.row_width
        label: qsTr("Not in a collection")
        count: ModsBridge.no_collection_count
        selected: ModsBridge.collection_filter === ModsCollectionFilter.NoCollection
        onClicked: root.choose(ModsCollectionFilter.NoCollection, "")
    }
    MenuRule {
        width: root.row_width
    }
    MenuItem {
        objectName: "coll_add"
        width: root.row_width
        icon: "plus"
        text: qsTr("Add collection…")
        onClicked: {
            ModsBridge.open_menu = ModsMenu.None;
            ModsBridge.open_collection_panel();
        }
    }
}
