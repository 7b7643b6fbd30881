// The desktop's file choosers against a stand-in FileChooser portal on a
// private session bus; each dialog runs on a thread of its own, as on the
// blocking pool, while the main thread serves the bus.

#include "app/src/desktop/portal/portal_file_dialogs.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/import.hpp"
#include "app/tests/desktop/standin_chooser.hpp"
#include "rt/tests/support/harness.hpp"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QMetaObject>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace tarnik::app;
using namespace tarnik::app::test;
namespace fs = std::filesystem;

namespace {

// Runs a dialog on its own thread while this one serves the bus.
std::optional<fs::path> on_a_thread(std::function<std::optional<fs::path>()> dialog) {
    // Written by the worker and read here only after join(), so it needs no lock.
    std::optional<fs::path> result;
    QEventLoop loop;
    std::thread worker([&] {
        result = dialog();
        // Quit is posted to the loop's thread instead of called directly. If the dialog ends
        // before exec() starts, the posted event waits in the queue and still ends the loop; a
        // direct quit() that early would be lost and exec() would never return.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return result;
}

} // namespace

TEST(FileDialogs, OpeningAndSavingAServerFile) {
    StandInChooser chooser;
    PortalFileDialogs dialogs;
    // The escaped blank (%20) must come back as a plain one in the path.
    chooser.uri = QStringLiteral("file:///home/me/My%20Servers/a.tnk");
    auto opened =
        on_a_thread([&] { return dialogs.open_file(server_file_filter, {server_file_extension}); });
    EXPECT_EQ(opened, fs::path("/home/me/My Servers/a.tnk"));

    chooser.uri = QStringLiteral("file:///home/me/b.tnk");
    auto saved =
        on_a_thread([&] { return dialogs.save_file("Tarnik server", "tnk", "My server.tnk"); });
    EXPECT_EQ(saved, fs::path("/home/me/b.tnk"));

    const auto asked = chooser.asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].method, "OpenFile");
    EXPECT_EQ(asked[1].method, "SaveFile");
    for (const auto& a : asked) {
        EXPECT_TRUE(a.title.isEmpty());
        const auto f = filters(a.options);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].first, "Tarnik server");
        // Kind 0 is the portal's glob pattern (1 would be a MIME type), so the bare extension
        // "tnk" has to arrive as "*.tnk".
        EXPECT_EQ(f[0].second, (std::vector<std::pair<uint, QString>>{{0, "*.tnk"}}));
        // Neither call named a starting folder, so the option is left out altogether, not sent
        // empty.
        EXPECT_FALSE(a.options.contains(QStringLiteral("current_folder")));
    }
    EXPECT_EQ(asked[1].options.value(QStringLiteral("current_name")).toString(), "My server.tnk");
}

TEST(FileDialogs, CancelsAndStrangeAnswersGiveNothing) {
    StandInChooser chooser;
    PortalFileDialogs dialogs;
    chooser.code = 1; // the user cancelled
    chooser.uri.clear();
    EXPECT_EQ(on_a_thread([&] { return dialogs.open_file("Tarnik server", {"tnk"}); }),
              std::nullopt);
    chooser.code = 0;
    // The portal reports success here, but the address isn't a local file, so there is no path to
    // give.
    chooser.uri = QStringLiteral("https://example.com/a.tnk");
    EXPECT_EQ(on_a_thread([&] { return dialogs.open_file("Tarnik server", {"tnk"}); }),
              std::nullopt);
}

TEST(FileDialogs, OnlyThePortalsAnswerCounts) {
    StandInChooser chooser;
    // The impostor's signal carries the same handle and arrives first. A dialog that matched on
    // the handle alone would return the impostor's file, so this passes only if the sender counts
    // too.
    chooser.impostor = true;
    chooser.uri = QStringLiteral("file:///home/me/mine.tnk");
    PortalFileDialogs dialogs;
    EXPECT_EQ(on_a_thread([&] { return dialogs.open_file("Tarnik server", {"tnk"}); }),
              fs::path("/home/me/mine.tnk"));
}

TEST(FileDialogs, AFolderStartingSomewhere) {
    StandInChooser chooser;
    chooser.uri = QStringLiteral("file:///games/profiles");
    PortalFileDialogs dialogs;
    EXPECT_EQ(
        on_a_thread([&] { return dialogs.pick_folder("Profile folder", fs::path("/games")); }),
        fs::path("/games/profiles"));
    const auto asked = chooser.asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Profile folder");
    EXPECT_TRUE(asked[0].options.value(QStringLiteral("directory")).toBool());
    // The portal takes the folder as bytes ending in a NUL: six for "/games" and one for the
    // terminator make 7.
    EXPECT_EQ(asked[0].options.value(QStringLiteral("current_folder")).toByteArray(),
              QByteArray("/games", 7));
}

TEST(FileDialogs, NoPortalReadsAsACancel) {
    // Nobody owns this bus name, so the request itself fails, and the caller sees the same empty
    // result as after a cancel.
    PortalFileDialogs dialogs(QStringLiteral("org.example.NoSuchPortal"));
    EXPECT_EQ(on_a_thread([&] { return dialogs.open_file("Tarnik server", {"tnk"}); }),
              std::nullopt);
}

namespace {

// What the import's file task sent the list service, with the chooser served
// meanwhile on this thread.
std::vector<ListCommand> import_through(std::shared_ptr<FileDialogs> dialogs) {
    auto [tx, rx] = tarnik::rt::channel<ListCommand>();
    QEventLoop loop;
    // The sender moves into the thread and on into the task, which is why the lambda is mutable;
    // this thread keeps only the receiving end.
    std::thread worker([&, tx = std::move(tx)]() mutable {
        tarnik::rt::testing::run(tarnik::rt::testing::test_runtime(),
                                 open_tnk_file_task(dialogs, std::move(tx)));
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    std::vector<ListCommand> sent;
    // The task has ended by now, so all it sent is already in the channel and draining it needs no
    // waiting.
    while (auto c = rx.try_receive())
        sent.push_back(std::move(*c));
    return sent;
}

template <class T>
const T* dialog_of(ListCommand& c) {
    // Gives null in three cases: another command, a dialog command without a request, or a request
    // of another kind. The tests can therefore assert on the pointer before reading through it.
    auto* d = command_as<cmd::Dialog>(c);
    return d && d->request ? std::get_if<T>(&d->request->request) : nullptr;
}

} // namespace

TEST(FileDialogs, TheImportReadsTheChosenFileOrSaysItCouldnt) {
    StandInChooser chooser;
    auto dialogs = std::make_shared<PortalFileDialogs>();
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("tarnik-import-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string link = "tnk://server?ip=198.51.100.7&gamePort=2302";
    // The temporary stream closes at the end of this statement, so the whole link is on disk
    // before the import reads it.
    std::ofstream(dir / "a b.tnk") << link;

    chooser.code = 1; // cancelled: nothing at all
    chooser.uri.clear();
    EXPECT_TRUE(import_through(dialogs).empty());

    chooser.code = 0;
    // Full encoding turns the blank in "a b.tnk" into %20, so the import has to decode the address
    // before it can open the file.
    chooser.uri = QUrl::fromLocalFile(QString::fromStdString((dir / "a b.tnk").string()))
                      .toString(QUrl::FullyEncoded);
    auto chosen = import_through(dialogs);
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_TRUE(dialog_of<dialog::ImportText>(chosen[0]));
    EXPECT_EQ(dialog_of<dialog::ImportText>(chosen[0])->text, link);

    // This file was never written. Choosing it succeeds and only reading it fails, which must be
    // told to the user, unlike a cancel, which sends nothing.
    chooser.uri = QUrl::fromLocalFile(QString::fromStdString((dir / "gone.tnk").string()))
                      .toString(QUrl::FullyEncoded);
    auto unreadable = import_through(dialogs);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_TRUE(dialog_of<dialog::ShowImportFailed>(unreadable[0]));
    fs::remove_all(dir);
}
