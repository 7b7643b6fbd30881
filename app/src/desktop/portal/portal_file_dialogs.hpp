#pragma once
// The file choosers of the desktop's portal (org.freedesktop.portal.
// FileChooser over the session bus), so the desktop shows its own dialog,
// also for a sandboxed program. Each call blocks its thread until the user
// has chosen: it runs on the blocking pool, never on the interface thread.
// Where no portal answers (a plain X session, many window managers) the
// fallback chooses instead: Qt's own dialog (qt_file_dialogs.hpp). Without
// a fallback a missing portal reads as a cancel, with a warning in the log.

#include "app/src/desktop/file_dialogs.hpp"

#include <QString>

#include <memory>

namespace tarnik::app {

class PortalFileDialogs final : public FileDialogs {
public:
    // The portal's bus name; tests name their stand-in's.
    explicit PortalFileDialogs(QString service = QStringLiteral("org.freedesktop.portal.Desktop"),
                               std::shared_ptr<FileDialogs> fallback = nullptr);

    std::optional<std::filesystem::path>
    open_file(const std::string& filter_name, const std::vector<std::string>& extensions) override;
    std::optional<std::filesystem::path> save_file(const std::string& filter_name,
                                                   const std::string& extension,
                                                   const std::string& proposed_name) override;
    std::optional<std::filesystem::path>
    pick_folder(const std::string& title,
                const std::optional<std::filesystem::path>& start) override;

private:
    QString service_;
    std::shared_ptr<FileDialogs> fallback_;
};

// The server file's chooser filter: "Tarnik server" for "tnk".
inline constexpr const char* server_file_filter = "Tarnik server";
inline constexpr const char* server_file_extension = "tnk";

} // namespace tarnik::app
