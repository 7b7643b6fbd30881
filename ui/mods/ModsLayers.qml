pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Mods screen's panels and menus over the main window: the panel
// ModsBridge.open_panel names (a range of panels shares one layer) and the
// menu ModsBridge.open_menu names, with the backdrop that closes it.
Item {
    id: root

    readonly property int panel: ModsBridge.open_panel

    ShellLayer {
        objectName: "layer_MUninstallPanel"
        when: root.panel >= ModsPanel.UninstallFirst && root.panel <= ModsPanel.UninstallLast
        sourceComponent: MUninstallPanel {}
    }
    ShellLayer {
        objectName: "layer_MCollectionPanel"
        when: root.panel >= ModsPanel.CollectionFirst && root.panel <= ModsPanel.CollectionLast
        sourceComponent: MCollectionPanel {}
    }
    ShellLayer {
        objectName: "layer_MLoadOrderPanel"
        when: root.panel === ModsPanel.LoadOrder
        sourceComponent: MLoadOrderPanel {}
    }

    MenuBackdrop {
        objectName: "backdrop_mods"
        anchors.fill: parent
        visible: ModsBridge.open_menu !== ModsMenu.None
        onDismissed: ModsBridge.open_menu = ModsMenu.None
    }
    ShellLayer {
        objectName: "layer_MSortMenu"
        when: ModsBridge.open_menu === ModsMenu.Sort
        sourceComponent: MSortMenu {}
    }
    ShellLayer {
        objectName: "layer_MMoreMenu"
        when: ModsBridge.open_menu === ModsMenu.More
        sourceComponent: MMoreMenu {}
    }
    ShellLayer {
        objectName: "layer_MCollMenu"
        when: ModsBridge.open_menu === ModsMenu.Collections
        sourceComponent: MCollMenu {}
    }
    ShellLayer {
        objectName: "layer_MRowMenu"
        when: ModsBridge.open_menu === ModsMenu.RowMenu
        sourceComponent: MRowMenu {}
    }
}
