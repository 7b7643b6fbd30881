pragma ComponentBehavior: Bound
import QtQml

// The entries of a text field's edit menu in the words of the part that
// holds the field: each part has them translated under its own name, so
// the part makes them with its own qsTr and hands them to the menu.
QtObject {
    required property string cut
    required property string copy
    required property string paste
    required property string select_all
}
