/*
 * Turns the screens' callbacks into lines of text a test can compare: the callback's name, then
 * its arguments with a blank before each. install() finds the bridges' singletons in a QML engine
 * and gives them either one shared RecordedActions or a small recorder that forwards to it. Both
 * ways build their lines with call_line and its `put` overloads, so they look alike whichever
 * screen called. A test then acts on the window and calls take(), which hands over the lines
 * gathered so far and starts again from none.
 */
#include "recorded_actions.hpp"

#include "ui/bridge/funding_bridge.hpp"
#include "ui/bridge/help_bridge.hpp"
#include "ui/bridge/tour_bridge.hpp"

#include <QMetaEnum>
#include <QQmlComponent>
#include <QUrl>

#include <cstring>
#include <sstream>
#include <type_traits>
#include <utility>

using namespace tarnik::ui;

namespace {

// Text goes in as UTF-8 with no quotes or escapes, so blanks inside it look like the blanks
// between arguments. An empty string adds nothing after its separator: `set_search` with no text
// is written as the name and one trailing blank, and the expected line has to carry that blank
// too.
void put(std::ostringstream& out, const QString& s) {
    out << s.toStdString();
}
// Without this overload a bool would be promoted to int and read 1 or 0. A string literal would
// land here as well, since pointer to bool is a standard conversion and goes ahead of building a
// QString; text arguments therefore need to be QStrings already.
void put(std::ostringstream& out, bool b) {
    out << (b ? "on" : "off");
}
void put(std::ostringstream& out, int n) {
    out << n;
}
// Takes scoped and unscoped enums alike and writes the number, not the name: an enumerator worth 2
// reads `2`. Putting a new enumerator in the middle of such an enum shifts the numbers in the
// lines tests expect. Arguments that should read by name go through key_of first.
template <class E>
requires std::is_enum_v<E>
void put(std::ostringstream& out, E e) {
    out << static_cast<int>(e);
}
// A 64-bit id matches neither int nor bool exactly, and with only those two to choose from the
// call would be ambiguous.
void put(std::ostringstream& out, std::int64_t n) {
    out << n;
}
// One letter for each tick with no blanks between, so {true, false, true} is the single word
// `TFT`. An empty list writes nothing.
void put(std::ostringstream& out, const QList<bool>& ticks) {
    for (bool t : ticks)
        out << (t ? 'T' : 'F');
}

// A setting or action as its enum names it (NoSplash), so that a call reads
// as the screen wrote it.
template <class E>
QString key_of(E e) {
    // Works for enums known to Qt's meta-object system. valueToKey gives a null pointer for a
    // value that has no enumerator; the QString made from it is empty, so the line shows a gap
    // where the name would be.
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(static_cast<int>(e)));
}

// The comma fold runs left to right, so arguments appear in call order: call_line("move_mod", 2,
// 0) gives `move_mod 2 0`, and no arguments give the bare name. A new `put` overload must stand
// above this template, as argument-dependent lookup doesn't reach this unnamed namespace when the
// template is instantiated.
template <class... A>
std::string call_line(const char* name, const A&... args) {
    std::ostringstream out;
    out << name;
    ((out << ' ', put(out, args)), ...);
    return out.str();
}

// What the recorders of the screens whose callbacks share names with
// others' share: each writes its calls into the one RecordedActions.
class ForwardingRecorder {
protected:
    explicit ForwardingRecorder(std::weak_ptr<RecordedActions> to) : to_(std::move(to)) {}
    template <class... A>
    void note(const char* name, const A&... args) const {
        // lock() keeps the record alive for the length of the call. Once the record is gone the
        // callback is dropped silently, with no test failure.
        if (auto to = to_.lock())
            to->record(call_line(name, args...));
    }

private:
    // Weak, so that a recorder never prolongs the life of the record it writes to.
    std::weak_ptr<RecordedActions> to_;
};

// The Offline screen's callbacks, written down under their own names (some
// are named as other screens' callbacks).
class OfflineRecorder final : public OfflineActions, ForwardingRecorder {
public:
    // ForwardingRecorder is a private base: `note` serves the overrides, while the bridge is given
    // only the OfflineActions side.
    explicit OfflineRecorder(std::weak_ptr<RecordedActions> to)
        : ForwardingRecorder(std::move(to)) {}

    void add_local_folder() override { note("add_local_folder"); }
    void add_workshop_mod(const QString& text) override { note("add_workshop_mod", text); }
    void open_mod_picker() override { note("open_mod_picker"); }
    void auto_order() override { note("auto_order"); }
    // Reads the same as the line from RecordedActions::cancel_launch, as do edit_overlay,
    // open_profile_folder and search_changed: the line alone doesn't tell which screen called.
    void cancel_launch() override { note("cancel_launch"); }
    // The choice goes in as its number, as do the other enums of this screen; none of them pass
    // through key_of.
    void choose_profile_folder(ProfileFolderChoice choice) override {
        note("choose_profile_folder", choice);
    }
    void delete_profile() override { note("delete_profile"); }
    void duplicate_profile() override { note("duplicate_profile"); }
    void edit_overlay() override { note("edit_overlay"); }
    void import_profile() override { note("import_profile"); }
    void launch_profile() override { note("launch_profile"); }
    // Both positions are written as they came, with no range check: from 3 to 1 gives `move_mod 3
    // 1`.
    void move_mod(int from, int to) override { note("move_mod", from, to); }
    void new_profile() override { note("new_profile"); }
    void open_profile_folder() override { note("open_profile_folder"); }
    void add_picked_mods() override { note("add_picked_mods"); }
    void picker_search_changed(const QString& text) override {
        note("picker_search_changed", text);
    }
    void toggle_picked_mod(int index) override { note("toggle_picked_mod", index); }
    void remove_mod(int index) override { note("remove_mod", index); }
    void save_profile() override { note("save_profile"); }
    void search_changed(const QString& text) override { note("search_changed", text); }
    // The id is 64-bit, while move_mod and remove_mod take int positions. Both read as plain
    // numbers in the line, so an expected line must use the id here, not the profile's place in a
    // list.
    void select_profile(std::int64_t id) override { note("select_profile", id); }
    void set_auto_launch(AutoLaunchChoice choice) override { note("set_auto_launch", choice); }
    void set_branch(GameBranch branch) override { note("set_branch", branch); }
    void set_diagnostics(bool on) override { note("set_diagnostics", on); }
    void set_extra_args(const QString& text) override { note("set_extra_args", text); }
    void set_fix_mods(FixModsChoice choice) override { note("set_fix_mods", choice); }
    void set_kind(ProfileKind kind) override { note("set_kind", kind); }
    void set_parent_modpack(int index) override { note("set_parent_modpack", index); }
    void set_name(const QString& text) override { note("set_name", text); }
    void set_player_name(int choice) override { note("set_player_name", choice); }
    void set_overlay(bool on) override { note("set_overlay", on); }
    void share_profile() override { note("share_profile"); }
    void share_variant(ShareMode mode) override { note("share_variant", mode); }
    void toggle_favourite(std::int64_t id) override { note("toggle_favourite", id); }
    void confirm_import() override { note("confirm_import"); }
};

// The Backup screen's callbacks. The passphrase is written down only as its
// length, as a test needs no more of it.
class BackupRecorder final : public BackupActions, ForwardingRecorder {
public:
    explicit BackupRecorder(std::weak_ptr<RecordedActions> to)
        : ForwardingRecorder(std::move(to)) {}

    void prepare_export() override { note("prepare_export"); }
    // The length counts UTF-16 units, so a character outside the basic plane adds two. With
    // secrets included and a passphrase of four plain letters the line is `choose_export_file on
    // 4`; an empty passphrase reads `0`. The cast picks the int overload whatever integer type
    // size() returns.
    void choose_export_file(bool include_secrets, const QString& passphrase) override {
        note("choose_export_file", include_secrets, static_cast<int>(passphrase.size()));
    }
    void choose_import_file() override { note("choose_import_file"); }
    // Ticked, unticked, ticked and a passphrase of six plain letters give `import_setup TFT 6`.
    // With no choices at all, two blanks stand between the name and the length.
    void import_setup(const QList<bool>& choices, const QString& passphrase) override {
        note("import_setup", choices, static_cast<int>(passphrase.size()));
    }
};

// The Discover panels' callbacks (the listing editor's form is written
// down by name only).
class DiscoverPanelsRecorder final : public DiscoverPanelsActions, ForwardingRecorder {
public:
    explicit DiscoverPanelsRecorder(std::weak_ptr<RecordedActions> to)
        : ForwardingRecorder(std::move(to)) {}

    // The call is written down first, then the same `true` goes back each time: this recorder
    // keeps no state from which to give another answer.
    bool close_panel() override {
        note("close_panel");
        return true;
    }
    void start_sign_in() override { note("start_sign_in"); }
    void sign_out_discover() override { note("sign_out_discover"); }
    void follow_list(const QString& text) override { note("follow_list", text); }
    void unfollow_list(const QString& id) override { note("unfollow_list", id); }
    void create_list(const QString& name) override { note("create_list", name); }
    void delete_list(const QString& id) override { note("delete_list", id); }
    void copy_list_id(const QString& id) override { note("copy_list_id", id); }
    void toggle_list_server(const QString& id) override { note("toggle_list_server", id); }
    void edit_listing(std::int64_t id) override { note("edit_listing", id); }
    void add_listing() override { note("add_listing"); }
    void check_address(const QString& address) override { note("check_address", address); }
    void check_address_again(const QString& address) override {
        note("check_address_again", address);
    }
    void submit_listing(const DiscoverPanelsBridge&) override { note("submit_listing"); }
    void add_owner(const QString& text) override { note("add_owner", text); }
    void remove_owner(std::int64_t entry_id) override { note("remove_owner", entry_id); }
    // The details are free text and may hold blanks, so the reason's number, written last, is
    // found from the end of the line.
    void send_report(const QString& details, ReportReason reason) override {
        note("send_report", details, reason);
    }
    void keep_my_address() override { note("keep_my_address"); }
    void use_new_address(AddressChanges choice) override { note("use_new_address", choice); }
    // An empty optional gets a line under another name instead of a missing argument: id 7 gives
    // `set_group 7`, no id gives `clear_group`. An id of 0 so stays distinct from no id.
    void set_group(std::optional<std::int64_t> id) override {
        if (id)
            note("set_group", *id);
        else
            note("clear_group");
    }
    void create_group(const QString& name) override { note("create_group", name); }
    void delete_group(std::int64_t id) override { note("delete_group", id); }
    void remove_blacklist_entry(std::int64_t id) override { note("remove_blacklist_entry", id); }
    void confirm_blacklist(const QString& reason) override { note("confirm_blacklist", reason); }
    void confirm_delete_listing() override { note("confirm_delete_listing"); }
};

// The Help page's callbacks (`search` is also the list's).
class HelpRecorder final : public HelpActions, ForwardingRecorder {
public:
    explicit HelpRecorder(std::weak_ptr<RecordedActions> to) : ForwardingRecorder(std::move(to)) {}

    // Written under a name other than the method's, because RecordedActions::search already writes
    // plain `search`. Both have the same signature, so a class deriving from both interfaces would
    // have a single override answer for the two.
    void search(const QString& query) override { note("help_search", query); }
    void open_topic(int index) override { note("open_topic", index); }
};

// The funding notice's close.
class FundingRecorder final : public FundingActions, ForwardingRecorder {
public:
    explicit FundingRecorder(std::weak_ptr<RecordedActions> to)
        : ForwardingRecorder(std::move(to)) {}

    void funding_closed() override { note("funding_closed"); }
};

// The tour's end.
class TourRecorder final : public TourActions, ForwardingRecorder {
public:
    explicit TourRecorder(std::weak_ptr<RecordedActions> to) : ForwardingRecorder(std::move(to)) {}

    void tour_finished() override { note("tour_finished"); }
};

// The overlay editor's callbacks.
class OverlayRecorder final : public OverlayActions, ForwardingRecorder {
public:
    explicit OverlayRecorder(std::weak_ptr<RecordedActions> to)
        : ForwardingRecorder(std::move(to)) {}

    void go_back() override { note("go_back"); }
    void cancel_edits() override { note("cancel_edits"); }
    void save_layout() override { note("save_layout"); }
    void choose_target(int row) override { note("choose_target", row); }
    void select_overlay(int row) override { note("select_overlay", row); }
    void add_overlay() override { note("add_overlay"); }
    void set_template(const QString& text) override { note("set_template", text); }
    // The token is written raw, and the position is the last word of the line even if the token
    // holds blanks.
    void insert_field(const QString& token, int at) override { note("insert_field", token, at); }
    void set_anchor(int anchor) override { note("set_anchor", anchor); }
    void set_offset_x(int pixels) override { note("set_offset_x", pixels); }
    void set_offset_y(int pixels) override { note("set_offset_y", pixels); }
    // The distances are signed: row 1 moved by -4 and 10 gives `drag_overlay 1 -4 10`. Each call
    // makes its own line; the steps of one drag aren't added up.
    void drag_overlay(int row, int dx, int dy) override { note("drag_overlay", row, dx, dy); }
    void use_everywhere_text() override { note("use_everywhere_text"); }
    void reset_layout() override { note("reset_layout"); }
    void set_text_size(int pixels) override { note("set_text_size", pixels); }
    void set_text_opacity(int percent) override { note("set_text_opacity", percent); }
    void set_background_opacity(int percent) override { note("set_background_opacity", percent); }
    // The slot is a number in the line, and the text isn't checked, so a half-typed colour is
    // recorded just as it came.
    void set_custom_colour(ColourSlot which, const QString& text) override {
        note("set_custom_colour", which, text);
    }
    void set_warn_enabled(bool on) override { note("set_warn_enabled", on); }
    void set_warn_minutes(int minutes) override { note("set_warn_minutes", minutes); }
    void set_warn_sound(bool on) override { note("set_warn_sound", on); }
    void test_flash() override { note("test_flash"); }
    void choose_preview_source(int row) override { note("choose_preview_source", row); }
};

} // namespace

// Finds the QML singleton registered under a class's own name and returns this engine's instance,
// which Qt creates on the first request. It relies on the QML name being the same as the C++ class
// name.
QObject* engine_global(QQmlEngine& engine, const char* class_name) {
    // qmlTypeId knows types by their bare names: in `tarnik::ui::Shell` the last colon is followed
    // by `Shell`. A name without a colon stays as it is.
    if (const char* last = std::strrchr(class_name, ':'))
        class_name = last + 1;
    int type = qmlTypeId("Tarnik", 1, 0, class_name);
    if (type < 0) {
        // The module's types exist once something has imported it.
        QQmlComponent importer(&engine);
        // Loading the snippet is there for its import alone; create() isn't called, so no QtObject
        // comes of it. Type registration is global to the process and outlasts this local
        // component, so later lookups find their types at once.
        importer.setData("import QtQml\nimport Tarnik\nQtObject {}", QUrl());
        type = qmlTypeId("Tarnik", 1, 0, class_name);
    }
    // If the second lookup failed too, the id is still negative and Qt answers with a null
    // pointer.
    return engine.singletonInstance<QObject*>(type);
}

// Connects a fresh record to the bridges of one engine. Qt keeps such singletons per engine, so a
// test with a second engine has to install there as well.
std::shared_ptr<RecordedActions> RecordedActions::install(QQmlEngine& engine) {
    auto made = std::make_shared<RecordedActions>();
    // The bridges from here to TrayBridge take the record itself, which implements their callback
    // interfaces. Where two of those declare the same function, one override serves both.
    global_of<ListBridge>(engine)->set_actions(made);
    global_of<Shell>(engine)->set_actions(made);
    global_of<SteamBridge>(engine)->set_actions(made);
    global_of<SettingsBridge>(engine)->set_actions(made);
    global_of<AccountsBridge>(engine)->set_actions(made);
    global_of<SetupBridge>(engine)->set_actions(made);
    global_of<ModsBridge>(engine)->set_actions(made);
    global_of<MaintenanceBridge>(engine)->set_actions(made);
    global_of<CachePanelBridge>(engine)->set_actions(made);
    global_of<UpdatesBridge>(engine)->set_actions(made);
    global_of<JoinPanelBridge>(engine)->set_actions(made);
    global_of<ServerPanelsBridge>(engine)->set_actions(made);
    global_of<ServerPanelsExtraBridge>(engine)->set_actions(made);
    global_of<DiscoverBridge>(engine)->set_actions(made);
    global_of<App>(engine)->set_actions(made);
    global_of<TrayBridge>(engine)->set_actions(made);
    // From here on each bridge gets a recorder of its own. `made` is passed as a shared_ptr and
    // turns into the weak one the recorder keeps.
    global_of<OfflineBridge>(engine)->set_actions(std::make_shared<OfflineRecorder>(made));
    global_of<BackupBridge>(engine)->set_actions(std::make_shared<BackupRecorder>(made));
    global_of<DiscoverPanelsBridge>(engine)->set_actions(
        std::make_shared<DiscoverPanelsRecorder>(made));
    global_of<HelpBridge>(engine)->set_actions(std::make_shared<HelpRecorder>(made));
    global_of<FundingBridge>(engine)->set_actions(std::make_shared<FundingRecorder>(made));
    global_of<TourBridge>(engine)->set_actions(std::make_shared<TourRecorder>(made));
    global_of<OverlayBridge>(engine)->set_actions(std::make_shared<OverlayRecorder>(made));
    // The rows the window made before registered their words as it connected:
    // what a test asks for comes after.
    made->calls_.clear();
    // The list has to be emptied after the last set_actions: a bridge connected later would leave
    // its opening calls in front of the test's own.
    return made;
}

// The bridge handed over is left unread, so what was edited isn't in the line, only that a save
// was asked for.
void RecordedActions::save_edit(ServerPanelsExtraBridge&) {
    note("save_edit");
}
void RecordedActions::choose_server_profile_folder() {
    note("choose_server_profile_folder");
}
void RecordedActions::edit_overlay() {
    note("edit_overlay");
}

// Two takes in a row give the calls once and then nothing, so a test can take just before an
// action to see that action's calls alone. std::exchange leaves calls_ definitely empty, which a
// bare move wouldn't promise for every container.
Calls RecordedActions::take() {
    return std::exchange(calls_, {});
}

// Being a template defined in this .cpp, it can be used only by code here. Lines are appended and
// never merged: two identical clicks give two identical lines.
template <class... A>
void RecordedActions::note(const char* name, const A&... args) {
    calls_.push_back(call_line(name, args...));
}

void RecordedActions::search_servers(const QString& text) {
    note("search_servers", text);
}
void RecordedActions::set_group_filter(int group_id) {
    note("set_group_filter", group_id);
}
void RecordedActions::clear_filters() {
    note("clear_filters");
}
void RecordedActions::refresh_all() {
    note("refresh_all");
}
void RecordedActions::cancel_launch() {
    note("cancel_launch");
}
void RecordedActions::select_server(int row) {
    note("select_server", row);
}
void RecordedActions::server_double_clicked(int row) {
    note("server_double_clicked", row);
}
void RecordedActions::server_middle_clicked(int row) {
    note("server_middle_clicked", row);
}
void RecordedActions::move_server(int from_row, int to_row) {
    note("move_server", from_row, to_row);
}
// The line has the chip's number, not whether the chip ended up on or off.
void RecordedActions::toggle_type(TypeChoice chip) {
    note("toggle_type", chip);
}
void RecordedActions::set_hide_full(bool on) {
    note("set_hide_full", on);
}
void RecordedActions::set_hide_password(bool on) {
    note("set_hide_password", on);
}
void RecordedActions::set_map_filter(const QString& map) {
    note("set_map_filter", map);
}
void RecordedActions::set_perspective(Perspective perspective) {
    note("set_perspective", perspective);
}
void RecordedActions::set_max_ping(int ms) {
    note("set_max_ping", ms);
}
void RecordedActions::set_cards_view(bool on) {
    note("set_cards_view", on);
}
void RecordedActions::sort_by_column(SortOrder order) {
    note("sort_by_column", order);
}
void RecordedActions::launch_server(int row) {
    note("launch_server", row);
}
void RecordedActions::show_mod_list(int row) {
    note("show_mod_list", row);
}
// Action first, row second, and both are numbers: `row_action 3 0` is action 3 on row 0. click_row
// has them the other way round.
void RecordedActions::row_action(RowAction action, int row) {
    note("row_action", action, row);
}
// A negative count keeps its sign: -1 gives `move_selection -1`.
void RecordedActions::move_selection(int steps) {
    note("move_selection", steps);
}
// The direction is a bool and reads as one: up gives `move_selected on`, down gives `move_selected
// off`.
void RecordedActions::move_selected(bool up) {
    note("move_selected", up);
}

void RecordedActions::page_shown(Page page) {
    note("page_shown", page);
}
void RecordedActions::close_window() {
    note("close_window");
}
void RecordedActions::fix_bar_action(FixBarAction action) {
    note("fix_bar_action", action);
}
void RecordedActions::repair_all() {
    note("repair_all");
}
void RecordedActions::set_state_filter(ModsChip chip) {
    note("set_state_filter", chip);
}
void RecordedActions::sort_by(ModsSort column) {
    note("sort_by", column);
}
// An empty title isn't left out, as group_action leaves out an empty name: the line then ends in a
// blank after the kind's number.
void RecordedActions::set_collection_filter(ModsCollectionFilter kind, const QString& title) {
    note("set_collection_filter", kind, title);
}
void RecordedActions::set_search(const QString& text) {
    note("set_search", text);
}
// Row 4 with a click worth 1 gives `click_row 4 1`.
void RecordedActions::click_row(int row, ModsClick click) {
    note("click_row", row, click);
}
void RecordedActions::select_all() {
    note("select_all");
}
void RecordedActions::select_none() {
    note("select_none");
}
void RecordedActions::act_on_selection(ModAction action) {
    note("act_on_selection", action);
}
void RecordedActions::check_for_updates() {
    note("check_for_updates");
}
void RecordedActions::scan_all() {
    note("scan_all");
}
void RecordedActions::cancel_mods_work() {
    note("cancel_mods_work");
}
void RecordedActions::retry_reading() {
    note("retry_reading");
}
void RecordedActions::open_workshop() {
    note("open_workshop");
}
void RecordedActions::close_mods_panel() {
    note("close_mods_panel");
}
void RecordedActions::confirm_mods_panel() {
    note("confirm_mods_panel");
}
// Writing the line is the whole effect, here as in the other overrides: no mod is deleted, and a
// test sees only that the screen asked for it.
void RecordedActions::delete_unused() {
    note("delete_unused");
}
void RecordedActions::open_collection_panel() {
    note("open_collection_panel");
}
void RecordedActions::find_collection(const QString& link) {
    note("find_collection", link);
}
void RecordedActions::forget_collection(const QString& title) {
    note("forget_collection", title);
}
void RecordedActions::maintenance_shown() {
    note("maintenance_shown");
}
void RecordedActions::open_log() {
    note("open_log");
}
void RecordedActions::measure_storage() {
    note("measure_storage");
}
void RecordedActions::free_space() {
    note("free_space");
}
void RecordedActions::open_crash_report() {
    note("open_crash_report");
}
void RecordedActions::copy_crash_error() {
    note("copy_crash_error");
}
void RecordedActions::open_crash_folder() {
    note("open_crash_folder");
}
void RecordedActions::open_log_folder() {
    note("open_log_folder");
}
void RecordedActions::copy_latest_log() {
    note("copy_latest_log");
}
void RecordedActions::save_support_file() {
    note("save_support_file");
}
void RecordedActions::copy_install_id() {
    note("copy_install_id");
}
void RecordedActions::open_data_folder() {
    note("open_data_folder");
}
void RecordedActions::move_data_folder() {
    note("move_data_folder");
}
void RecordedActions::move_files() {
    note("move_files");
}
void RecordedActions::stop_move() {
    note("stop_move");
}
void RecordedActions::count_cache_profiles() {
    note("count_cache_profiles");
}
void RecordedActions::clear_caches() {
    note("clear_caches");
}
void RecordedActions::open_link(MakerLink which) {
    note("open_link", which);
}
void RecordedActions::check_now() {
    note("check_now");
}
void RecordedActions::cancel_download() {
    note("cancel_download");
}
void RecordedActions::later() {
    note("later");
}
void RecordedActions::restart_and_update() {
    note("restart_and_update");
}
void RecordedActions::undo_track() {
    note("undo_track");
}
void RecordedActions::set_track(UpdateTrack track) {
    note("set_track", track);
}
void RecordedActions::set_auto_check(bool on) {
    note("set_auto_check", on);
}

// The password is written out in full, unlike the backup passphrase, so a test can check that it
// arrived unchanged. Address `host`, no password and `save` false give `join_server host  off`,
// with two blanks where the password would be.
void RecordedActions::join_server(const QString& address, const QString& password, bool save) {
    note("join_server", address, password, save);
}
// The index is recorded unchecked, as no list of servers is kept here to compare it with.
void RecordedActions::join_pick_server(int index) {
    note("join_pick_server", index);
}
void RecordedActions::join_retry() {
    note("join_retry");
}
void RecordedActions::join_cancel() {
    note("join_cancel");
}

void RecordedActions::close_server_panel() {
    note("close_server_panel");
}
void RecordedActions::look_up_address(const QString& address) {
    note("look_up_address", address);
}
void RecordedActions::pick_found_server(int index) {
    note("pick_found_server", index);
}
void RecordedActions::look_up_again() {
    note("look_up_again");
}
void RecordedActions::show_saved_server() {
    note("show_saved_server");
}
void RecordedActions::import_text(const QString& text) {
    note("import_text", text);
}
void RecordedActions::choose_server_import_file() {
    note("choose_server_import_file");
}
void RecordedActions::share_answer(bool with_password) {
    note("share_answer", with_password);
}
void RecordedActions::confirm_remove() {
    note("confirm_remove");
}
// An answer worth 1 with password `pw` and `remember` set gives `summary_choice 1 pw on`.
void RecordedActions::summary_choice(SummaryAnswer choice, const QString& password, bool remember) {
    note("summary_choice", choice, password, remember);
}
void RecordedActions::open_finding_link(int index) {
    note("open_finding_link", index);
}

void RecordedActions::listing_action(DiscoverListingAction action) {
    note("listing_action", action);
}
void RecordedActions::admin_action(DiscoverAdminAction action) {
    note("admin_action", action);
}
void RecordedActions::refresh_clicked() {
    note("refresh_clicked");
}
void RecordedActions::cancel_fetch() {
    note("cancel_fetch");
}
void RecordedActions::lists_clicked() {
    note("lists_clicked");
}
void RecordedActions::groups_clicked() {
    note("groups_clicked");
}
void RecordedActions::blacklist_clicked() {
    note("blacklist_clicked");
}
void RecordedActions::search_changed(const QString& text) {
    note("search_changed", text);
}
void RecordedActions::set_sort(DiscoverSort key) {
    note("set_sort", key);
}
// Takes the same TypeChoice as toggle_type but writes another name, so the two kinds of chip call
// can be told apart in the record.
void RecordedActions::chip_chosen(TypeChoice chip) {
    note("chip_chosen", chip);
}
void RecordedActions::cards_chosen(bool cards) {
    note("cards_chosen", cards);
}
void RecordedActions::admin_mode_chosen(bool on) {
    note("admin_mode_chosen", on);
}
// The filter is a number and the value is text: filter 0 set to `x` gives `set_filter_choice 0 x`,
// and an empty value leaves a trailing blank.
void RecordedActions::set_filter_choice(DiscoverTextFilter filter, const QString& value) {
    note("set_filter_choice", filter, value);
}
void RecordedActions::set_filter_switch(DiscoverFlag flag, bool on) {
    note("set_filter_switch", flag, on);
}
void RecordedActions::clear_search_and_filters() {
    note("clear_search_and_filters");
}
void RecordedActions::select_row(int row) {
    note("select_row", row);
}
void RecordedActions::clear_selection() {
    note("clear_selection");
}
void RecordedActions::set_address_changes(AddressChanges policy) {
    note("set_address_changes", policy);
}
void RecordedActions::go_to_servers() {
    note("go_to_servers");
}
void RecordedActions::open_discover_link(const QString& address) {
    note("open_discover_link", address);
}
void RecordedActions::open_about_link(const QString& target) {
    note("open_about_link", target);
}
void RecordedActions::dismiss_crash() {
    note("dismiss_crash");
}
// Nothing quits: the test program runs on after the line is written.
void RecordedActions::quit_anyway() {
    note("quit_anyway");
}
// Kept apart from restart_and_update by its longer name, so a test can tell which of the two
// callbacks was used.
void RecordedActions::notice_restart_and_update() {
    note("notice_restart_and_update");
}
void RecordedActions::show_crash_details() {
    note("show_crash_details");
}
// The text comes first and may hold blanks; row and section are the last two words. Calls made
// after install() has emptied the list stay in it, so take() can return these lines among those of
// a test's own actions.
void RecordedActions::index_row(const QString& text, int row, int section) {
    note("index_row", text, row, section);
}
void RecordedActions::search(const QString& text) {
    note("search", text);
}
// The id is turned into its enumerator's name before `note` sees it; passed directly it would read
// as a number. For an enumerator called NoSplash, turning it on gives `set_flag NoSplash on`.
void RecordedActions::set_flag(FlagSetting id, bool on) {
    note("set_flag", key_of(id), on);
}
// Only the setting is named; the chosen option stays an index, so the line depends on the order of
// the options.
void RecordedActions::set_choice(ChoiceSetting id, int index) {
    note("set_choice", key_of(id), index);
}
void RecordedActions::set_text(TextSetting id, const QString& text) {
    note("set_text", key_of(id), text);
}
void RecordedActions::action(SettingsAction id) {
    note("action", key_of(id));
}
// The field's name comes before the group's id, while group_action writes the id first. Group 5
// and index 2 end the line as `5 2`.
void RecordedActions::set_group_choice(GroupSetting field, int group_id, int index) {
    note("set_group_choice", key_of(field), group_id, index);
}
// The name is added only when there is one, so an action without a name gives a line with no
// trailing blank. An empty name and no name can't be told apart here.
void RecordedActions::group_action(int group_id, GroupAction action, const QString& name) {
    if (name.isEmpty())
        note("group_action", group_id, key_of(action));
    else
        note("group_action", group_id, key_of(action), name);
}
void RecordedActions::start_steam() {
    note("start_steam");
}
void RecordedActions::show_steam() {
    note("show_steam");
}
void RecordedActions::add_account() {
    note("add_account");
}
void RecordedActions::switch_account(int index) {
    note("switch_account", index);
}
void RecordedActions::confirm_switch() {
    note("confirm_switch");
}
void RecordedActions::switch_back() {
    note("switch_back");
}
void RecordedActions::retry_switch() {
    note("retry_switch");
}
void RecordedActions::add_name(const QString& name) {
    note("add_name", name);
}
void RecordedActions::set_default_name(const QString& name) {
    note("set_default_name", name);
}
void RecordedActions::make_default(const QString& name) {
    note("make_default", name);
}
void RecordedActions::delete_name(const QString& name) {
    note("delete_name", name);
}
void RecordedActions::open_profile_folder() {
    note("open_profile_folder");
}
void RecordedActions::open_profile_owner(int owner) {
    note("open_profile_owner", owner);
}
// The choice is written as a number, since it isn't passed through key_of as the settings above
// are.
void RecordedActions::set_date_format(RegionChoice choice) {
    note("set_date_format", choice);
}
void RecordedActions::run_pc_check() {
    note("run_pc_check");
}
// The player's name is free text in the middle of the line: name `Ann`, a choice worth 1 and the
// tour wanted give `finish Ann 1 on`. With no name, two blanks follow `finish`.
void RecordedActions::finish(const QString& player_name, FinishChoice choice, bool show_tour) {
    note("finish", player_name, choice, show_tour);
}
void RecordedActions::open_steam_page() {
    note("open_steam_page");
}
