pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick

// The screens, panels and menus that have their place in the main window
// but no component in the interface yet, one line each. While its line is
// here, a page shows an empty screen and a layer shows nothing.
//
// Building one: put the component in its place (`sourceComponent:
// DiscoverScreen {}` in the page's slot in MainWindow.qml, `DListsPanel {}`
// in its screen's layers file) and delete its line here. A line whose
// component exists fails the shell's tests, and a place that names neither
// a component nor a line here fails the lint or the tests.
QtObject {
    // What a page shows while its screen isn't built: empty, but it takes
    // the keyboard as every screen's root does. (A singleton of the module
    // can't import the module, so this is written out.)
    readonly property Component screen: Component {
        FocusScope {
            objectName: "empty_screen"
            activeFocusOnTab: true
        }
    }
    // What a layer shows while its panel or menu isn't built: nothing, as
    // ShellLayer doesn't make it.
    readonly property Component layer: Component {
        Item {}
    }

}
