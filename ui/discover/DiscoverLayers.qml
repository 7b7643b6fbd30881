pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Discover screen's panels and menus over the main window: the panel
// DiscoverPanelsBridge.open_panel names (a range of panels shares one
// layer) and the menu DiscoverBridge.open_menu names, with the backdrop
// that closes it.
Item {
    id: root

    readonly property int panel: DiscoverPanelsBridge.open_panel

    ShellLayer {
        objectName: "layer_DListsPanel"
        when: root.panel === DiscoverPanel.Lists
        sourceComponent: DListsPanel {}
    }
    ShellLayer {
        objectName: "layer_DSignInPanel"
        when: root.panel >= DiscoverPanel.SignInFirst && root.panel <= DiscoverPanel.SignInLast
        sourceComponent: DSignInPanel {}
    }
    ShellLayer {
        objectName: "layer_DListingPanel"
        when: root.panel === DiscoverPanel.ListingEditor
        sourceComponent: DListingPanel {}
    }
    ShellLayer {
        objectName: "layer_DReportPanel"
        when: root.panel === DiscoverPanel.Report
        sourceComponent: DReportPanel {}
    }
    ShellLayer {
        objectName: "layer_DMovedPanel"
        when: root.panel === DiscoverPanel.MovedServer
        sourceComponent: DMovedPanel {}
    }
    ShellLayer {
        objectName: "layer_DGroupsPanel"
        when: root.panel === DiscoverPanel.Groups
        sourceComponent: DGroupsPanel {}
    }
    ShellLayer {
        objectName: "layer_DBlacklistPanel"
        when: root.panel === DiscoverPanel.Blacklist
        sourceComponent: DBlacklistPanel {}
    }
    ShellLayer {
        objectName: "layer_DAdminPanel"
        when: root.panel >= DiscoverPanel.AdminFirst && root.panel <= DiscoverPanel.AdminLast
        sourceComponent: DAdminPanel {}
    }

    MenuBackdrop {
        objectName: "backdrop_discover"
        anchors.fill: parent
        visible: DiscoverBridge.open_menu !== DiscoverMenu.None
        passes_on: true
        current: DiscoverBridge.open_menu
        onDismissed: DiscoverBridge.open_menu = DiscoverMenu.None
    }
    ShellLayer {
        objectName: "layer_DFilters"
        when: DiscoverBridge.open_menu === DiscoverMenu.Filters
        sourceComponent: DFilters {}
    }
    ShellLayer {
        objectName: "layer_DSort"
        when: DiscoverBridge.open_menu === DiscoverMenu.Sort
        sourceComponent: DSort {}
    }
    ShellLayer {
        objectName: "layer_DRowMenu"
        when: DiscoverBridge.open_menu === DiscoverMenu.RowMenu
        sourceComponent: DRowMenu {}
    }
    ShellLayer {
        objectName: "layer_DAddList"
        when: DiscoverBridge.open_menu === DiscoverMenu.AddToList
        sourceComponent: DAddList {}
    }
    ShellLayer {
        objectName: "layer_DYours"
        when: DiscoverBridge.open_menu === DiscoverMenu.YourListings
        sourceComponent: DYours {}
    }
    ShellLayer {
        objectName: "layer_DSetGroup"
        when: DiscoverBridge.open_menu === DiscoverMenu.SetGroup
        sourceComponent: DSetGroup {}
    }
}
