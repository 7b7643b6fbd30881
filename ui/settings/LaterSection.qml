pragma ComponentBehavior: Bound
import QtQuick

// A section whose rows come later: its block's top space, so that the
// sections around it stand where they will.
Column {
    topPadding: 32
}
