/*
 * Turns each file question into a `Request` and carries it from the calling thread to the
 * interface thread and back. `ask` queues `show_dialog` on the application's thread and waits on a
 * shared `DialogAnswer`, which the dialog's signals fill. Both sides hold that answer by
 * shared_ptr, so a dialog can outlive a call that the shutdown has ended. A dialog closed without
 * a choice and one that never appeared both answer none, but the second also runs `not_shown_`.
 */
#include "app/src/desktop/portal/qt_file_dialogs.hpp"

#include "rt/src/cancel.hpp"
#include "rt/src/log.hpp"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

const std::shared_ptr<spdlog::logger>& qt_file_dialogs_log() {
    static const auto log = tarnik::log::get("tarnik::desktop::file_chooser");
    return log;
}

// One dialog's answer, given once by the interface thread.
struct DialogAnswer {
    std::mutex m;
    std::condition_variable cv;
    bool given = false;
    bool shown = false;
    std::optional<fs::path> chosen;

    // The first call wins. A finished dialog gives its answer and calls again with none when it is
    // destroyed; `given` keeps that second call from wiping the chosen path.
    void give(bool was_shown, std::optional<fs::path> path) {
        {
            std::lock_guard lk(m);
            if (given)
                return;
            given = true;
            shown = was_shown;
            chosen = std::move(path);
        }
        cv.notify_all();
    }
};

// Builds Qt's filter text: "Tarnik server" with {"tnk"} gives "Tarnik server (*.tnk)". Extensions
// come without their dot, and several are parted by a space.
QString filter_of(const QtFileDialogs::Request& r) {
    QStringList globs;
    for (const auto& e : r.extensions)
        globs << QStringLiteral("*.") + QString::fromStdString(e);
    return QString::fromStdString(r.filter_name) + QStringLiteral(" (") +
           globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString text_of(const fs::path& p) {
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
}

// On the interface thread: shows the dialog; its end gives the answer.
void show_dialog(const QtFileDialogs::Request& r, const std::shared_ptr<DialogAnswer>& answer,
                 const QPointer<QWindow>& over) {
    // QFileDialog is a widget and needs a QApplication; a plain QGuiApplication fails this cast.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qt_file_dialogs_log()->warn(
            "Qt's file dialog couldn't be shown: the program runs without widgets");
        answer->give(false, std::nullopt);
        return;
    }
    // Checked here, when the queued call runs, because the window may have gone since `ask` was
    // called.
    if (!over) {
        qt_file_dialogs_log()->warn("Qt's file dialog couldn't be shown: the window has gone");
        answer->give(false, std::nullopt);
        return;
    }
    auto* dialog = new QFileDialog(nullptr, QString::fromStdString(r.title));
    dialog->setObjectName(QString::fromLatin1(qt_file_dialog_name));
    // The dialog has no parent to delete it, so closing it must.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The desktop's own dialog is the portal, which isn't there.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    switch (r.mode) {
    case QtFileDialogs::Request::Mode::Open:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(filter_of(r));
        break;
    case QtFileDialogs::Request::Mode::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(filter_of(r));
        // A name typed without a suffix gets the first extension: "home" becomes "home.tnk".
        if (!r.extensions.empty())
            dialog->setDefaultSuffix(QString::fromStdString(r.extensions.front()));
        dialog->selectFile(QString::fromStdString(r.proposed_name));
        break;
    case QtFileDialogs::Request::Mode::Folder:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        if (r.start)
            dialog->setDirectory(text_of(*r.start));
        break;
    }
    // A cancel still counts as shown, just without a path, so `ask` doesn't report it as a missing
    // dialog.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
        std::optional<fs::path> chosen;
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            chosen = fs::path(QFile::encodeName(files.constFirst()).toStdString());
        answer->give(true, std::move(chosen));
    });
    // Covers a dialog destroyed without finishing, so the waiting thread still gets an answer. The
    // lambda holds only `answer`, as the dialog is already being torn down when this runs.
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer->give(true, std::nullopt); });
    dialog->setWindowModality(Qt::WindowModal);
    // Asking for the id makes Qt create the native window now. Until then windowHandle() is null,
    // and the main window couldn't be set as transient parent before show().
    dialog->winId();
    if (QWindow* handle = dialog->windowHandle())
        handle->setTransientParent(over.data());
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

QtFileDialogs::QtFileDialogs(QPointer<QWindow> over, std::function<void()> not_shown)
    : over_(std::move(over)), not_shown_(std::move(not_shown)) {}

std::optional<fs::path> QtFileDialogs::ask(Request request) {
    auto answer = std::make_shared<DialogAnswer>();
    QCoreApplication* app = QCoreApplication::instance();
    bool queued = false;
    if (app && QThread::currentThread() != app->thread()) {
        // The lambda owns copies of everything it uses, since this call may return at the shutdown
        // before the lambda has run.
        queued = QMetaObject::invokeMethod(
            app, [request, answer, over = over_] { show_dialog(request, answer, over); },
            Qt::QueuedConnection);
    } else {
        // The interface thread itself can't wait for its own event loop.
        qt_file_dialogs_log()->warn(
            "Qt's file dialog couldn't be shown: it was asked for off the blocking pool");
    }
    if (queued) {
        // Nothing here notifies `cv` at the shutdown, so the wait wakes every 200 ms to look at
        // the token.
        std::unique_lock lk(answer->m);
        // The wait ends at the shutdown; a dialog still open then goes with
        // the window.
        while (
            !answer->cv.wait_for(lk, std::chrono::milliseconds(200), [&] { return answer->given; }))
            if (rt::shutdown_token().is_cancelled())
                return std::nullopt;
    }
    bool shown = false;
    std::optional<fs::path> chosen;
    {
        std::lock_guard lk(answer->m);
        shown = answer->given && answer->shown;
        chosen = answer->chosen;
    }
    // Also reached when nothing was queued: `given` is then still false. It runs on the calling
    // thread with the answer's lock released.
    if (!shown && not_shown_)
        not_shown_();
    return chosen;
}

std::optional<fs::path> QtFileDialogs::open_file(const std::string& filter_name,
                                                 const std::vector<std::string>& extensions) {
    Request r;
    r.mode = Request::Mode::Open;
    r.filter_name = filter_name;
    r.extensions = extensions;
    return ask(std::move(r));
}

std::optional<fs::path> QtFileDialogs::save_file(const std::string& filter_name,
                                                 const std::string& extension,
                                                 const std::string& proposed_name) {
    Request r;
    r.mode = Request::Mode::Save;
    r.filter_name = filter_name;
    r.extensions = {extension};
    r.proposed_name = proposed_name;
    return ask(std::move(r));
}

std::optional<fs::path> QtFileDialogs::pick_folder(const std::string& title,
                                                   const std::optional<fs::path>& start) {
    Request r;
    r.mode = Request::Mode::Folder;
    r.title = title;
    r.start = start;
    return ask(std::move(r));
}

} // namespace tarnik::app
