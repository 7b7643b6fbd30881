#pragma once
// HelpBridge: the Help page's global. The help code fills the topics once
// at start-up and answers the two callbacks on the interface thread: a
// search sets the matches and the mode, opening a topic its title, blocks
// and the mode. The page writes `mode` and `query` itself (Esc, Back, the
// search field).

#include "ui/bridge/enums/help_enums.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/record_values.hpp"
#include "ui/bridge/typed_property.hpp"
#include "ui/bridge/view_records.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tarnik::ui {

// One help topic (HelpBridge.topics).
#define TARNIK_HELP_TOPIC_FIELDS(X)                                                                \
    /* Its place in the topic order (the row's key). */                                            \
    X(int32, index, 0)                                                                             \
    /* A name of the shared icon set. */                                                           \
    X(text, icon, "")                                                                              \
    X(text, title, "")

// One match of a search (HelpBridge.matches), ready to show.
#define TARNIK_HELP_MATCH_FIELDS(X)                                                                \
    /* Its place among the matches. */                                                             \
    X(int32, index, 0)                                                                             \
    /* The section's heading (the page's title for its opening part). */                           \
    X(text, heading, "")                                                                           \
    /* At most 60 characters before the match, "…" in front when cut. */                         \
    X(text, before, "")                                                                            \
    /* The matched text as the page writes it. */                                                  \
    X(text, match, "")                                                                             \
    /* At most 90 characters after it. */                                                          \
    X(text, after, "")                                                                             \
    X(text, title, "")                                                                             \
    /* The topic it opens. */                                                                      \
    X(int32, topic, 0)                                                                             \
    /* The section it is in, the row's key: a match that stays from one */                         \
    /* keystroke to the next keeps its row. */                                                     \
    X(int32, key, 0)

// One block of the open topic (HelpBridge.blocks); its links are
// HelpBridge.block_links(index).
#define TARNIK_HELP_BLOCK_FIELDS(X)                                                                \
    X(int32, index, 0)                                                                             \
    /* Links as their labels, emphasis marks gone. */                                              \
    X(text, text, "")                                                                              \
    /* A HelpBlockKind. */                                                                         \
    X(int32, kind, 1)                                                                              \
    /* A numbered item's number, else 0. */                                                        \
    X(int32, number, 0)                                                                            \
    X(int32, link_count, 0)

struct HelpTopicRecord {
    TARNIK_HELP_TOPIC_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const HelpTopicRecord&) const = default;
};
struct HelpMatchRecord {
    TARNIK_HELP_MATCH_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const HelpMatchRecord&) const = default;
};
struct HelpBlockRecord {
    TARNIK_HELP_BLOCK_FIELDS(TARNIK_PLAIN_FIELD)
    // The block's links: their labels and the topic each opens.
    std::vector<std::string> link_labels;
    std::vector<std::int32_t> link_topics;
    bool operator==(const HelpBlockRecord&) const = default;
};

// The records as QML reads them: `required property helpMatch record`.
class HelpTopicValue {
    Q_GADGET
    QML_VALUE_TYPE(helpTopic)
    TARNIK_HELP_TOPIC_FIELDS(TARNIK_GADGET_FIELD)

public:
    HelpTopicValue() = default;
    explicit HelpTopicValue(const HelpTopicRecord& view) {
        TARNIK_HELP_TOPIC_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const HelpTopicValue&) const = default;
};
class HelpMatchValue {
    Q_GADGET
    QML_VALUE_TYPE(helpMatch)
    TARNIK_HELP_MATCH_FIELDS(TARNIK_GADGET_FIELD)

public:
    HelpMatchValue() = default;
    explicit HelpMatchValue(const HelpMatchRecord& view) {
        TARNIK_HELP_MATCH_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const HelpMatchValue&) const = default;
};
class HelpBlockValue {
    Q_GADGET
    QML_VALUE_TYPE(helpBlock)
    TARNIK_HELP_BLOCK_FIELDS(TARNIK_GADGET_FIELD)

public:
    HelpBlockValue() = default;
    explicit HelpBlockValue(const HelpBlockRecord& view) {
        TARNIK_HELP_BLOCK_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const HelpBlockValue&) const = default;
};
template <>
struct RecordValueType<HelpTopicRecord> {
    using type = HelpTopicValue;
};
template <>
struct RecordValueType<HelpMatchRecord> {
    using type = HelpMatchValue;
};
template <>
struct RecordValueType<HelpBlockRecord> {
    using type = HelpBlockValue;
};

TARNIK_RECORD_FIELDS(HelpTopicRecord, TARNIK_HELP_TOPIC_FIELDS, &Record::index)
TARNIK_RECORD_FIELDS(HelpMatchRecord, TARNIK_HELP_MATCH_FIELDS, &Record::key)
TARNIK_RECORD_FIELDS(HelpBlockRecord, TARNIK_HELP_BLOCK_FIELDS, &Record::index)
using HelpTopicModel = TypedRecordModel<HelpTopicRecord>;
using HelpMatchModel = TypedRecordModel<HelpMatchRecord>;
using HelpBlockModel = TypedRecordModel<HelpBlockRecord>;

// The help code's answers to the page's two callbacks.
class HelpActions {
public:
    virtual ~HelpActions() = default;
    virtual void search(const QString& query) = 0;
    virtual void open_topic(int index) = 0;
};

class HelpBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(tarnik::ui::help_mode_enum::HelpMode, mode,
                    tarnik::ui::help_mode_enum::HelpMode::Home)
    // The search text as typed, untrimmed; the field caps it at
    // query_limit characters.
    TARNIK_PROPERTY(QString, query)
    TARNIK_POSTED(int, matching_topics, 0)
    TARNIK_POSTED(int, current_topic, 0)
    TARNIK_POSTED(QString, page_title)
    Q_PROPERTY(int query_limit READ query_limit CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* topics READ topics_model CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* matches READ matches_model CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* blocks READ blocks_model CONSTANT)

public:
    static constexpr int query_limit_chars = 256;

    explicit HelpBridge(QObject* parent = nullptr)
        : QObject(parent), topics_(new HelpTopicModel(this)), matches_(new HelpMatchModel(this)),
          blocks_(new HelpBlockModel(this)) {}

    void set_actions(std::shared_ptr<HelpActions> actions) { actions_ = std::move(actions); }
    HelpTopicModel& topics() { return *topics_; }
    HelpMatchModel& matches() { return *matches_; }
    HelpBlockModel& blocks() { return *blocks_; }
    int query_limit() const { return query_limit_chars; }

    Q_INVOKABLE void search(const QString& query) {
        if (actions_)
            actions_->search(query.left(query_limit_chars));
    }
    Q_INVOKABLE void open_topic(int index) {
        if (actions_)
            actions_->open_topic(index);
    }
    // With `on`, while no search has matches, the matches are `count` blank
    // rows, for which the matches' list makes its cards before the first
    // search (and keeps them for it, hidden, as it keeps the cards of any
    // search's matches that went); without, they go again. A search's
    // matches replace them.
    Q_INVOKABLE void hold_blank_matches(bool on, int count) {
        if (on && matches_->records().empty()) {
            // Placed at -1, so that no blank card is named as a match's.
            HelpMatchRecord blank;
            blank.index = -1;
            matches_->replace(
                std::vector<HelpMatchRecord>(static_cast<std::size_t>(std::max(count, 0)), blank));
            blank_matches_ = true;
        } else if (!on && blank_matches_) {
            matches_->replace({});
            blank_matches_ = false;
        }
    }
    // The labels of a block's links, in the text's order.
    Q_INVOKABLE QStringList block_links(int block) const {
        QStringList out;
        if (const HelpBlockRecord* b = block_at(block))
            for (const auto& label : b->link_labels)
                out << QString::fromStdString(label);
        return out;
    }
    // Follows a block's link: the topic its target names, the first topic
    // when no page has that id or the link isn't there.
    Q_INVOKABLE void follow_link(int block, int link) {
        const HelpBlockRecord* b = block_at(block);
        const bool known = b && link >= 0 && static_cast<std::size_t>(link) < b->link_topics.size();
        open_topic(known ? b->link_topics[static_cast<std::size_t>(link)] : 0);
    }

private:
    RecordModel* topics_model() const { return topics_; }
    RecordModel* matches_model() const { return matches_; }
    RecordModel* blocks_model() const { return blocks_; }
    const HelpBlockRecord* block_at(int block) const {
        const auto& all = blocks_->records();
        if (block < 0 || static_cast<std::size_t>(block) >= all.size())
            return nullptr;
        return &all[static_cast<std::size_t>(block)];
    }

    HelpTopicModel* topics_;
    HelpMatchModel* matches_;
    HelpBlockModel* blocks_;
    bool blank_matches_ = false;
    std::shared_ptr<HelpActions> actions_;
};

} // namespace tarnik::ui
