pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Help page: a header with the title (or the way back from a topic),
// the search field and "Show the tour"; one of four bodies by
// HelpBridge.mode (the home, the matches, no match, a topic); a footer with
// the status words, the notice, the topic count and the version. The help
// code answers the search and the topics; the window answers the three
// quick fixes. The page itself takes the keyboard (not a focus scope, so
// that taking it back from the field leaves the field).
Item {
    id: root

    objectName: "help_screen"

    signal fix_bugs
    signal repair_all
    signal open_discord

    readonly property bool on_topic: HelpBridge.mode === HelpMode.Topic

    function focus_keys() {
        root.forceActiveFocus(Qt.OtherFocusReason);
    }
    function clear_search() {
        HelpBridge.query = "";
        HelpBridge.search("");
    }

    Keys.onPressed: (event) => {
        const action = HelpRules.key_action(event.key, event.modifiers, HelpBridge.mode);
        if (action === HelpKey.FocusSearch) {
            search.focus_input();
        } else if (action === HelpKey.BackHome) {
            HelpBridge.mode = HelpMode.Home;
            HelpBridge.query = "";
        }
        event.accepted = action !== HelpKey.Unhandled;
    }

    Rectangle {
        anchors.fill: parent
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
    }

    // The header.
    Rectangle {
        objectName: "help_header"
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
            y: 8
            width: Math.max(0, root.width - 32)
            height: 28
            spacing: 8

            Text {
                objectName: "help_title"
                visible: !root.on_topic
                Layout.preferredHeight: 28
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Help")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 18
                font.weight: Font.Bold
                color: ThemeColours.text
            }
            Button {
                objectName: "help_back_button"
                visible: root.on_topic
                icon: "back"
                text: qsTr("Help")
                tip: qsTr("Back to Help (Esc)")
                onClicked: {
                    HelpBridge.mode = HelpMode.Home;
                    root.focus_keys();
                }
            }
            SearchField {
                id: search
                objectName: "help_search"
                Layout.fillWidth: true
                Layout.minimumWidth: 160
                Layout.preferredWidth: 380
                Layout.maximumWidth: 380
                Layout.preferredHeight: 28
                placeholder: qsTr("Search help")
                hint_text: qsTr("Ctrl+F")
                menu_words: EditWords {
                    cut: qsTr("Cut")
                    copy: qsTr("Copy")
                    paste: qsTr("Paste")
                    select_all: qsTr("Select all")
                }
                menu_separated: true
                show_hint: true
                max_length: HelpBridge.query_limit
                highlighted: TourBridge.tour_step === 9
                text: HelpBridge.query
                onEdited: (text) => {
                    HelpBridge.query = text;
                    HelpBridge.search(text);
                }
                onEscaped: root.focus_keys()
                onMenu_requested: (x, y) => search.open_menu_at(x, y)
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
            }
            Button {
                objectName: "show_tour_button"
                icon: "play"
                text: qsTr("Show the tour")
                onClicked: TourBridge.start_tour()
            }
        }
    }

    // The body: one of four, by the mode. The search moves between the home,
    // the matches and no match with the keys: those three are made once and
    // kept while another shows (a page made anew took longer than a frame).
    BoundLoader {
        objectName: "help_home"
        keep: true
        y: 44
        width: root.width
        height: Math.max(0, root.height - 68)
        active: HelpBridge.mode === HelpMode.Home
        sourceComponent: HelpHome {
            onFix_bugs: root.fix_bugs()
            onRepair_all: root.repair_all()
            onOpen_discord: root.open_discord()
        }
    }
    BoundLoader {
        id: matches_body
        objectName: "help_matches"
        keep: true
        y: 44
        width: root.width
        height: Math.max(0, root.height - 68)
        active: HelpBridge.mode === HelpMode.Matches || root.making_matches
        sourceComponent: HelpMatches {}
    }
    // The matches' body (its list, scroll bar and count line) is made once
    // the page has drawn itself and put away until a search finds
    // something: made by the first keystroke, it doubled that keystroke's
    // frame. It is made between two frames, and makes a page of blank
    // cards that it keeps for the first search.
    property bool making_matches: false
    property bool matches_made: false
    Connections {
        target: root.Window.window
        enabled: root.visible && !root.matches_made
        function onFrameSwapped() {
            root.matches_made = true;
            if (HelpBridge.mode === HelpMode.Matches)
                return;
            root.making_matches = true;
            (matches_body.item as HelpMatches)?.make_cards();
            root.making_matches = false;
        }
    }
    BoundLoader {
        objectName: "help_no_match"
        keep: true
        y: 44
        width: root.width
        height: Math.max(0, root.height - 68)
        active: HelpBridge.mode === HelpMode.NoMatch
        sourceComponent: HelpNoMatch {
            onClear_search: root.clear_search()
            onOpen_discord: root.open_discord()
        }
    }
    BoundLoader {
        objectName: "help_topic"
        y: 44
        width: root.width
        height: Math.max(0, root.height - 68)
        active: HelpBridge.mode === HelpMode.Topic
        sourceComponent: HelpTopicPage {}
    }

    // The footer.
    Rectangle {
        objectName: "help_footer"
        y: root.height - 24
        width: root.width
        height: 24
        color: ThemeColours.surface_header

        Rectangle {
            width: parent.width
            height: 1
            color: ThemeColours.hover
        }

        // A foot's words: as wide as they are, cut at their end when the foot
        // is short of room.
        component FootText: Text {
            Layout.preferredHeight: 24
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: 0
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 12
        }

        RowLayout {
            x: 16
            width: Math.max(0, root.width - 32)
            height: 24
            spacing: 16

            StatusWords {
                Layout.preferredHeight: 24
            }
            FooterNotice {
                objectName: "help_notice"
                visible: App.toast_kind !== ToastKind.None
            }
            FootText {
                objectName: "help_topic_count"
                text: qsTr("Help in English · %n topics", "", HelpBridge.topics.count)
                color: ThemeColours.text_secondary
                Accessible.name: text
            }
            Item {
                Layout.fillWidth: true
            }
            FootText {
                objectName: "help_version"
                Layout.minimumWidth: Math.ceil(implicitWidth)
                text: App.version
                color: ThemeColours.text_muted
                Accessible.name: text
            }
        }
    }
}
