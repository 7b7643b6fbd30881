pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Servers screen's panels and menus over the main window: the panel
// ServerPanelsBridge.open_panel names, the join panel, and the menu
// ListBridge.open_menu names with the backdrop that closes it.
Item {
    id: root

    readonly property int panel: ServerPanelsBridge.open_panel

    ShellLayer {
        objectName: "layer_AddPanel"
        when: root.panel >= ServerPanel.AddEntry && root.panel <= ServerPanel.AddAlreadySaved
        sourceComponent: AddPanel {}
    }
    ShellLayer {
        objectName: "layer_ImportPanel"
        when: root.panel === ServerPanel.ImportEntry || root.panel === ServerPanel.ImportFailed
        sourceComponent: ImportPanel {}
    }
    ShellLayer {
        objectName: "layer_SharePanel"
        when: root.panel === ServerPanel.ShareQuestion
        sourceComponent: SharePanel {}
    }
    ShellLayer {
        objectName: "layer_RemovePanel"
        when: root.panel === ServerPanel.RemoveQuestion
        sourceComponent: RemovePanel {}
    }
    ShellLayer {
        objectName: "layer_EditPanel"
        when: root.panel === ServerPanel.Edit
        sourceComponent: EditPanel {}
    }
    ShellLayer {
        objectName: "layer_SummaryPanel"
        when: root.panel === ServerPanel.LaunchSummary
        sourceComponent: SummaryPanel {}
    }
    ShellLayer {
        objectName: "layer_SkipPanel"
        when: root.panel === ServerPanel.SkipMods
        sourceComponent: SkipPanel {}
    }
    ShellLayer {
        objectName: "layer_MaintPanel"
        when: root.panel === ServerPanel.ClearCaches
        sourceComponent: MaintPanel {}
    }
    ShellLayer {
        objectName: "layer_JoinPanel"
        when: JoinPanelBridge.join_state !== JoinState.Closed
        sourceComponent: JoinPanel {}
    }

    MenuBackdrop {
        objectName: "backdrop_window"
        anchors.fill: parent
        visible: ListBridge.open_menu !== ListMenu.None
        onDismissed: ListBridge.open_menu = ListMenu.None
    }
    ShellLayer {
        objectName: "layer_SortMenu"
        when: ListBridge.open_menu === ListMenu.Sort
        sourceComponent: SortMenu {}
    }
    ShellLayer {
        objectName: "layer_FiltersMenu"
        when: ListBridge.open_menu === ListMenu.Filters
        sourceComponent: FiltersMenu {}
    }
    ShellLayer {
        objectName: "layer_GroupMenu"
        when: ListBridge.open_menu === ListMenu.Group
        sourceComponent: GroupMenu {}
    }
    ShellLayer {
        objectName: "layer_TypesMenu"
        when: ListBridge.open_menu === ListMenu.Types
        sourceComponent: TypesMenu {}
    }
    ShellLayer {
        objectName: "layer_ServerRowMenu"
        when: ListBridge.open_menu === ListMenu.RowMenu
        sourceComponent: ServerRowMenu {}
    }
}
