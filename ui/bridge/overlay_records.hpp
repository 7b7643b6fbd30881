#pragma once
// The records the overlay service hands to the overlay editor, and the
// editor's field catalogue. Qt-free: the service's window side fills them.

#include "ui/bridge/view_records.hpp"

namespace tarnik::ui {

// One overlay of the edited layout (OverlayBridge.overlays), in slot order.
#define TARNIK_OVERLAY_ROW_FIELDS(X)                                                               \
    /* The text with {field} placeholders as the user wrote it. */                                 \
    X(text, template_text, "")                                                                     \
    /* The template filled with the preview server's values. */                                    \
    X(text, preview, "")                                                                           \
    /* 0 to 8, the 3 × 3 grid read row by row (an OverlayAnchor). */                              \
    X(int32, anchor, 0)                                                                            \
    /* Pixels inwards from the anchored edges (named apart from an item's x, y). */                \
    X(int32, x_offset, 0)                                                                          \
    X(int32, y_offset, 0)

struct OverlayRowRecord {
    TARNIK_OVERLAY_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const OverlayRowRecord&) const = default;
};

// One line of a list of names (the editor's targets and preview sources).
#define TARNIK_NAME_LINE_FIELDS(X) X(text, name, "")

struct NameLineRecord {
    TARNIK_NAME_LINE_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const NameLineRecord&) const = default;
};

// One field the "Insert field" list offers.
#define TARNIK_OVERLAY_FIELD_INFO_FIELDS(X)                                                        \
    /* A sample of what it shows, written after "e.g.". */                                         \
    X(text, example, "")                                                                           \
    X(text, label, "")                                                                             \
    /* What choosing it inserts, braces included. */                                               \
    X(text, token, "")

struct OverlayFieldInfo {
    TARNIK_OVERLAY_FIELD_INFO_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const OverlayFieldInfo&) const = default;
};

} // namespace tarnik::ui
