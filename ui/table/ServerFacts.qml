pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// What a table row or a card derives once from its saved-server record, the
// interface clock and the language, for all of its parts: the figures and
// words come from ServerRowFacts, the colour of the answer state from the
// theme.
ServerRowFacts {
    clock: ListViewBridge.clock
    refresh_interval: ListViewBridge.refresh_interval
    language: Words.language

    readonly property color state_colour: server.state === QueryState.Online ? ThemeColours.success
                                        : server.state === QueryState.NotResponding
                                          ? ThemeColours.danger
                                        : server.state === QueryState.UnreadableReply
                                          ? ThemeColours.warning
                                        : ThemeColours.text_secondary
}
