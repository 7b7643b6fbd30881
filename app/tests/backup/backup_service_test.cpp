// The backup service between two data folders: real stores, the desktop's
// file chooser through the stand-in portal on the session bus, and for the
// *Keyring* case a private keyring (with_keyring.sh). The service's
// commands are handled as its loop handles them, one after the other, the
// test serving the bus and the window's posts meanwhile.

// GLib's headers (the keyring's, through the fixture) come before Qt's,
// whose `signals` they use as a name.
#include "app/tests/backup/setup_fixture.hpp"

#include "app/src/backup/service.hpp"
#include "app/src/backup/setup_secrets.hpp"
#include "app/src/desktop/portal/portal_file_dialogs.hpp"
#include "app/tests/desktop/standin_chooser.hpp"
#include "app/tests/support/service_windows.hpp"
#include "db/src/passwords.hpp"
#include "rt/tests/support/harness.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

namespace tarnik::app::backup {
namespace {

using namespace backup::test;
using namespace app::test;
using namespace backup_cmd;

struct RecordingBackupWindow final : BackupWindow {
    std::vector<std::string> events;
    std::optional<BackupPreviewView> preview;

    void account_name(std::string name) override { events.push_back("account " + name); }
    void export_counts(std::int32_t servers, std::int32_t names, std::int32_t profiles,
                       std::int32_t overlays) override {
        events.push_back(fmt::format("counts {} {} {} {}", servers, names, profiles, overlays));
    }
    void import_preview(BackupPreviewView p) override {
        events.push_back("preview " + p.file_name);
        preview = std::move(p);
    }
    void refusal(std::string file, ui::SetupRefusalKind kind, std::string version) override {
        events.push_back(fmt::format("refusal {} {} {}", file, static_cast<int>(kind), version));
    }
    void idle() override { events.push_back("idle"); }
    void passphrase_problem(ui::PassphraseProblem p) override {
        events.push_back(fmt::format("passphrase {}", static_cast<int>(p)));
    }
    void export_place_not_chosen() override { events.push_back("not chosen"); }
    // The export's and the import's tasks, apart from the panel's events.
    void task(ui::TaskView t) override { tasks.push_back(std::move(t)); }
    std::vector<ui::TaskView> tasks;
};

// One backup service with its window, its notices and a follower of its
// news.
struct ServedBackup {
    std::shared_ptr<WaitingPostQueue> queue = std::make_shared<WaitingPostQueue>();
    std::shared_ptr<RecordingBackupWindow> window = std::make_shared<RecordingBackupWindow>();
    std::shared_ptr<RecordingAppWindow> app = std::make_shared<RecordingAppWindow>();
    rt::Receiver<BackupCommand> commands;
    // A follower of the service's news (what a setup's import stored).
    rt::Receiver<SetupImported> imports;
    BackupServiceState state;
    // The commands handled so far, the tasks' answers included.
    std::size_t handled = 0;

    explicit ServedBackup(std::shared_ptr<FileDialogs> dialogs) {
        auto [tx, rx] = rt::channel<BackupCommand>();
        rt::NewsSender<SetupImported> news;
        commands = std::move(rx);
        imports = news.follow();
        BackupInit init;
        init.window = BackupPosts(queue, window, nullptr);
        init.app = AppPosts(queue, app, nullptr);
        init.commands = std::move(tx);
        init.imports = std::move(news);
        init.executor = rt::testing::test_runtime().executor();
        init.hooks.dialogs = std::move(dialogs);
        state = make_backup_state(std::move(init));
    }

    void handle(BackupCommand c) {
        backup_dispatch(state, std::move(c));
        ++handled;
        queue->run_pending();
    }
    // Serves the bus, the posts and the tasks' answers until `done`.
    bool until(const std::function<bool()>& done) {
        return pump_until([&] {
            while (auto c = commands.try_receive())
                handle(std::move(*c));
            queue->run_pending();
            return done();
        });
    }
    // The start-up's folders and store, once what an earlier run left in
    // the scratch folder has gone.
    bool start(Context c) {
        handle(std::move(c));
        return until([&] { return !state.busy; });
    }
    // Handles `c`, then its tasks' `answers`, until no preview or import runs.
    bool after(BackupCommand c, std::size_t answers) {
        const auto target = handled + 1 + answers;
        handle(std::move(c));
        return until([&] { return handled >= target && !state.busy; });
    }
};

db::SteamAccount night_owl() {
    db::SteamAccount a;
    a.id = 1;
    a.steam_id = 76561198000000001ull;
    a.display_name = "Night Owl";
    a.is_active = true;
    return a;
}

class BackupService : public SetupBackup {
protected:
    std::unique_ptr<StandInChooser> chooser = std::make_unique<StandInChooser>();
    std::shared_ptr<PortalFileDialogs> dialogs = std::make_shared<PortalFileDialogs>();
};

TEST_F(BackupService, TheScreenFollowsPreviewsRefusalsAndImports) {
    ServedBackup b(dialogs);
    b.handle(Summarise{});
    b.queue->run_pending();
    EXPECT_TRUE(b.window->events.empty()) << "no store yet: nothing to count";
    EXPECT_TRUE(b.state.started_tasks.empty());
    ASSERT_TRUE(b.start(Context{std::nullopt, two, second}));
    EXPECT_EQ(b.window->events, std::vector<std::string>{"account "});

    // A cancelled chooser changes nothing on the screen.
    chooser->code = 1;
    ASSERT_TRUE(b.after(ChooseImportFile{}, 1));
    EXPECT_EQ(b.window->events.size(), 1u);
    chooser->code = 0;

    // A file larger than any setup file is refused as that, unread.
    const auto big = dir / "big.tnk";
    std::ofstream(big) << "PK";
    std::filesystem::resize_file(big, 270ull << 20);
    chooser->uri = file_uri(big.string());
    ASSERT_TRUE(b.after(ChooseImportFile{}, 1));
    EXPECT_EQ(b.window->events.back(), "refusal big.tnk 5 ");
    EXPECT_FALSE(b.state.pending);

    // Two files previewed in a row: the second replaces the first, whose
    // scratch folder goes.
    ASSERT_TRUE(db::test::run(export_setup_file(first, request())));
    chooser->uri = file_uri(file.string());
    std::vector<std::filesystem::path> scratches;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(b.after(ChooseImportFile{}, 2));
        ASSERT_TRUE(b.state.pending);
        scratches.push_back(b.state.pending->scratch);
    }
    EXPECT_FALSE(std::filesystem::exists(scratches[0]));
    EXPECT_TRUE(std::filesystem::exists(scratches[1]));
    ASSERT_TRUE(b.window->preview);
    EXPECT_EQ(b.window->preview->file_name, "night-owl-setup.tnk");
    EXPECT_EQ(b.window->preview->servers, 3);
    EXPECT_EQ(b.window->preview->launch_value_count, 3);
    ASSERT_FALSE(b.window->preview->launch_values.empty());
    EXPECT_EQ(b.window->preview->launch_values[0].refused_words, "-connect=6.6.6.6");
    const auto open_asked = chooser->asked().back();
    EXPECT_EQ(open_asked.method, "OpenFile");
    const auto f = filters(open_asked.options);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].first, "Tarnik setup");
    EXPECT_EQ(f[0].second, (std::vector<std::pair<uint, QString>>{{0, "*.tnk"}, {0, "*.zip"}}));

    // A refusal after a preview keeps the earlier one: Import takes it.
    ASSERT_TRUE(b.after(ImportFileChosen{"two.tnk", "PK"}, 1));
    EXPECT_EQ(b.window->events.back(), "refusal two.tnk 0 ");
    ASSERT_TRUE(b.state.pending);
    EXPECT_EQ(b.state.pending->scratch, scratches[1]);
    const auto dump_before = dump(two);
    ASSERT_TRUE(b.after(Import{{}, {}}, 1));
    EXPECT_EQ(b.window->events.back(), "idle");
    EXPECT_EQ(b.app->toasts, std::vector<std::string>{
                                 "10 0 servers, 0 names, 0 offline profiles, 0 overlay layouts"});
    EXPECT_FALSE(scratch_left(two));
    EXPECT_EQ(dump(two), dump_before) << "every part left out";
    const auto events = b.window->events.size();
    b.handle(Import{{true, true, true, true, false, true}, {}});
    EXPECT_EQ(b.window->events.size(), events) << "a second Import has nothing to import";

    // An Import right behind a chosen file waits for its preview, and takes it.
    b.handle(ImportFileChosen{"three.tnk", slurp(file)});
    b.handle(Import{{true, false, false, false, false, false}, {}});
    EXPECT_EQ(b.state.waiting.size(), 1u);
    ASSERT_TRUE(b.until([&] { return !b.state.busy && b.state.waiting.empty(); }));
    EXPECT_EQ(b.app->toasts.back(), "10 3 servers, 0 names, 0 offline profiles, 0 overlay layouts");
    EXPECT_FALSE(scratch_left(two));

    // The preview says what an import brings, marking what is here already,
    // and the import brings just that: the rest of the file, then nothing.
    struct Round {
        std::vector<std::int32_t> preview; // servers, known, names, new, profiles, known,
                                           // overlays, known
        const char* imported;
    };
    const Round rounds[] = {
        {{3, 3, 1, 1, 2, 0, 1, 0}, "10 0 servers, 1 name, 2 offline profiles, 1 overlay layout"},
        {{3, 3, 1, 0, 2, 2, 1, 1}, "10 0 servers, 0 names, 0 offline profiles, 0 overlay layouts"},
    };
    for (const auto& round : rounds) {
        ASSERT_TRUE(b.after(ImportFileChosen{"four.tnk", slurp(file)}, 1));
        ASSERT_TRUE(b.window->preview);
        const auto& v = *b.window->preview;
        EXPECT_EQ(
            (std::vector<std::int32_t>{v.servers, v.servers_known, v.names, v.names_new, v.profiles,
                                       v.profiles_known, v.overlays, v.overlays_known}),
            round.preview);
        ASSERT_TRUE(b.after(Import{{true, true, true, true, false, true}, {}}, 1));
        EXPECT_EQ(b.app->toasts.back(), round.imported);
    }
}

// What is wrong with a file is said as that: one sealed password damaged
// beside another that opens is a damaged file, not a passphrase that
// doesn't fit.
TEST_F(BackupService, ADamagedFileIsNotBlamedOnThePassphrase) {
    ASSERT_TRUE(db::test::run(export_setup_file(first, request())));
    const auto copy = dir / "sealed.db";
    std::ofstream(copy, std::ios::binary) << entries_of(file)[1].data;
    {
        auto sealer = SecretSealer::make(passphrase);
        ASSERT_TRUE(sealer);
        auto sealed = seal_passwords(*sealer, {{11, "hunter2"}, {13, "swordfish"}});
        ASSERT_TRUE(sealed);
        auto& damaged = (*sealed)[1].password;
        damaged[20] = damaged[20] == 'A' ? 'B' : 'A';
        auto c = db::Connection::open(copy.string(), db::kOpenReadWrite).value();
        const auto& k = sealer->key_row();
        c.execute("INSERT INTO export_secret_key (kdf, salt, n, r, p, cipher) VALUES (?1, ?2, ?3, "
                  "?4, ?5, ?6)",
                  k.kdf, k.salt, k.n, k.r, k.p, k.cipher);
        for (const auto& p : *sealed)
            c.execute("INSERT INTO export_secret (kind, server_id, value) VALUES "
                      "('server_password', ?1, ?2)",
                      p.server_id, p.password);
    }
    ServedBackup b(dialogs);
    ASSERT_TRUE(b.start(Context{std::nullopt, two, second}));
    ASSERT_TRUE(b.after(ImportFileChosen{"damaged.tnk", zip_of({{"setup.db", slurp(copy)}})}, 1));
    ASSERT_TRUE(b.window->preview);
    EXPECT_EQ(b.window->preview->secrets, 2);
    const auto dump_before = dump(two);
    ASSERT_TRUE(b.after(Import{{true, true, true, true, false, true}, passphrase}, 1));
    EXPECT_EQ(b.window->events.back(), "refusal damaged.tnk 1 ");
    EXPECT_EQ(dump(two), dump_before);
    EXPECT_FALSE(b.state.pending);
    EXPECT_FALSE(scratch_left(two));
}

// A setup file's texts reach client.db as text it can hold: a zero byte in
// a server's name goes, a byte that isn't UTF-8 is replaced.
TEST_F(BackupService, AFilesTextsArriveCleaned) {
    ASSERT_TRUE(db::test::run(export_setup_file(first, request())));
    const auto copy = dir / "odd.db";
    std::ofstream(copy, std::ios::binary) << entries_of(file)[1].data;
    db::Connection::open(copy.string(), db::kOpenReadWrite)
        .value()
        .exec("UPDATE server SET name = 'Al' || char(0) || 'pha' WHERE id = 11;"
              "UPDATE server SET name = CAST(x'4265ff7461' AS TEXT) WHERE id = 12");
    ServedBackup b(dialogs);
    ASSERT_TRUE(b.start(Context{std::nullopt, two, second}));
    ASSERT_TRUE(b.after(ImportFileChosen{"odd.tnk", zip_of({{"setup.db", slurp(copy)}})}, 1));
    ASSERT_TRUE(b.after(Import{{true, false, false, false, false, false}, {}}, 1));
    EXPECT_EQ(b.app->toasts.back(), "10 3 servers, 0 names, 0 offline profiles, 0 overlay layouts");
    std::vector<std::string> names;
    auto q = direct(two).prepare("SELECT name FROM server ORDER BY name");
    while (q.step())
        names.push_back(q.text(0));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Be\xEF\xBF\xBDta", "Gamma"}));
}

// Scratch copies of a setup that a crash left behind go at the next start,
// before anything of that run makes one; nothing else there is touched.
TEST_F(BackupService, ScratchCopiesACrashLeftGoAtTheNextStart) {
    const auto root = scratch_root(two);
    for (const char* name : {"1765856000000", "1765856000000-1"}) {
        std::filesystem::create_directories(root / name / "three");
        std::ofstream(root / name / "setup.db") << "a whole setup";
    }
    std::filesystem::create_directories(root / "not-ours");
    ServedBackup b(dialogs);
    b.handle(Context{std::nullopt, two, second});
    // An import chosen at once waits for the clearing, and keeps its own copy.
    chooser->uri = file_uri(file.string());
    ASSERT_TRUE(db::test::run(export_setup_file(first, request())));
    b.handle(ChooseImportFile{});
    ASSERT_TRUE(b.until([&] { return b.state.pending.has_value(); }));
    EXPECT_FALSE(std::filesystem::exists(root / "1765856000000"));
    EXPECT_FALSE(std::filesystem::exists(root / "1765856000000-1"));
    EXPECT_TRUE(std::filesystem::exists(root / "not-ours"));
    EXPECT_TRUE(std::filesystem::exists(b.state.pending->database));
}

TEST_F(BackupService, AnExportThatCantBeWrittenSaysSo) {
    ServedBackup a(dialogs);
    ASSERT_TRUE(a.start(Context{night_owl(), one, first}));
    ASSERT_TRUE(a.after(Summarise{}, 1));
    EXPECT_EQ(a.window->events, (std::vector<std::string>{"account Night Owl", "counts 3 1 2 1"}));
    // Passwords go only with a passphrase: the panel stays open.
    a.handle(Export{true, "seven77"});
    EXPECT_EQ(a.window->events.back(), "passphrase 1");
    EXPECT_TRUE(chooser->asked().empty());

    // A chooser closed without a place leaves the panel as it was: nothing
    // was saved, so nothing closes as if it had been.
    chooser->code = 1;
    a.handle(Export{false, {}});
    ASSERT_TRUE(a.until([&] { return a.window->events.back() == "not chosen"; }));
    EXPECT_TRUE(a.app->toasts.empty());
    chooser->code = 0;

    // A place chosen closes the panel as the file is written.
    chooser->uri = file_uri((dir / "missing" / "x.tnk").string());
    a.handle(Export{false, {}});
    ASSERT_TRUE(a.until([&] { return !a.app->toasts.empty(); }));
    EXPECT_EQ(a.window->events.back(), "idle");
    EXPECT_EQ(a.app->toasts, std::vector<std::string>{"9 "});
    EXPECT_FALSE(scratch_left(one));
    const auto asked = chooser->asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].method, "SaveFile");
    const auto proposed = asked[1].options.value(QStringLiteral("current_name")).toString();
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("night-owl-setup-")) &&
                proposed.endsWith(QStringLiteral(".tnk")))
        << proposed.toStdString();
}

class BackupServiceKeyring : public BackupService {
protected:
    void SetUp() override {
        TARNIK_REQUIRE_KEYRING();
        BackupService::SetUp();
        for (auto [id, password] :
             {std::pair<std::int64_t, const char*>{11, "hunter2"}, {13, "swordfish"}}) {
            auto kept = db::test::run(db::remember_server_password(first, id, password));
            ASSERT_TRUE(kept && !*kept);
        }
    }
};

TEST_F(BackupServiceKeyring, ASetupWithPasswordsMovesToASecondDataFolder) {
    ServedBackup a(dialogs);
    ASSERT_TRUE(a.start(Context{night_owl(), one, first}));
    chooser->uri = file_uri(file.string());
    a.handle(Export{true, passphrase});
    ASSERT_TRUE(a.until([&] { return !a.app->toasts.empty(); }));
    EXPECT_EQ(a.app->toasts, std::vector<std::string>{"8 night-owl-setup.tnk"});
    // The export was a task while its file was written, and it ended.
    ASSERT_TRUE(a.until([&] { return a.window->tasks.size() == 2; }));
    EXPECT_EQ(a.window->tasks[0].kind, ui::TaskKind::Backup);
    EXPECT_EQ(a.window->tasks[0].phase, ui::TaskPhase::Working);
    EXPECT_EQ(a.window->tasks[0].name, "night-owl-setup.tnk");
    EXPECT_EQ(a.window->tasks[1].phase, ui::TaskPhase::None);
    const auto bytes = slurp(file);
    for (const char* secret : {"hunter2", "swordfish"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;

    ServedBackup b(dialogs);
    ASSERT_TRUE(b.start(Context{std::nullopt, two, second}));
    ASSERT_TRUE(b.after(ChooseImportFile{}, 2));
    ASSERT_TRUE(b.window->preview);
    EXPECT_EQ(b.window->preview->secrets, 2);
    EXPECT_EQ(b.window->preview->saved_for, "Night Owl");

    // A wrong passphrase merges nothing and keeps the file for another try.
    const auto dump_before = dump(two);
    ASSERT_TRUE(b.after(Import{{true, true, true, true, false, true}, "correct horse batterY"}, 1));
    EXPECT_EQ(b.window->events.back(), "passphrase 3");
    EXPECT_EQ(dump(two), dump_before);
    ASSERT_TRUE(b.state.pending);
    EXPECT_TRUE(b.window->tasks.empty()) << "an import held for its passphrase never began";

    ASSERT_TRUE(b.after(Import{{true, true, true, true, false, true}, passphrase}, 1));
    EXPECT_EQ(b.app->toasts, std::vector<std::string>{
                                 "10 3 servers, 1 name, 2 offline profiles, 1 overlay layout"});
    // So was the import that went through, and it ended too.
    const auto& tasks = b.window->tasks;
    ASSERT_TRUE(b.until([&] { return tasks.size() == 2; }));
    EXPECT_EQ(tasks[0].phase, ui::TaskPhase::Working);
    EXPECT_EQ(tasks[0].name, "night-owl-setup.tnk");
    EXPECT_EQ(tasks[1].phase, ui::TaskPhase::None);
    EXPECT_FALSE(scratch_left(two));
    auto handed = b.imports.try_receive();
    ASSERT_TRUE(handed);
    const auto* imported = &*handed;
    ASSERT_EQ(imported->servers.size(), 3u);
    std::map<std::string, std::string> passwords;
    for (const auto& server : imported->servers) {
        auto lookup = db::test::run(db::load_server_password(second, server.id));
        ASSERT_TRUE(lookup);
        passwords[server.name] =
            lookup->kind == db::PasswordLookup::Kind::Text ? lookup->password : "-";
    }
    EXPECT_EQ(passwords, (std::map<std::string, std::string>{
                             {"Alpha", "hunter2"}, {"Beta", "-"}, {"Gamma", "swordfish"}}));
}

} // namespace
} // namespace tarnik::app::backup
