pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One mod of the Mods list under the column heads (ModsColumns): its state
// with the need line or the download's progress, its name with the Workshop
// id and collection, its size, the three date cells while the list is wide
// (their dates move into the name's second line otherwise) and how many
// saved servers need it. The row only shows its record and reports the
// pointer: selection lives in the Mods screen service, which tells the row
// through the record's `selected`. Texts from the Workshop or the user are
// plain text.
Item {
    id: root

    required property int index
    required property modRow record
    // The row menu is open on this row.
    property bool menu_open: false

    // A left press: ModsClick.Toggle under Ctrl, else Range under Shift,
    // else Plain (Ctrl wins when both are held).
    signal pressed(int mode)
    signal double_clicked
    // A right press at (x, y) within the row.
    signal menu_requested(real x, real y)

    readonly property bool wide: ModsColumns.wide
    readonly property real name_x: ModsColumns.status_width
    readonly property real size_x: name_x + ModsColumns.name_width
    readonly property real installed_x: size_x + ModsColumns.size_width
    readonly property real workshop_x: installed_x + ModsColumns.installed_width
    readonly property real servers_x: workshop_x + ModsColumns.workshop_width
    readonly property real last_used_x: servers_x + ModsColumns.servers_width

    // After the Workshop id: the collection, and the dates while the list
    // has no columns for them.
    readonly property string details: (record.collection === "" ? "" : " · " + record.collection)
                                      + (wide ? "" : MW.mw_mod_dates_line(record))

    height: ModsColumns.row_height

    // Opaque, in the page's own colour when the row is neither chosen nor
    // pointed at: the software renderer then paints a row's texts within
    // its rectangle instead of gathering every text's area of every row
    // into one dirty region, which cost a scrolled frame more than drawing
    // it.
    Rectangle {
        objectName: "row_background"
        width: root.width
        height: root.height
        color: root.record.selected ? WindowTheme.highlight
             : (root.menu_open || pointer.containsMouse) ? ThemeColours.hover : ThemeColours.page_background
    }
    Rectangle {
        y: root.height - 1
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    MouseArea {
        id: pointer
        objectName: "row_pointer"
        width: root.width
        height: root.height
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                root.menu_requested(mouse.x, mouse.y);
                return;
            }
            if (mouse.modifiers & Qt.ControlModifier)
                root.pressed(ModsClick.Toggle);
            else if (mouse.modifiers & Qt.ShiftModifier)
                root.pressed(ModsClick.Range);
            else
                root.pressed(ModsClick.Plain);
        }
        onDoubleClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                root.double_clicked();
        }
    }

    // Status: the state, then the need line or the download's progress.
    Column {
        objectName: "status_cell"
        x: 8
        width: ModsColumns.status_width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        StatePill {
            objectName: "state_pill"
            width: parent.width
            state: root.record.state
        }
        BoundLoader {
            objectName: "need_line"
            active: root.record.need >= ModNeed.Download && root.record.need <= ModNeed.Queued
            visible: active
            width: parent.width
            sourceComponent: Text {
                elide: Text.ElideRight
                text: MW.mw_mod_need_line(root.record)
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
        BoundLoader {
            objectName: "download_progress"
            active: root.record.need === ModNeed.Downloading
            visible: active
            sourceComponent: TaskLine {
                form: TaskLine.BarOnly
                bar_width: 56
                beside_spacing: 6
                beside_colour: ThemeColours.text_muted
                task: TaskRules.working(TaskKind.ModDownload, root.record.progress_percent)
            }
        }
    }

    // Mod: the name over the Workshop id and its details.
    Column {
        objectName: "mod_cell"
        x: root.name_x + 8
        width: Math.max(0, ModsColumns.name_width - 16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "mod_name"
            width: parent.width
            elide: Text.ElideRight
            text: root.record.title
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: ThemeColours.text
        }
        Row {
            width: parent.width

            Text {
                id: workshop_id
                objectName: "workshop_id"
                width: Math.min(implicitWidth, parent.width)
                elide: Text.ElideRight
                text: root.record.workshop_id
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
            Text {
                objectName: "mod_details"
                width: Math.max(0, parent.width - workshop_id.width)
                elide: Text.ElideRight
                text: root.details
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }

    // Size: the size on disk, or the Workshop's for a mod not installed.
    Column {
        objectName: "size_cell"
        x: root.size_x + 8
        width: ModsColumns.size_width - 16
        anchors.verticalCenter: parent.verticalCenter

        Text {
            objectName: "size_text"
            width: parent.width
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            text: root.record.size_text
            textFormat: Text.PlainText
            font.family: "JetBrains Mono"
            font.pixelSize: 13
            color: ThemeColours.text_secondary
        }
        BoundLoader {
            objectName: "on_workshop"
            active: !root.record.installed && root.record.size_text !== ""
            visible: active
            // The label may use the cell's left padding: "on Workshop" is a
            // little wider than the size's 72 px.
            x: -8
            width: parent.width + 8
            sourceComponent: Text {
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                text: qsTranslate("Row", "on Workshop")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }

    component DateCell: Text {
        height: ModsColumns.row_height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 13
    }

    BoundLoader {
        objectName: "installed_cell"
        active: root.wide
        x: root.installed_x + 8
        sourceComponent: DateCell {
            width: 96
            text: MW.mw_install_state(root.record)
            color: root.record.installed && root.record.installed_date_known
                   ? ThemeColours.text_secondary : ThemeColours.text_muted
        }
    }
    BoundLoader {
        objectName: "workshop_cell"
        active: root.wide
        x: root.workshop_x + 8
        sourceComponent: DateCell {
            readonly property bool known: root.record.workshop_date_year > 0

            width: 96
            text: known ? MW.mw_date_time(root.record.workshop_date_day,
                                          root.record.workshop_date_month,
                                          root.record.workshop_date_year)
                        : "—"
            color: known ? ThemeColours.text_secondary : ThemeColours.text_muted
        }
    }

    // Servers: how many saved servers need the mod.
    Text {
        readonly property bool any: root.record.server_count > 0

        objectName: "servers_cell"
        x: root.servers_x + 8
        width: ModsColumns.servers_width - 16
        height: root.height
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        text: any ? String(root.record.server_count) : "—"
        textFormat: Text.PlainText
        font.family: "JetBrains Mono"
        font.pixelSize: 13
        color: any ? ThemeColours.text_secondary : ThemeColours.text_muted
    }

    BoundLoader {
        objectName: "last_used_cell"
        active: root.wide
        x: root.last_used_x + 8
        sourceComponent: DateCell {
            width: 92
            text: MW.mw_relative_day(root.record.days_since_used)
            color: ThemeColours.text_secondary
        }
    }
}
