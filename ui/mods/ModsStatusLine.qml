pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The 24 px line along the foot of the Mods screen. From the left: the
// window's status words; what the Mods screen service does or has just done
// (a scan with its progress and Cancel, the Workshop not answering, mods the
// list wasn't showing, the result of an action on several mods, or where the
// Workshop check stands); when the next check is due and how often it runs;
// how many mods are selected; the sort; at the right end the version. Which
// parts exist is `parts`' decision.
Rectangle {
    id: root

    property modsStatusLine parts
    // The window's clock in seconds, which the next check counts down on.
    property int clock: 0

    // Fills each "{}" in turn in one pass, so that a text put in never has
    // its own braces filled.
    function fill(format, values) {
        let i = 0;
        return format.replace(/\{\}/g, (whole) => i < values.length ? String(values[i++]) : whole);
    }

    implicitHeight: 24
    color: ThemeColours.surface_header

    component LineText: Text {
        property bool quiet: true
        Layout.preferredHeight: 24
        height: 24
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: quiet ? ThemeColours.text_muted : ThemeColours.text_secondary
    }
    component Mark: Icon {
        Layout.alignment: Qt.AlignVCenter
        size: 13
    }

    Rectangle {
        objectName: "mods_status_rule"
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    RowLayout {
        objectName: "mods_status_row"
        x: 16
        width: root.width - 32
        height: 24
        spacing: 16

        StatusWords {
            objectName: "mods_status_words"
            Layout.preferredHeight: 24
        }

        // The scan: its line, its bar and Cancel.
        RowLayout {
            objectName: "scan_line"
            visible: root.parts.scan
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 6
            Mark {
                name: "refresh"
                color: WindowTheme.accent
            }
            LineText {
                quiet: false
                text: qsTranslate("ModsScreen", "Scanning")
            }
            // The counts and the item without a gap between them: "12 of
            // 40: Horizon Core".
            RowLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 0

                LineText {
                    objectName: "scan_counts"
                    quiet: false
                    font.weight: Font.DemiBold
                    text: root.fill(qsTranslate("ModsScreen", "{} of {}"),
                                    [ModsBridge.scan.done, ModsBridge.scan.total])
                }
                LineText {
                    objectName: "scan_item"
                    quiet: false
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    elide: Text.ElideRight
                    text: ": " + ModsBridge.scan.name
                }
            }
        }
        TaskLine {
            objectName: "scan_bar"
            visible: root.parts.scan
            Layout.preferredWidth: 120
            Layout.alignment: Qt.AlignVCenter
            form: TaskLine.BarOnly
            bar_width: 120
            beside: TaskLine.Nothing
            task: ModsBridge.scan
        }
        Button {
            objectName: "scan_cancel"
            visible: root.parts.scan
            compact: true
            text: qsTranslate("ModsScreen", "Cancel")
            badge: qsTranslate("ModsScreen", "Esc")
            onClicked: ModsBridge.cancel_mods_work()
        }

        RowLayout {
            objectName: "workshop_warning"
            visible: root.parts.unreachable
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 6
            Mark {
                name: "warn"
                color: ThemeColours.warning
            }
            LineText {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                elide: Text.ElideRight
                color: ThemeColours.warning
                text: root.fill(qsTranslate("ModsScreen", "Workshop not checked since {}: Steam's Web API isn't answering. Trying again at {}."),
                                [ModsBridge.unchecked_since, ModsBridge.retry_time])
            }
        }

        RowLayout {
            objectName: "found_mods_line"
            visible: root.parts.found
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 6
            Mark {
                name: "tick"
                color: ThemeColours.success
            }
            LineText {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                elide: Text.ElideRight
                color: ThemeColours.success
                text: Mc.mc_found_unlisted_mods()
            }
        }

        LineText {
            objectName: "result_line"
            visible: root.parts.result
            quiet: false
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            elide: Text.ElideRight
            text: MW.mw_bulk_action_result(ModsBridge.result_kind, ModsBridge.result_count,
                                           ModsBridge.result_text)
        }

        RowLayout {
            objectName: "check_line"
            visible: root.parts.check
            spacing: 4
            Mark {
                name: "refresh"
                color: ThemeColours.text_muted
            }
            LineText {
                objectName: "check_running"
                visible: !ModsBridge.has_check
                text: qsTranslate("ModsScreen", "Checking the Workshop…")
            }
            LineText {
                objectName: "check_failed"
                visible: ModsBridge.has_check && ModsBridge.check_failed
                text: qsTranslate("ModsScreen", "Couldn't check at {}: Steam's Web API didn't answer")
                      .replace("{}", () => ModsBridge.check_time)
            }
            LineText {
                objectName: "check_counted"
                visible: ModsBridge.has_check && !ModsBridge.check_failed
                text: qsTranslate("ModsScreen", "Checked %n mods at", "", ModsBridge.checked_count)
            }
            LineText {
                visible: ModsBridge.has_check && !ModsBridge.check_failed
                quiet: false
                text: ModsBridge.check_time + ":"
            }
            LineText {
                objectName: "check_out_of_date"
                visible: ModsBridge.has_check && !ModsBridge.check_failed
                quiet: false
                text: qsTranslate("ModsScreen", "{} out of date")
                      .replace("{}", () => String(ModsBridge.out_of_date_count))
            }
        }

        Row {
            objectName: "next_check"
            visible: root.parts.next_check
            spacing: 4
            LineText {
                text: qsTranslate("ModsScreen", "Next check in")
            }
            LineText {
                objectName: "next_check_value"
                quiet: false
                text: Words.words_duration(ModsScreenRules.check_countdown(
                                               ModsBridge.next_check_seconds, root.clock))
            }
        }

        Row {
            objectName: "check_period"
            visible: root.parts.period
            spacing: 4
            LineText {
                text: qsTranslate("ModsScreen", "Every")
            }
            LineText {
                objectName: "check_period_value"
                quiet: false
                text: qsTranslate("ModsScreen", "{} min")
                      .replace("{}", () => String(ModsBridge.check_interval_minutes))
            }
        }

        Row {
            objectName: "selection_count"
            visible: root.parts.selection
            spacing: 4
            LineText {
                quiet: false
                text: String(ModsBridge.selected_count)
            }
            LineText {
                text: qsTranslate("ModsScreen", "selected")
            }
        }

        Row {
            objectName: "sort_line"
            visible: root.parts.sort
            spacing: 4
            LineText {
                text: qsTranslate("ModsScreen", "Sorted by")
            }
            LineText {
                quiet: false
                text: MW.mw_sort_description(ModsBridge.sort_column, ModsBridge.sort_descending)
            }
        }

        Item {
            objectName: "mods_status_spacer"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        LineText {
            objectName: "mods_version"
            text: App.version
        }
    }
}
