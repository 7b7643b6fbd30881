#pragma once
// The window side of the row actions' posts (their dialogs and panels). The
// list's window side derives from it, so the bridge implements both in one
// object and the actions post through the list's WindowPosts. Members here
// have empty default bodies, so that a stand-in window for the list alone
// need not implement them.

namespace tarnik::app {

struct ListActionsWindow {
    virtual ~ListActionsWindow() = default;
};

} // namespace tarnik::app
