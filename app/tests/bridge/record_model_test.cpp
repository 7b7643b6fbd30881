// The record list model tells a QML view what changed between two publishes:
// rows keep their delegates when only their values change or when they
// move, and rows that come or go are inserted or removed.

#include "ui/bridge/record_list_model.hpp"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

using tarnik::ui::RecordListModel;

namespace {

using Record = RecordListModel::Record;

QList<Record> rows(std::initializer_list<std::pair<int, const char*>> list) {
    QList<Record> out;
    for (const auto& [id, name] : list)
        out.append(Record{id, QString::fromUtf8(name)});
    return out;
}

// A QML Repeater of the model: it makes one delegate per row at once and
// follows the model's signals row by row.
struct View {
    QQmlEngine engine;
    RecordListModel model{{"id", "name"}, 0};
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

TEST(RecordListModel, KeyedPublishesKeepDelegatesAndReportChanges) {
    View v;
    v.model.replace(rows({{1, "a"}, {2, "b"}, {3, "c"}}));
    ASSERT_EQ(v.shown(), (QStringList{"1:a", "2:b", "3:c"}));
    QQuickItem* kept = v.delegate(1);

    QSignalSpy inserted(&v.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&v.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&v.model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&v.model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&v.model, &QAbstractItemModel::modelReset);
    QSignalSpy count(&v.model, &RecordListModel::count_changed);

    // 1 goes, 2 changes its name, 4 comes first, 3 stays.
    v.model.replace(rows({{4, "d"}, {2, "B"}, {3, "c"}}));
    EXPECT_EQ(v.shown(), (QStringList{"4:d", "2:B", "3:c"}));
    EXPECT_EQ(v.delegate(1), kept);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(count.count(), 0);

    // A reorder moves rows and keeps their delegates.
    v.model.replace(rows({{3, "c"}, {4, "d"}, {2, "B"}}));
    EXPECT_EQ(v.shown(), (QStringList{"3:c", "4:d", "2:B"}));
    EXPECT_EQ(v.delegate(2), kept);
    EXPECT_GE(moved.count(), 1);
    EXPECT_EQ(changed.count(), 1); // values unchanged: no change reported

    // The same publish again reports nothing.
    const int signals_before =
        inserted.count() + removed.count() + moved.count() + changed.count() + reset.count();
    v.model.replace(rows({{3, "c"}, {4, "d"}, {2, "B"}}));
    EXPECT_EQ(inserted.count() + removed.count() + moved.count() + changed.count() + reset.count(),
              signals_before);

    v.model.replace({});
    EXPECT_EQ(v.shown(), QStringList{});
    EXPECT_EQ(count.count(), 1);
}

TEST(RecordListModel, ManyMovesResetAndRepeatedKeysGoByPosition) {
    View v;
    QList<Record> forward;
    QList<Record> backward;
    for (int i = 0; i < 40; ++i) {
        forward.append(Record{i, QString::number(i)});
        backward.prepend(Record{i, QString::number(i)});
    }
    v.model.replace(forward);
    QSignalSpy reset(&v.model, &QAbstractItemModel::modelReset);
    v.model.replace(backward);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(v.shown().first(), "39:39");
    EXPECT_EQ(v.shown().last(), "0:0");

    // Ids that don't fit are all -1: rows are matched by position.
    v.model.replace(rows({{-1, "x"}, {-1, "y"}}));
    EXPECT_EQ(v.shown(), (QStringList{"-1:x", "-1:y"}));
    v.model.replace(rows({{-1, "y"}, {-1, "x"}, {5, "z"}}));
    EXPECT_EQ(v.shown(), (QStringList{"-1:y", "-1:x", "5:z"}));
    EXPECT_EQ(v.model.get(2).value("name").toString(), "z");
    EXPECT_TRUE(v.model.get(3).isEmpty());
}
