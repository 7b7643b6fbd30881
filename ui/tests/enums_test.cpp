// The numbers that mean something on both sides of the seam, read in QML by
// name: each value QML sees must be the one C++ posts, for every enum the
// enums headers declare.

#include "seam_enum_table.hpp"
#include "ui/src/ui_module.hpp"

#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

#include <memory>

namespace {

namespace ui = tarnik::ui;

// An enum as QML reads it: `prefix.Key`.
struct SharedEnum {
    QMetaEnum meta;
    QString prefix;
};

QMetaEnum only_enum_of(const QMetaObject& namespace_meta) {
    EXPECT_EQ(namespace_meta.enumeratorCount(), 1) << namespace_meta.className();
    return namespace_meta.enumerator(0);
}

std::vector<SharedEnum> shared_enums() {
    std::vector<SharedEnum> all;
#define TARNIK_SHARED_ENUM(name_space, panel) &ui::name_space::staticMetaObject,
    for (const QMetaObject* meta : {TARNIK_SEAM_ENUM_TABLE(TARNIK_SHARED_ENUM)}) {
        QMetaEnum e = only_enum_of(*meta);
        all.push_back({e, QString::fromLatin1(e.name())});
    }
#undef TARNIK_SHARED_ENUM
    return all;
}

} // namespace

TEST(SharedEnums, QmlReadsEachValueByNameAsCppDeclaresIt) {
    const auto all = shared_enums();

    // One object whose list holds every key as QML reads it, in order.
    QStringList reads;
    std::vector<std::pair<QString, int>> expected;
    for (const auto& e : all)
        for (int k = 0; k < e.meta.keyCount(); ++k) {
            const QString read = e.prefix + u'.' + QString::fromLatin1(e.meta.key(k));
            reads << read;
            expected.emplace_back(read, e.meta.value(k));
        }
    ASSERT_GT(expected.size(), 100u);

    QQmlEngine engine;
    ui::prepare_engine(engine);
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQml\nimport Tarnik\nQtObject { readonly property "
                                     "var values: [%1] }")
                          .arg(reads.join(u", "_qs))
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/test/SharedEnums.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    const QVariantList values = object->property("values").toList();
    ASSERT_EQ(values.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        bool is_number = false;
        const int seen = values[static_cast<qsizetype>(i)].toInt(&is_number);
        EXPECT_TRUE(is_number && seen == expected[i].second)
            << expected[i].first.toStdString() << ": QML reads "
            << values[static_cast<qsizetype>(i)].toString().toStdString() << ", C++ has "
            << expected[i].second;
    }
}
