pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One pictogram of the icon set by name: outlined in `color`, or filled for
// "play", "grip" and "dot". An unknown name draws nothing but keeps its size.
// Drawn once per name, size, colour and weight into a picture every icon
// shares (IconPicture), shown as an image that a parent that clips cuts.
IconPicture {
    color: WindowTheme.light ? "#000000" : "#DFE1E5"
}
