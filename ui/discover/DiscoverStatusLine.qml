pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The footer's words on where the Discover list comes from: the first
// fetch, no list yet, the directory not answering and the next try, the
// saved copy, how many listed servers answer, and when the live list was
// fetched and is fetched next. Nothing in it can be clicked.
Row {
    id: root

    property discoverStatusLine parts

    spacing: 16
    height: 24

    component Words: Text {
        height: 24
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_muted
    }
    component Value: Words {
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
    }
    component Mark: Icon {
        size: 13
        y: (24 - 13) / 2
    }

    BoundLoader {
        objectName: "status_first_fetch"
        active: root.parts.first_fetch !== ""
        visible: active
        sourceComponent: Row {
            spacing: 6
            Mark {
                name: "refresh"
                color: WindowTheme.accent_fill
            }
            Words {
                text: root.parts.first_fetch
                color: ThemeColours.text_secondary
            }
        }
    }
    BoundLoader {
        objectName: "status_never"
        active: root.parts.never !== ""
        visible: active
        sourceComponent: Words {
            text: root.parts.never
        }
    }
    BoundLoader {
        objectName: "status_failed"
        active: root.parts.failed !== ""
        visible: active
        sourceComponent: Row {
            spacing: 6
            Mark {
                name: "warn"
                color: ThemeColours.danger
            }
            Words {
                text: root.parts.failed
                color: ThemeColours.danger
            }
        }
    }
    BoundLoader {
        objectName: "status_retry"
        active: root.parts.retry_in !== ""
        visible: active
        sourceComponent: Row {
            spacing: 4
            Words {
                text: qsTranslate("DiscoverScreen", "Trying again in")
            }
            Value {
                text: root.parts.retry_in
            }
        }
    }
    BoundLoader {
        objectName: "status_saved_copy"
        active: root.parts.saved_copy !== ""
        visible: active
        sourceComponent: Row {
            spacing: 6
            Mark {
                name: "warn"
                color: ThemeColours.warning
            }
            Words {
                text: root.parts.saved_copy
                color: ThemeColours.warning
            }
        }
    }
    BoundLoader {
        objectName: "status_answering"
        active: root.parts.answering !== ""
        visible: active
        sourceComponent: Row {
            spacing: 4
            BoundLoader {
                active: root.parts.answering_icon
                visible: active
                sourceComponent: Mark {
                    name: "refresh"
                    color: ThemeColours.text_muted
                }
            }
            Words {
                text: qsTranslate("DiscoverScreen", "Players and ping:")
            }
            Value {
                objectName: "status_answering_count"
                text: root.parts.answering
            }
        }
    }
    BoundLoader {
        objectName: "status_fresh"
        active: root.parts.fresh !== ""
        visible: active
        sourceComponent: Row {
            spacing: 4
            Words {
                text: root.parts.fresh
            }
            BoundLoader {
                active: root.parts.fresh_age !== ""
                visible: active
                sourceComponent: Value {
                    text: root.parts.fresh_age
                }
            }
            BoundLoader {
                active: root.parts.next_in !== ""
                visible: active
                sourceComponent: Row {
                    spacing: 4
                    Words {
                        text: "\u00B7 " + qsTranslate("DiscoverScreen", "next in")
                    }
                    Value {
                        text: root.parts.next_in
                    }
                }
            }
        }
    }
}
