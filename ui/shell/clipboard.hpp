#pragma once
// The one way the program puts a text on the desktop's clipboard (the
// regular one, not the primary selection). Interface thread only; failures
// are logged at warn, and the caller's own notice of the copy shows anyway.

#include <QString>

namespace tarnik::ui {

// True when the clipboard holds the text afterwards.
bool clipboard_set_text(const QString& text);

} // namespace tarnik::ui
