/*
 * Sets the regular clipboard's text, then reads it back to learn whether it was kept. With no GUI
 * application, or off its thread, nothing is set and the result is false.
 */
#include "ui/shell/clipboard.hpp"

#include "rt/src/log.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>
#include <spdlog/spdlog.h>

namespace tarnik::ui {

bool clipboard_set_text(const QString& text) {
    // Null under a plain QCoreApplication, and the clipboard is then not asked for.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* clipboard = app ? QGuiApplication::clipboard() : nullptr;
    // A null clipboard is tested first, so app is non-null when its thread is read.
    if (!clipboard || QThread::currentThread() != app->thread()) {
        tarnik::log::get("tarnik::clipboard")
            ->warn("the clipboard couldn't be opened: {}",
                   clipboard ? "it is used off the interface thread" : "no window system runs");
        return false;
    }
    clipboard->setText(text, QClipboard::Clipboard);
    // A desktop without a clipboard owner drops the text silently.
    if (clipboard->text(QClipboard::Clipboard) != text) {
        tarnik::log::get("tarnik::clipboard")
            ->warn("the clipboard couldn't take the text: the desktop kept what it had");
        return false;
    }
    return true;
}

} // namespace tarnik::ui
