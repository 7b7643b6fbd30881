pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The overlay editor, page 10: a top bar (back, title, the target it edits,
// Reset, Cancel, Save), a control column (the overlays' tabs, the selected
// overlay's template and position, the look and the reboot warning shared
// by every overlay) and the preview with a saved server's values. It shows
// OverlayBridge as the overlay service posts it; every edit is a callback,
// and the page's own state is only which list or popup is open.
FocusScope {
    id: root

    objectName: "overlay_screen"
    activeFocusOnTab: true

    readonly property int overlay_count: OverlayBridge.overlays.count
    readonly property bool own_text: OverlayBridge.target_kind !== OverlayTarget.Everywhere
                                     && OverlayBridge.has_own_text

    Keys.onPressed: (event) => {
        const action = OverlayRules.key_action(event.key, event.modifiers,
                                               OverlayBridge.fields_open,
                                               OverlayBridge.open_menu);
        switch (action) {
        case OverlayKey.CloseFields:
            OverlayBridge.fields_open = false;
            break;
        case OverlayKey.CloseMenu:
            OverlayBridge.open_menu = OverlayMenu.None;
            break;
        case OverlayKey.GoBack:
            OverlayBridge.go_back();
            break;
        case OverlayKey.Save:
            OverlayBridge.save_layout();
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    Rectangle {
        anchors.fill: parent
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
    }

    // The top bar.
    Rectangle {
        id: top_bar
        objectName: "overlay_top_bar"
        width: root.width
        height: 44
        color: ThemeColours.surface_header

        Rectangle {
            y: 43
            width: parent.width
            height: 1
            color: ThemeColours.hover
        }

        RowLayout {
            x: 16
            width: parent.width - 32
            height: 44
            spacing: 8

            Button {
                objectName: "overlay_back"
                icon: "back"
                text: OverlayRules.back_word(OverlayBridge.opened_from)
                tip: OverlayRules.back_hint(OverlayBridge.opened_from)
                onClicked: OverlayBridge.go_back()
            }
            Text {
                text: qsTr("Overlay")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 18
                font.weight: Font.Bold
                color: ThemeColours.text
            }
            Item {
                Layout.preferredWidth: 8
            }
            Text {
                text: qsTr("For")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            OverlayPickerBox {
                id: target_box
                objectName: "overlay_target_box"
                Layout.preferredWidth: implicitWidth
                text: OverlayBridge.target_name
                onClicked: OverlayBridge.open_menu = OverlayRules.menu_after_click(
                    OverlayBridge.open_menu, OverlayMenu.Targets)
            }
            Text {
                objectName: "overlay_own_note"
                visible: root.own_text
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: qsTr("Its own text; the look is shared")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
            Item {
                visible: !root.own_text
                Layout.fillWidth: true
            }
            Button {
                objectName: "overlay_reset"
                text: qsTr("Reset")
                onClicked: OverlayBridge.reset_layout()
            }
            Button {
                objectName: "overlay_cancel"
                text: qsTr("Cancel")
                badge: qsTr("Esc")
                onClicked: OverlayBridge.cancel_edits()
            }
            Button {
                objectName: "overlay_save"
                primary: true
                icon: "tick"
                text: qsTr("Save")
                badge: qsTr("Ctrl+S")
                onClicked: OverlayBridge.save_layout()
            }
        }
    }

    // The control column.
    Rectangle {
        id: column_panel
        y: 44
        width: 400
        height: Math.max(0, root.height - 44 - 24)
        color: ThemeColours.surface_header

        Rectangle {
            x: 399
            width: 1
            height: parent.height
            color: ThemeColours.hover
        }

        Flickable {
            id: controls_view
            objectName: "overlay_controls"
            anchors.fill: parent
            anchors.rightMargin: 1
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: controls.implicitHeight + 32

            Column {
                id: controls
                x: 16
                y: 8
                width: 368
                spacing: 8

                OverlayHeading {
                    text: qsTr("Overlays · up to 4, each positioned separately")
                }
                Flow {
                    width: 368
                    spacing: 6

                    Repeater {
                        objectName: "overlay_tabs"
                        model: OverlayBridge.overlays

                        Rectangle {
                            id: tab

                            required property int index
                            readonly property bool selected: tab.index === OverlayBridge.selected_overlay

                            objectName: "overlay_tab_" + index
                            width: tab_label.implicitWidth + 24
                            height: 28
                            radius: 4
                            border.width: 1
                            border.color: selected ? WindowTheme.accent_fill : ThemeColours.border
                            color: selected ? WindowTheme.highlight
                                 : tab_area.containsMouse ? (WindowTheme.light ? "#EBEBF0" : "#393B40")
                                 : "transparent"

                            Text {
                                id: tab_label
                                anchors.centerIn: parent
                                text: String(tab.index + 1)
                                textFormat: Text.PlainText
                                font.family: "JetBrains Mono"
                                font.pixelSize: 12
                                color: tab.selected ? WindowTheme.accent : ThemeColours.text_secondary
                            }
                            ClickArea {
                                id: tab_area
                                anchors.fill: parent
                                onClicked: OverlayBridge.select_overlay(tab.index)
                            }
                        }
                    }
                    Button {
                        objectName: "overlay_add"
                        visible: root.overlay_count < 4
                        icon: "plus"
                        text: qsTr("Add an overlay")
                        onClicked: OverlayBridge.add_overlay()
                    }
                    Button {
                        objectName: "overlay_use_everywhere"
                        visible: root.own_text
                        text: qsTr("Use the text for everywhere")
                        onClicked: OverlayBridge.use_everywhere_text()
                    }
                }

                OverlayHeading {
                    text: qsTr("What it shows")
                }
                Area {
                    id: template_area
                    objectName: "overlay_template"
                    width: 368
                    height: 72
                    max_length: 1024
                    Component.onCompleted: template_area.text = OverlayBridge.selected_template
                    onEdited: (typed) => OverlayBridge.set_template(typed)

                    // A template the service posts replaces the text; what the
                    // user typed is already the bridge's, so it stays put.
                    Connections {
                        target: OverlayBridge
                        function onSelected_template_changed() {
                            if (template_area.text !== OverlayBridge.selected_template)
                                template_area.text = OverlayBridge.selected_template;
                        }
                    }
                }
                Text {
                    objectName: "overlay_hint"
                    width: 368
                    wrapMode: Text.Wrap
                    text: OverlayRules.hint_line(OverlayBridge.unknown_fields)
                    textFormat: Text.PlainText
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
                Button {
                    id: insert_button
                    objectName: "overlay_insert_field"
                    icon: "plus"
                    text: qsTr("Insert field")
                    onClicked: OverlayBridge.fields_open = !OverlayBridge.fields_open
                }

                OverlayHeading {
                    text: qsTr("Position · or drag it in the preview")
                }
                Row {
                    spacing: 16

                    AnchorGrid {
                        objectName: "overlay_anchor_grid"
                        anchor_value: OverlayBridge.selected_anchor
                    }
                    Grid {
                        columns: 2
                        rowSpacing: 8
                        columnSpacing: 8
                        verticalItemAlignment: Grid.AlignVCenter

                        Text {
                            text: qsTr("Across")
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 12
                            color: ThemeColours.text_secondary
                        }
                        Row {
                            spacing: 6
                            Field {
                                id: across
                                objectName: "overlay_across"
                                width: 64
                                compact: true
                                mono: true
                                text: String(OverlayBridge.selected_x)
                                onAccepted: {
                                    OverlayBridge.set_offset_x(OverlayRules.offset_int(across.text));
                                    across.text = Qt.binding(() => String(OverlayBridge.selected_x));
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("px")
                                textFormat: Text.PlainText
                                font.family: "Inter"
                                font.pixelSize: 12
                                color: ThemeColours.text_secondary
                            }
                        }
                        Text {
                            text: qsTr("Down")
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 12
                            color: ThemeColours.text_secondary
                        }
                        Row {
                            spacing: 6
                            Field {
                                id: down
                                objectName: "overlay_down"
                                width: 64
                                compact: true
                                mono: true
                                text: String(OverlayBridge.selected_y)
                                onAccepted: {
                                    OverlayBridge.set_offset_y(OverlayRules.offset_int(down.text));
                                    down.text = Qt.binding(() => String(OverlayBridge.selected_y));
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("px")
                                textFormat: Text.PlainText
                                font.family: "Inter"
                                font.pixelSize: 12
                                color: ThemeColours.text_secondary
                            }
                        }
                    }
                }

                OverlayHeading {
                    text: qsTr("Look · every overlay")
                }
                ColourRow {
                    objectName: "overlay_text_colour"
                    label: qsTr("Text colour")
                    slot: ColourSlot.Text
                    current: OverlayBridge.text_colour
                }
                ColourRow {
                    objectName: "overlay_background_colour"
                    label: qsTr("Background")
                    slot: ColourSlot.Background
                    current: OverlayBridge.background_colour
                }
                BoundLoader {
                    objectName: "overlay_look_custom_slot"
                    active: OverlayBridge.custom_colour_for === ColourSlot.Text
                            || OverlayBridge.custom_colour_for === ColourSlot.Background
                    visible: active
                    sourceComponent: CustomColourRow {
                        objectName: "custom_colour_row"
                    }
                }
                SliderRow {
                    objectName: "overlay_text_size"
                    width: 368
                    label: qsTr("Text size")
                    minimum: 10
                    maximum: 26
                    value: OverlayBridge.text_size
                    value_text: OverlayRules.px_text(OverlayBridge.text_size)
                    onChanged: (v) => OverlayBridge.set_text_size(OverlayRules.slider_int(v))
                }
                SliderRow {
                    objectName: "overlay_background_opacity"
                    width: 368
                    label: qsTr("Background opacity")
                    minimum: 0
                    maximum: 100
                    value: OverlayBridge.background_opacity
                    value_text: OverlayRules.percent_text(OverlayBridge.background_opacity)
                    onChanged: (v) => OverlayBridge.set_background_opacity(OverlayRules.slider_int(v))
                }
                SliderRow {
                    objectName: "overlay_text_opacity"
                    width: 368
                    label: qsTr("Text opacity")
                    minimum: 10
                    maximum: 100
                    value: OverlayBridge.text_opacity
                    value_text: OverlayRules.percent_text(OverlayBridge.text_opacity)
                    onChanged: (v) => OverlayBridge.set_text_opacity(OverlayRules.slider_int(v))
                }

                OverlayHeading {
                    text: qsTr("Reboot warning · every overlay")
                }
                CheckRow {
                    objectName: "overlay_warn_enabled"
                    width: 368
                    height: 28
                    text: qsTr("Warn before a reboot")
                    checked: OverlayBridge.warn_enabled
                    onToggled: (wanted) => OverlayBridge.set_warn_enabled(wanted)
                }
                SliderRow {
                    objectName: "overlay_warn_minutes"
                    width: 368
                    label: qsTr("Start warning")
                    minimum: 1
                    maximum: 60
                    value: OverlayBridge.warn_minutes
                    value_text: OverlayRules.minutes_text(OverlayBridge.warn_minutes)
                    onChanged: (v) => OverlayBridge.set_warn_minutes(OverlayRules.slider_int(v))
                }
                ColourRow {
                    objectName: "overlay_warn_colour"
                    label: qsTr("Warning colour")
                    slot: ColourSlot.Warning
                    current: OverlayBridge.warn_colour
                }
                BoundLoader {
                    objectName: "overlay_warn_custom_slot"
                    active: OverlayBridge.custom_colour_for === ColourSlot.Warning
                    visible: active
                    sourceComponent: CustomColourRow {
                        objectName: "custom_colour_row"
                    }
                }
                Button {
                    objectName: "overlay_test_flash"
                    icon: "eye"
                    text: qsTr("Test flash")
                    onClicked: OverlayBridge.test_flash()
                }
                CheckRow {
                    objectName: "overlay_warn_sound"
                    width: 368
                    height: 28
                    text: qsTr("Play a sound")
                    checked: OverlayBridge.warn_sound
                    onToggled: (wanted) => OverlayBridge.set_warn_sound(wanted)
                }
            }
        }
    }

    // The preview.
    Item {
        id: preview_panel
        x: 416
        y: 60
        width: Math.max(0, root.width - 432)
        height: Math.max(0, root.height - 44 - 24 - 32)

        Row {
            id: preview_with
            height: 28
            spacing: 8

            Text {
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Preview with")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            OverlayPickerBox {
                id: preview_box
                objectName: "overlay_preview_box"
                width: implicitWidth
                text: OverlayBridge.preview_sources.count > 0 ? OverlayBridge.preview_source_name
                                                              : qsTr("No saved server")
                onClicked: OverlayBridge.open_menu = OverlayRules.menu_after_click(
                    OverlayBridge.open_menu, OverlayMenu.PreviewSources)
            }
            Text {
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Values from the server's last answer. DayZ needn't be open.")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                width: Math.max(0, preview_panel.width - preview_box.width - 120)
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }

        Rectangle {
            id: stage
            objectName: "overlay_stage"
            y: 40
            width: preview_panel.width
            height: Math.max(0, preview_panel.height - 40 - 52)
            color: "#23272E"
            radius: 8
            border.width: 1
            border.color: ThemeColours.hover
            clip: true

            Repeater {
                objectName: "overlay_preview_boxes"
                model: OverlayBridge.overlays

                PreviewBox {
                    stage_width: stage.width
                    stage_height: stage.height
                }
            }
        }

        Column {
            y: stage.y + stage.height + 8
            width: preview_panel.width
            spacing: 2

            Text {
                objectName: "overlay_reads_label"
                text: OverlayRules.reads_label(OverlayBridge.selected_overlay)
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            Text {
                id: reads_text
                objectName: "overlay_reads_text"
                width: parent.width
                // Laid out only as far as it can show, at every keystroke.
                text: TextLayouts.within(OverlayBridge.selected_preview, reads_text.font,
                                         reads_text.width)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 2
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: ThemeColours.text
            }
        }
    }

    // The footer.
    Rectangle {
        objectName: "overlay_footer"
        y: root.height - 24
        width: root.width
        height: 24
        color: ThemeColours.surface_header

        Rectangle {
            width: parent.width
            height: 1
            color: ThemeColours.hover
        }

        RowLayout {
            x: 16
            width: parent.width - 32
            height: 24
            spacing: 16

            StatusWords {
                Layout.preferredHeight: 24
            }
            Text {
                Layout.preferredHeight: 24
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: 0
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Shown over DayZ while it has focus")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            Text {
                objectName: "overlay_footer_state"
                Layout.preferredHeight: 24
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: 0
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: OverlayRules.footer_text(OverlayBridge.unsaved, OverlayBridge.servers_with_own,
                                               OverlayBridge.groups_with_own,
                                               OverlayBridge.profiles_with_own)
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            ToastLine {
                objectName: "overlay_notice"
                Layout.preferredHeight: 24
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "overlay_version"
                Layout.preferredHeight: 24
                Layout.minimumWidth: Math.ceil(implicitWidth)
                verticalAlignment: Text.AlignVCenter
                text: App.version
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }

    // The field popup, beside "Insert field".
    BoundLoader {
        objectName: "overlay_fields_slot"
        active: OverlayBridge.fields_open
        x: 392
        y: Math.max(44, Math.min(root.height - 28 - 424, insert_button.mapToItem(root, 0, 0).y))
        sourceComponent: FieldPopup {
            objectName: "overlay_field_popup"
            cursor: template_area.cursor
        }
    }

    // The open list of targets or preview sources, over a backdrop that
    // closes it.
    BoundLoader {
        objectName: "overlay_list_slot"
        active: OverlayBridge.open_menu !== OverlayMenu.None
        width: root.width
        height: root.height
        sourceComponent: OverlayChoiceList {
            objectName: "overlay_choice_list"
            list_x: OverlayBridge.open_menu === OverlayMenu.Targets
                    ? target_box.mapToItem(root, 0, 0).x
                    : preview_box.mapToItem(root, 0, 0).x
            list_y: OverlayBridge.open_menu === OverlayMenu.Targets ? 44 : 94
            editor_height: root.height
        }
    }
}
