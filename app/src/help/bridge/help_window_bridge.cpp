/*
 * Connects the help pages to the help window's bridge. connect_help_bridge fills the topic list
 * once and installs the actions object, through which the window searches and opens topics. Each
 * action turns the result of a help function into row records, hands them to the bridge's lists
 * and sets the mode last. The pages are shared and never changed here, so the search index is
 * built once, with the actions object.
 */
#include "app/src/help/bridge/help_window_bridge.hpp"

#include "app/src/help/help_pages.hpp"
#include "ui/bridge/help_bridge.hpp"

#include <QPointer>

namespace tarnik::app::help {

namespace {

QString help_qs(const std::string& s) {
    return QString::fromStdString(s);
}

class HelpBridgeActions final : public ui::HelpActions {
public:
    HelpBridgeActions(ui::HelpBridge* bridge, std::shared_ptr<const std::vector<HelpPage>> pages)
        : bridge_(bridge), pages_(std::move(pages)), index_(index_help(*pages_)) {}

    // Each keystroke of the field searches: the pages' lower case is made
    // once, and the answer changes only the rows of the sections that came,
    // went or changed.
    void search(const QString& query) override {
        if (!bridge_)
            return;
        const HelpSearch found = search_help(index_, query.toStdString());
        // Without a list of hits, the rows and the marked topics stay as they were and only the
        // mode is set. An empty list is different: it clears the rows.
        if (found.hits) {
            std::vector<ui::HelpMatchRecord> rows;
            rows.reserve(found.hits->size());
            for (const HelpHit& h : *found.hits) {
                // The key holds the topic above the low 16 bits and the section number in them:
                // topic 2, section 5 gives 131077. It doesn't depend on the row's place, so a
                // section keeps its key when others come or go.
                ui::HelpMatchRecord r;
                r.index = static_cast<std::int32_t>(rows.size());
                r.heading = h.section;
                r.before = h.before;
                r.match = h.hit;
                r.after = h.after;
                r.title = h.topic_title;
                r.topic = h.topic;
                // Repeated keys (past 65,536 sections) only match rows by place.
                r.key = static_cast<std::int32_t>(
                    (static_cast<std::uint32_t>(h.topic) << 16) |
                    (static_cast<std::uint32_t>(h.section_number) & 0xFFFFu));
                rows.push_back(std::move(r));
            }
            bridge_->matches().replace(std::move(rows));
            bridge_->post_matching_topics(found.hit_topics);
        }
        // The cast carries the number over unchanged, so both enums must number their values
        // alike.
        bridge_->set_mode(static_cast<ui::HelpMode>(found.view));
    }

    void open_topic(int index) override {
        if (!bridge_)
            return;
        const auto view = open_help_topic(*pages_, index);
        // An index that gives no view leaves the page on show as it is.
        if (!view)
            return;
        std::vector<ui::HelpBlockRecord> rows;
        rows.reserve(view->blocks.size());
        for (const HelpBlockView& b : view->blocks) {
            ui::HelpBlockRecord r;
            r.index = static_cast<std::int32_t>(rows.size());
            r.text = b.text;
            r.kind = static_cast<std::int32_t>(b.kind);
            r.number = b.number;
            r.link_count = static_cast<std::int32_t>(b.link_texts.size());
            r.link_labels = b.link_texts;
            r.link_topics = b.link_topics;
            rows.push_back(std::move(r));
        }
        // Every row is made again, with its links, even for the same topic.
        bridge_->blocks().replace({});
        bridge_->blocks().replace(std::move(rows));
        bridge_->post_page_title(help_qs(view->title));
        bridge_->post_current_topic(view->topic);
        bridge_->set_mode(ui::HelpMode::Topic);
    }

private:
    // QPointer turns null when the bridge is destroyed, and both actions then return at once.
    QPointer<ui::HelpBridge> bridge_;
    // This must stay declared before index_: members are built in this order, and index_ is made
    // from *pages_ after the constructor's parameter was moved from.
    std::shared_ptr<const std::vector<HelpPage>> pages_;
    HelpSearchIndex index_;
};

} // namespace

void connect_help_bridge(ui::HelpBridge* bridge,
                         std::shared_ptr<const std::vector<HelpPage>> pages) {
    if (!bridge)
        return;
    std::vector<ui::HelpTopicRecord> rows;
    // The topics are read here, before `pages` is moved into the actions below.
    for (const HelpTopic& t : help_topics(*pages))
        rows.push_back({static_cast<std::int32_t>(rows.size()), t.icon, t.title});
    bridge->topics().replace(std::move(rows));
    bridge->set_actions(std::make_shared<HelpBridgeActions>(bridge, std::move(pages)));
}

void connect_help_bridge(ui::HelpBridge* bridge) {
    // The built-in pages live as long as the program.
    const std::vector<HelpPage>& built_in = help_pages();
    // The pointer shares ownership with an empty one, so it refers to the pages without owning
    // them and never deletes them.
    connect_help_bridge(
        bridge, std::shared_ptr<const std::vector<HelpPage>>(std::shared_ptr<void>(), &built_in));
}

} // namespace tarnik::app::help
