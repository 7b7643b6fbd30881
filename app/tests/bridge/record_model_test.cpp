// The typed record models tell a QML view only what changed between two
// publishes: rows keep their delegates when their values change or when they
// move, only the roles whose values changed are reported, and rows that come
// or go are inserted or removed.

#include "ui/bridge/discover_card_rows.hpp"
#include "ui/bridge/record_model.hpp"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using tarnik::ui::GroupModel;
using tarnik::ui::GroupView;
using tarnik::ui::ServerRowModel;
using tarnik::ui::ServerRowView;

namespace {

std::vector<GroupView> groups(std::initializer_list<std::pair<int, const char*>> list) {
    std::vector<GroupView> out;
    for (const auto& [id, name] : list)
        out.push_back(GroupView{name, id});
    return out;
}

// Forty rows, and the same forty in the reverse order: a reorder far
// larger than the moves a model tells one by one.
std::pair<std::vector<GroupView>, std::vector<GroupView>> forty_both_ways() {
    std::vector<GroupView> forward;
    for (int i = 0; i < 40; ++i)
        forward.push_back(GroupView{std::to_string(i), i});
    return {forward, std::vector<GroupView>(forward.rbegin(), forward.rend())};
}

// A QML Repeater of the model: it makes one delegate per row at once and
// follows the model's signals row by row.
struct View {
    QQmlEngine engine;
    GroupModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    // Destroyed first, before the model they show.
    std::unique_ptr<QQuickItem> parent;
    std::unique_ptr<QQuickItem> root;

    View() {
        QQmlComponent c(&engine);
        c.setData(R"(
            import QtQuick
            Repeater {
                delegate: Text {
                    required property int id
                    required property string name
                    width: 200; height: 20
                    text: id + ":" + name
                }
            })",
                  QUrl());
        parent = std::make_unique<QQuickItem>();
        root.reset(qobject_cast<QQuickItem*>(c.create()));
        EXPECT_TRUE(root) << c.errorString().toStdString();
        // A Repeater puts its delegates beside itself, in its parent.
        root->setParentItem(parent.get());
        root->setProperty("model", QVariant::fromValue<QObject*>(&model));
    }

    // The delegate showing row `i`, and what the view shows in order.
    QQuickItem* delegate(int i) const {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(root.get(), "itemAt", Q_RETURN_ARG(QQuickItem*, item),
                                  Q_ARG(int, i));
        return item;
    }
    QStringList shown() const {
        QStringList out;
        const int n = root->property("count").toInt();
        for (int i = 0; i < n; ++i) {
            auto* d = delegate(i);
            out.append(d ? d->property("text").toString() : QStringLiteral("?"));
        }
        return out;
    }
};

} // namespace

TEST(RecordModel, KeyedPublishesKeepDelegatesAndReportChanges) {
    View v;
    v.model.replace(groups({{1, "a"}, {2, "b"}, {3, "c"}}));
    ASSERT_EQ(v.shown(), (QStringList{"1:a", "2:b", "3:c"}));
    QQuickItem* kept = v.delegate(1);

    QSignalSpy inserted(&v.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&v.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&v.model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&v.model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&v.model, &QAbstractItemModel::modelReset);
    QSignalSpy count(&v.model, &GroupModel::count_changed);

    // 1 goes, 2 changes its name, 4 comes first, 3 stays.
    v.model.replace(groups({{4, "d"}, {2, "B"}, {3, "c"}}));
    EXPECT_EQ(v.shown(), (QStringList{"4:d", "2:B", "3:c"}));
    EXPECT_EQ(v.delegate(1), kept);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(count.count(), 0);

    // A reorder moves rows and keeps their delegates.
    v.model.replace(groups({{3, "c"}, {4, "d"}, {2, "B"}}));
    EXPECT_EQ(v.shown(), (QStringList{"3:c", "4:d", "2:B"}));
    EXPECT_EQ(v.delegate(2), kept);
    EXPECT_GE(moved.count(), 1);
    EXPECT_EQ(changed.count(), 1); // values unchanged: no change reported

    // The same publish again reports nothing.
    const int signals_before =
        inserted.count() + removed.count() + moved.count() + changed.count() + reset.count();
    v.model.replace(groups({{3, "c"}, {4, "d"}, {2, "B"}}));
    EXPECT_EQ(inserted.count() + removed.count() + moved.count() + changed.count() + reset.count(),
              signals_before);

    v.model.replace({});
    EXPECT_EQ(v.shown(), QStringList{});
    EXPECT_EQ(count.count(), 1);
}

// A list that a search answers is matched by place: a narrower or wider
// answer keeps the delegates, is one change of the rows it shares with the
// last answer (in every role any of them changed, though row by row they
// differ) and one removal or insertion at the end, and the view shows the
// new rows in order.
TEST(RecordModel, AnswersMatchedByPlaceAreOneChangeAndOneEndEdit) {
    View v;
    v.model.match_by_place(true);
    v.model.replace(groups({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}));
    QQuickItem* first = v.delegate(0);
    QSignalSpy inserted(&v.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&v.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&v.model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&v.model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&v.model, &QAbstractItemModel::modelReset);

    // Row 0 takes another name only, row 1 another id only, row 2 stays.
    v.model.replace(groups({{1, "x"}, {9, "b"}, {3, "c"}}));
    EXPECT_EQ(v.shown(), (QStringList{"1:x", "9:b", "3:c"}));
    EXPECT_EQ(v.delegate(0), first);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 1);
    const QList<int> roles = changed.at(0).at(2).value<QList<int>>();
    EXPECT_TRUE(roles.contains(GroupModel::role_of(&GroupView::name)));
    EXPECT_TRUE(roles.contains(GroupModel::role_of(&GroupView::id)));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 3);

    // Wider again: the rows in place change, the rest come at the end.
    v.model.replace(groups({{3, "c"}, {1, "x"}, {9, "b"}, {5, "e"}, {6, "f"}}));
    EXPECT_EQ(v.shown(), (QStringList{"3:c", "1:x", "9:b", "5:e", "6:f"}));
    EXPECT_EQ(v.delegate(0), first);
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 4);
    EXPECT_EQ(moved.count() + reset.count(), 0);
}

TEST(RecordModel, NewRowsSideBySideArriveAsOneInsertion) {
    View v;
    QSignalSpy inserted(&v.model, &QAbstractItemModel::rowsInserted);
    v.model.replace(groups({{1, "a"}, {2, "b"}, {3, "c"}}));
    EXPECT_EQ(inserted.count(), 1);
    // Three runs of new rows around the rows that stay: first, between, last.
    v.model.replace(
        groups({{5, "e"}, {6, "f"}, {1, "a"}, {2, "b"}, {7, "g"}, {8, "h"}, {3, "c"}, {9, "i"}}));
    EXPECT_EQ(inserted.count(), 4);
    EXPECT_EQ(v.shown(), (QStringList{"5:e", "6:f", "1:a", "2:b", "7:g", "8:h", "3:c", "9:i"}));
}

TEST(RecordModel, ManyMovesResetAndRepeatedKeysGoByPosition) {
    View v;
    const auto [forward, backward] = forty_both_ways();
    v.model.replace(forward);
    QSignalSpy reset(&v.model, &QAbstractItemModel::modelReset);
    v.model.replace(backward);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(v.shown().first(), "39:39");
    EXPECT_EQ(v.shown().last(), "0:0");

    // Ids that don't fit are all -1: rows are matched by position.
    v.model.replace(groups({{-1, "x"}, {-1, "y"}}));
    EXPECT_EQ(v.shown(), (QStringList{"-1:x", "-1:y"}));
    v.model.replace(groups({{-1, "y"}, {-1, "x"}, {5, "z"}}));
    EXPECT_EQ(v.shown(), (QStringList{"-1:y", "-1:x", "5:z"}));
    ASSERT_NE(v.model.at(2), nullptr);
    EXPECT_EQ(v.model.at(2)->name, "z");
    EXPECT_EQ(v.model.at(3), nullptr);

    // Once the rows' keys are unique again, rows are matched by key: a row
    // that moved is one move, not a change of every place.
    v.model.replace(groups({{1, "a"}, {2, "b"}, {3, "c"}}));
    QSignalSpy moved(&v.model, &QAbstractItemModel::rowsMoved);
    v.model.replace(groups({{3, "c"}, {1, "a"}, {2, "b"}}));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(v.shown(), (QStringList{"3:c", "1:a", "2:b"}));
    // And a publish whose keys repeat goes by position again.
    v.model.replace(groups({{4, "d"}, {4, "e"}, {1, "a"}}));
    EXPECT_EQ(v.shown(), (QStringList{"4:d", "4:e", "1:a"}));
    v.model.replace(groups({{1, "a"}, {4, "d"}}));
    EXPECT_EQ(v.shown(), (QStringList{"1:a", "4:d"}));
}

// The saved servers' model folds its changes: a reorder too large for moves
// (a sort) keeps the delegates and is told as one change in place, not a
// reset, and a publish that changes rows here and there in varied roles is
// one change from the first changed row to the last; rows that come or go
// are still matched by key.
TEST(RecordModel, FoldedChangesKeepDelegatesThroughASortAndARefresh) {
    View v;
    v.model.fold_changes(true);
    const auto [forward, backward] = forty_both_ways();
    v.model.replace(forward);
    QQuickItem* first = v.delegate(0);
    QSignalSpy inserted(&v.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&v.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&v.model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&v.model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&v.model, &QAbstractItemModel::modelReset);

    v.model.replace(backward);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(v.delegate(0), first);
    ASSERT_EQ(v.shown().size(), 40);
    EXPECT_EQ(v.shown().first(), "39:39");
    EXPECT_EQ(v.shown().last(), "0:0");

    // Rows 3, 10 and 30 take new names (one of them differs only so), and
    // row 20 goes: one removal, one change from row 3 to the last changed.
    std::vector<GroupView> next = backward;
    next[3].name = "x";
    next[10].name = "y";
    next[30].name = "z";
    next.erase(next.begin() + 20);
    changed.clear();
    v.model.replace(next);
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 3);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 29);
    EXPECT_EQ(inserted.count() + moved.count() + reset.count(), 0);
    QStringList expected;
    for (const auto& g : next)
        expected.append(QString::number(g.id) + ":" + QString::fromStdString(g.name));
    EXPECT_EQ(v.shown(), expected);

    // A sort that also brings new rows, among the others: the places there
    // were change as one, the rest are inserted after them, and every row
    // stands where the publish puts it.
    std::vector<GroupView> sorted = next;
    std::sort(sorted.begin(), sorted.end(),
              [](const GroupView& a, const GroupView& b) { return a.id < b.id; });
    sorted.insert(sorted.begin() + 5, GroupView{"new", 100});
    sorted.push_back(GroupView{"last", 101});
    changed.clear();
    inserted.clear();
    v.model.replace(sorted);
    EXPECT_EQ(reset.count() + moved.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 38);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 39);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 40);
    expected.clear();
    for (const auto& g : sorted)
        expected.append(QString::number(g.id) + ":" + QString::fromStdString(g.name));
    EXPECT_EQ(v.shown(), expected);
}

TEST(RecordModel, OnlyTheRolesThatChangedAreReported) {
    ServerRowModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    std::vector<ServerRowView> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[static_cast<std::size_t>(i)].server_id = i + 1;
        rows[static_cast<std::size_t>(i)].ping = 40;
    }
    model.replace(rows);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // A new ping on the middle row: that row, the ping role and the whole
    // record that the delegates read.
    rows[1].ping = 41;
    model.replace(rows);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 1);
    const auto roles = changed.at(0).at(2).value<QList<int>>();
    EXPECT_EQ(roles, (QList<int>{ServerRowModel::role_of(&ServerRowView::ping),
                                 ServerRowModel::whole_role}));

    // The role names are the field names, and `record` the whole row.
    const auto names = model.roleNames();
    EXPECT_EQ(names.value(ServerRowModel::role_of(&ServerRowView::ping)), "ping");
    EXPECT_EQ(names.value(ServerRowModel::whole_role), "record");
    EXPECT_EQ(model.data(model.index(1), ServerRowModel::role_of(&ServerRowView::ping)).toInt(),
              41);
    EXPECT_EQ(
        model.data(model.index(1), ServerRowModel::whole_role).value<tarnik::ui::ServerRow>().ping,
        41);
}

TEST(RecordModel, RowsSideBySideWithTheSameChangesAreOneChange) {
    ServerRowModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    std::vector<ServerRowView> rows(7);
    for (int i = 0; i < 7; ++i) {
        rows[static_cast<std::size_t>(i)].server_id = i + 1;
        rows[static_cast<std::size_t>(i)].ping = 40;
    }
    model.replace(rows);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Rows 0-2 and 5-6 get a new ping, row 3 a new name, row 4 nothing.
    for (int i : {0, 1, 2, 5, 6})
        rows[static_cast<std::size_t>(i)].ping = 50;
    rows[3].name = "renamed";
    model.replace(rows);

    const int ping = ServerRowModel::role_of(&ServerRowView::ping);
    const int name = ServerRowModel::role_of(&ServerRowView::name);
    struct Change {
        int first;
        int last;
        QList<int> roles;
    };
    const std::vector<Change> expected = {{0, 2, {ping, ServerRowModel::whole_role}},
                                          {3, 3, {name, ServerRowModel::whole_role}},
                                          {5, 6, {ping, ServerRowModel::whole_role}}};
    ASSERT_EQ(changed.count(), static_cast<int>(expected.size()));
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const auto& signal = changed.at(static_cast<int>(k));
        EXPECT_EQ(signal.at(0).value<QModelIndex>().row(), expected[k].first) << k;
        EXPECT_EQ(signal.at(1).value<QModelIndex>().row(), expected[k].last) << k;
        EXPECT_EQ(signal.at(2).value<QList<int>>(), expected[k].roles) << k;
    }
    EXPECT_EQ(model.data(model.index(6), ping).toInt(), 50);
}

// The task record: its enum fields reach QML as numbers, its byte counts as
// 64-bit numbers, and the whole task as the `record` role; the helpers a
// service fills it with saturate instead of wrapping.
TEST(RecordModel, TasksCarryTheirEnumsAndBytes) {
    using namespace tarnik::ui;
    TaskModel model;
    TaskView t;
    t.id = 1;
    t.kind = TaskKind::ModDownload;
    t.phase = TaskPhase::Finishing;
    t.outcome = TaskOutcome::None;
    t.bytes_total = task_bytes(5'000'000'000ull);
    model.replace({t});
    const QModelIndex row = model.index(0);
    EXPECT_EQ(model.data(row, TaskModel::role_of(&TaskView::phase)).toInt(),
              static_cast<int>(TaskPhase::Finishing));
    EXPECT_EQ(model.data(row, TaskModel::role_of(&TaskView::kind)).toInt(),
              static_cast<int>(TaskKind::ModDownload));
    EXPECT_EQ(model.data(row, TaskModel::role_of(&TaskView::bytes_total)).toLongLong(),
              5'000'000'000ll);
    const Task whole = model.data(row, TaskModel::whole_role).value<Task>();
    EXPECT_EQ(whole.phase, static_cast<int>(TaskPhase::Finishing));
    EXPECT_EQ(whole.bytes_total, 5'000'000'000ll);
    EXPECT_EQ(whole.bytes_done, -1) << "unknown until told";
    EXPECT_EQ(model.roleNames().value(TaskModel::role_of(&TaskView::free_place)), "free_place");

    EXPECT_EQ(task_count(5'000'000'000ull), 2147483647);
    EXPECT_EQ(task_percent(7, 8), 87);
    EXPECT_EQ(task_percent(9, 8), 100) << "past the total reads as done";
    EXPECT_EQ(task_percent(~0ull, 1), 100) << "the product saturates";
    EXPECT_EQ(task_percent(3, 0), 0);
    EXPECT_EQ(task_bytes(std::nullopt), -1);
    EXPECT_EQ(task_bytes(~0ull), 9'223'372'036'854'775'807ll);
    EXPECT_EQ(known_bytes(-1), std::nullopt);
    EXPECT_EQ(task_id(-3'000'000'000ll), -1);
    EXPECT_EQ(task_id(-4), -4);

    // What is still to come, and whether the room where it goes is short.
    t.total = 2;
    t.bytes_total = 300;
    t.bytes_done = 100;
    t.free_bytes = 150;
    EXPECT_EQ(task_bytes_left(t), 200);
    EXPECT_TRUE(task_short_of_space(t));
    t.free_bytes = 200;
    EXPECT_FALSE(task_short_of_space(t)) << "exactly enough room";
    t.bytes_done = 400;
    EXPECT_EQ(task_bytes_left(t), 0) << "more done than its size";
    t.free_bytes = -1;
    t.bytes_done = 0;
    EXPECT_FALSE(task_short_of_space(t)) << "free space unknown";
    t.phase = TaskPhase::None;
    EXPECT_FALSE(task_running(Task(t))) << "no phase: no task";
    t.phase = TaskPhase::Waiting;
    EXPECT_TRUE(task_running(t));
    t.phase = TaskPhase::Ended;
    EXPECT_FALSE(task_running(t));
}

// The cards' rows follow the listings' count with rows added or taken at
// the end (a view keeps the rows it has), and a card's place follows what
// each publish puts there, telling a change only when the listing there
// changed.
TEST(DiscoverCardRows, RowsFollowTheCountAndEachPlaceItsListing) {
    using tarnik::ui::DiscoverRowView;
    const auto listings = [](int n, const char* name) {
        std::vector<DiscoverRowView> rows(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            rows[static_cast<std::size_t>(i)].id = i;
            rows[static_cast<std::size_t>(i)].name = name + std::to_string(i);
        }
        return rows;
    };
    tarnik::ui::DiscoverRowModel shown;
    shown.match_by_place(true);
    tarnik::ui::DiscoverCardRows rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    rows.set_columns(3);
    rows.set_listings(&shown);
    tarnik::ui::DiscoverRowAt fifth;
    fifth.set_listings(&shown);
    fifth.set_index(4);
    EXPECT_FALSE(fifth.valid());
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&fifth, &tarnik::ui::DiscoverRowAt::record_changed);

    shown.replace(listings(7, "a"));
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.data(rows.index(2), tarnik::ui::DiscoverCardRows::FirstRole).toInt(), 6);
    ASSERT_TRUE(fifth.valid());
    EXPECT_EQ(fifth.record().name, u"a4"_qs);
    EXPECT_EQ(changed.count(), 1);

    shown.replace(listings(7, "a"));
    EXPECT_EQ(changed.count(), 1) << "the same listing at its place";
    auto renamed = listings(7, "a");
    renamed[4].name = "b4";
    shown.replace(renamed);
    EXPECT_EQ(fifth.record().name, u"b4"_qs);
    EXPECT_EQ(changed.count(), 2);

    shown.replace(listings(4, "c"));
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(fifth.valid());
    fifth.set_index(1);
    EXPECT_TRUE(fifth.valid());
    EXPECT_EQ(fifth.record().name, u"c1"_qs);
    EXPECT_EQ(resets.count(), 0) << "a count change is rows at the end, not a reset";

    rows.set_columns(2);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(resets.count(), 1) << "other columns put other listings in every row";
}
