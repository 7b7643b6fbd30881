/*
 * Passes state and edits between the overlay service and a Qt object it doesn't own.
 * connect_overlay_bridge gives that object an OverlaySend, which turns its callbacks into
 * commands, and returns an OverlayWindowBridge, which writes the service's posts into the object.
 * Both send on the same channel and discard the result, so a failed send goes unnoticed here. A
 * full editor post replaces lists, selection and settings; a preview post refreshes only what an
 * edit changes in the shown text.
 */
#include "app/src/overlay/bridge/overlay_window_bridge.hpp"

#include "ui/bridge/overlay_bridge.hpp"
#include "ui/overlay/overlay_rules.hpp"
#include "ui/words/ov.hpp"

#include <QPointer>

#include <limits>

namespace tarnik::app::overlay {

namespace {

// Names and fields come from servers' answers and the user's store: a
// line's worth is shown, never a cut surrogate pair.
QString overlay_shown_text(const std::string& s, qsizetype most = 200) {
    // The text is read as UTF-8, and `most` then counts UTF-16 units, not bytes or characters.
    QString t = QString::fromStdString(s);
    if (t.size() > most) {
        qsizetype cut = most;
        // With `most` at 200, a high surrogate in unit 199 has its other half in unit 200, so the
        // cut moves to 199 and the whole character goes. `most` must be at least 1, or this would
        // look at index -1.
        if (t.at(cut - 1).isHighSurrogate())
            --cut;
        t.truncate(cut);
    }
    return t;
}

// Kinds 1 to 3 are cast straight across, so the enum's values must stay equal to the service's
// scope kinds. Anything else, such as 0 or 7, becomes Everywhere.
ui::OverlayTarget target_of(std::int32_t kind) {
    return kind >= 1 && kind <= 3 ? static_cast<ui::OverlayTarget>(kind)
                                  : ui::OverlayTarget::Everywhere;
}

// Runs on the interface thread; does nothing once the global has gone.
class OverlayWindowBridge final : public OverlayWindow {
public:
    OverlayWindowBridge(QPointer<ui::OverlayBridge> g, rt::Sender<OverlayCommand> to)
        : global_(std::move(g)), to_(std::move(to)) {}

    // Needs only the channel, so the answer goes out even when the global is null.
    void started() override {
        (void)to_.send(
            overlay_cmd::PhaseWords{ui::ov_day().toStdString(), ui::ov_night().toStdString()});
    }

    // The view is taken by value so that the templates can be moved out of its items. The target
    // and preview lists are shown before the indexes that point into them.
    void editor(EditorView v) override {
        auto* g = global_.data();
        if (!g)
            return;
        std::vector<ui::NameLineRecord> targets;
        targets.reserve(v.scopes.size());
        for (const auto& scope : v.scopes)
            targets.push_back(
                {ui::overlay_target_label(target_of(scope.kind), overlay_shown_text(scope.name))
                     .toStdString()});
        g->show_targets(std::move(targets));
        std::vector<ui::NameLineRecord> sources;
        sources.reserve(v.preview_servers.size());
        for (const auto& name : v.preview_servers)
            sources.push_back({overlay_shown_text(name).toStdString()});
        g->show_preview_sources(std::move(sources));
        g->post_target_index(v.scope_index);
        g->post_preview_source(v.preview_index);
        // The sign is tested before the cast, because -1 as a size_t would be a huge number. An
        // index of -1, or one past the end, falls back to kind 0 and so to Everywhere, while the
        // index itself was posted unchanged.
        const bool scope_known =
            v.scope_index >= 0 && static_cast<std::size_t>(v.scope_index) < v.scopes.size();
        g->post_target_kind(
            target_of(scope_known ? v.scopes[static_cast<std::size_t>(v.scope_index)].kind : 0));
        std::vector<ui::OverlayRowRecord> rows;
        rows.reserve(v.items.size());
        // The template is moved over uncut because it is the text being edited; only the rendered
        // preview is limited, to 2000 units. From here on the items' templates are moved-from and
        // must be read from `rows`.
        for (auto& item : v.items)
            rows.push_back({std::move(item.template_text),
                            overlay_shown_text(item.preview, 2000).toStdString(), item.anchor,
                            item.offset_x, item.offset_y});
        // Copied out before `rows` is moved into show_overlays below. With no valid selection the
        // text stays empty.
        QString selected;
        if (v.selected_item >= 0 && static_cast<std::size_t>(v.selected_item) < rows.size())
            selected = QString::fromStdString(
                rows[static_cast<std::size_t>(v.selected_item)].template_text);
        g->show_overlays(std::move(rows), v.selected_item, selected);
        g->post_unknown_fields(overlay_shown_text(v.problems));
        g->post_text_colour(ui::overlay_colour(QString::fromStdString(v.text_colour)));
        g->post_background_colour(ui::overlay_colour(QString::fromStdString(v.bg_colour)));
        g->post_warn_colour(ui::overlay_colour(QString::fromStdString(v.warn_colour)));
        g->post_text_size(v.font_size);
        g->post_text_opacity(v.text_opacity_percent);
        g->post_background_opacity(v.bg_opacity_percent);
        g->post_warn_enabled(v.warning_enabled);
        g->post_warn_minutes(v.warn_minutes);
        g->post_warn_sound(v.warning_sound);
        // Origin 1 leads back to the servers and 2 to the offline screen; every other value counts
        // as the settings.
        g->post_opened_from(v.origin == 1   ? ui::OverlayReturn::Servers
                            : v.origin == 2 ? ui::OverlayReturn::Offline
                                            : ui::OverlayReturn::Settings);
        g->post_has_own_text(v.has_own);
        g->post_unsaved(v.dirty);
    }

    // Leaves the rows, the selection and the style on the global as they are, so it relies on an
    // earlier editor post having set them.
    void preview(EditorPreview p) override {
        auto* g = global_.data();
        if (!g)
            return;
        std::vector<QString> previews;
        previews.reserve(p.previews.size());
        for (const auto& text : p.previews)
            previews.push_back(overlay_shown_text(text, 2000));
        g->show_previews(previews);
        g->post_unknown_fields(overlay_shown_text(p.problems));
        g->post_unsaved(p.dirty);
    }

    void layout_counts(LayoutCounts c) override {
        auto* g = global_.data();
        if (!g)
            return;
        // The counts are 64-bit and the global takes an int. 2147483647 still passes; 2147483648
        // or a negative count is shown as 0 instead of wrapping.
        const auto fit = [](std::int64_t n) {
            return n < 0 || n > std::numeric_limits<std::int32_t>::max() ? 0 : static_cast<int>(n);
        };
        g->post_servers_with_own(fit(c.servers));
        g->post_groups_with_own(fit(c.groups));
        g->post_profiles_with_own(fit(c.profiles));
    }

    void flash(bool on) override {
        if (auto* g = global_.data())
            g->post_flashing(on);
    }

    // Writes nothing to the global; in this class only flash() changes the flashing state.
    void session_ended() override {}

private:
    // Becomes null by itself when the object is destroyed, which is what the checks in the posts
    // rely on.
    QPointer<ui::OverlayBridge> global_;
    rt::Sender<OverlayCommand> to_;
};

// Each callback becomes one command. Rows, offsets and percentages go on as the window gave them,
// with no range check on this side.
class OverlaySend final : public ui::OverlayActions {
public:
    explicit OverlaySend(rt::Sender<OverlayCommand> to) : to_(std::move(to)) {}

    void go_back() override { send(overlay_cmd::Back{}); }
    void cancel_edits() override { send(overlay_cmd::Cancel{}); }
    void save_layout() override { send(overlay_cmd::Save{}); }
    void choose_target(int row) override { send(overlay_cmd::ChooseScope{row}); }
    void select_overlay(int row) override { send(overlay_cmd::SelectItem{row}); }
    void add_overlay() override { send(overlay_cmd::AddItem{}); }
    void set_template(const QString& text) override {
        send(overlay_cmd::SetText{text.toStdString()});
    }
    void insert_field(const QString& token, int at) override {
        send(overlay_cmd::InsertField{token.toStdString(), at});
    }
    void set_anchor(int anchor) override { send(overlay_cmd::SetAnchor{anchor}); }
    void set_offset_x(int pixels) override { send(overlay_cmd::SetOffsetX{pixels}); }
    void set_offset_y(int pixels) override { send(overlay_cmd::SetOffsetY{pixels}); }
    void drag_overlay(int row, int dx, int dy) override {
        send(overlay_cmd::DragItem{row, dx, dy});
    }
    void use_everywhere_text() override { send(overlay_cmd::UseGlobal{}); }
    void reset_layout() override { send(overlay_cmd::Reset{}); }
    void set_text_size(int pixels) override { send(overlay_cmd::SetFontSize{pixels}); }
    void set_text_opacity(int percent) override { send(overlay_cmd::SetTextOpacity{percent}); }
    void set_background_opacity(int percent) override { send(overlay_cmd::SetBgOpacity{percent}); }
    // The slot travels as the enum's number, so reordering ColourSlot would change which colour
    // the service sets. The text is sent as typed, not parsed here.
    void set_custom_colour(ui::ColourSlot which, const QString& text) override {
        send(overlay_cmd::SetColour{static_cast<std::int32_t>(which), text.toStdString()});
    }
    void set_warn_enabled(bool on) override { send(overlay_cmd::SetWarnEnabled{on}); }
    void set_warn_minutes(int minutes) override { send(overlay_cmd::SetWarnMinutes{minutes}); }
    void set_warn_sound(bool on) override { send(overlay_cmd::SetWarnSound{on}); }
    void test_flash() override { send(overlay_cmd::TestFlash{}); }
    void choose_preview_source(int row) override { send(overlay_cmd::SetPreviewServer{row}); }

private:
    // The result is dropped on purpose: a callback has nobody to report a failed send to.
    void send(OverlayCommand c) { (void)to_.send(std::move(c)); }
    rt::Sender<OverlayCommand> to_;
};

} // namespace

std::shared_ptr<OverlayWindow> connect_overlay_bridge(ui::OverlayBridge* global,
                                                      rt::Sender<OverlayCommand> to) {
    // The sender is copied here and moved only in the return below, so both directions hold one.
    // With a null global no actions are set, and the returned bridge still answers started() but
    // shows nothing.
    if (global)
        global->set_actions(std::make_shared<OverlaySend>(to));
    return std::make_shared<OverlayWindowBridge>(QPointer<ui::OverlayBridge>(global),
                                                 std::move(to));
}

} // namespace tarnik::app::overlay
