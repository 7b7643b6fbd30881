#pragma once
// Qt's own file dialog, for a desktop without the file-chooser portal. A
// call from the blocking pool hands the dialog to the interface thread,
// which shows it over the main window, and waits for the user's answer
// there (or for the shutdown). When even this dialog can't be shown (no
// widget application, the window gone) the call answers none and
// `not_shown` runs, which says so on screen.

#include "app/src/desktop/file_dialogs.hpp"

#include <QPointer>
#include <QWindow>

#include <functional>

namespace tarnik::app {

class QtFileDialogs final : public FileDialogs {
public:
    // `over`: the window the dialog stands over; `not_shown` may run on any
    // thread.
    QtFileDialogs(QPointer<QWindow> over, std::function<void()> not_shown);

    std::optional<std::filesystem::path>
    open_file(const std::string& filter_name, const std::vector<std::string>& extensions) override;
    std::optional<std::filesystem::path> save_file(const std::string& filter_name,
                                                   const std::string& extension,
                                                   const std::string& proposed_name) override;
    std::optional<std::filesystem::path>
    pick_folder(const std::string& title,
                const std::optional<std::filesystem::path>& start) override;

    // What one dialog asks.
    struct Request {
        enum class Mode { Open, Save, Folder };
        Mode mode = Mode::Open;
        std::string title;
        std::string filter_name;
        std::vector<std::string> extensions;
        std::string proposed_name;
        std::optional<std::filesystem::path> start;
    };

private:
    std::optional<std::filesystem::path> ask(Request request);

    QPointer<QWindow> over_;
    std::function<void()> not_shown_;
};

// The object name of the dialog while it is shown (tests answer it).
inline constexpr const char* qt_file_dialog_name = "tarnik_file_dialog";

} // namespace tarnik::app
