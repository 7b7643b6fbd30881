// The numbers that mean something on both sides of the seam, read in QML by
// name: each value QML sees must be the one C++ posts, and every enum of the
// shared header is read.

#include "ui/bridge/accounts_bridge.hpp"
#include "ui/bridge/seam_enums.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/bridge/setup_bridge.hpp"
#include "ui/src/ui_module.hpp"

#include <QFile>
#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <set>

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
    for (const QMetaObject* meta : {&ui::page_enum::staticMetaObject,
                                    &ui::server_panel_enum::staticMetaObject,
                                    &ui::list_menu_enum::staticMetaObject,
                                    &ui::launch_phase_enum::staticMetaObject,
                                    &ui::launch_end_enum::staticMetaObject,
                                    &ui::row_action_enum::staticMetaObject,
                                    &ui::query_state_enum::staticMetaObject,
                                    &ui::mod_status_enum::staticMetaObject,
                                    &ui::sort_order_enum::staticMetaObject,
                                    &ui::perspective_enum::staticMetaObject,
                                    &ui::type_choice_enum::staticMetaObject,
                                    &ui::toast_kind_enum::staticMetaObject,
                                    &ui::outcome_kind_enum::staticMetaObject,
                                    &ui::fix_bar_state_enum::staticMetaObject,
                                    &ui::fix_bar_action_enum::staticMetaObject,
                                    &ui::join_state_enum::staticMetaObject,
                                    &ui::steam_state_enum::staticMetaObject,
                                    &ui::check_phase_enum::staticMetaObject,
                                    &ui::resize_zone_enum::staticMetaObject,
                                    &ui::mods_menu_enum::staticMetaObject,
                                    &ui::mods_panel_enum::staticMetaObject,
                                    &ui::discover_menu_enum::staticMetaObject,
                                    &ui::discover_panel_enum::staticMetaObject,
                                    &ui::offline_panel_enum::staticMetaObject,
                                    &ui::backup_state_enum::staticMetaObject,
                                    &ui::switch_state_enum::staticMetaObject,
                                    &ui::about_panel_enum::staticMetaObject,
                                    &ui::maker_link_enum::staticMetaObject,
                                    &ui::notice_tone_enum::staticMetaObject,
                                    &ui::move_state_enum::staticMetaObject,
                                    &ui::settings_choice_enum::staticMetaObject,
                                    &ui::check_kind_enum::staticMetaObject,
                                    &ui::check_state_enum::staticMetaObject,
                                    &ui::steam_check_enum::staticMetaObject,
                                    &ui::finish_choice_enum::staticMetaObject,
                                    &ui::clamped_row_enum::staticMetaObject,
                                    &ui::settings_section_enum::staticMetaObject,
                                    &ui::mods_chip_enum::staticMetaObject,
                                    &ui::mods_sort_enum::staticMetaObject,
                                    &ui::mods_collection_filter_enum::staticMetaObject,
                                    &ui::mods_click_enum::staticMetaObject,
                                    &ui::mod_action_enum::staticMetaObject,
                                    &ui::mods_notice_enum::staticMetaObject,
                                    &ui::mod_need_enum::staticMetaObject,
                                    &ui::mods_panel_kind_enum::staticMetaObject,
                                    &ui::collection_refusal_enum::staticMetaObject,
                                    &ui::mods_panel_line_enum::staticMetaObject,
                                    &ui::fix_item_state_enum::staticMetaObject,
                                    &ui::password_state_enum::staticMetaObject}) {
        QMetaEnum e = only_enum_of(*meta);
        all.push_back({e, QString::fromLatin1(e.name())});
    }
    // Enums a global declares for itself, read through the global:
    // `Global.Enum.Key`.
    for (const QMetaObject* meta :
         {&ui::AccountsBridge::staticMetaObject, &ui::SetupBridge::staticMetaObject,
          &ui::SettingsBridge::staticMetaObject}) {
        const QString global = QString::fromLatin1(meta->className()).section(u"::"_qs, -1);
        for (int i = meta->enumeratorOffset(); i < meta->enumeratorCount(); ++i) {
            QMetaEnum e = meta->enumerator(i);
            all.push_back({e, global + u'.' + QString::fromLatin1(e.name())});
        }
    }
    return all;
}

// The QML names the shared header declares.
std::set<QString> declared_in_header() {
    QFile header(QStringLiteral(TARNIK_SOURCE_DIR "/ui/bridge/seam_enums.hpp"));
    EXPECT_TRUE(header.open(QIODevice::ReadOnly)) << header.fileName().toStdString();
    const QString text = QString::fromUtf8(header.readAll());
    std::set<QString> names;
    static const QRegularExpression named(QStringLiteral(R"(QML_NAMED_ELEMENT\((\w+)\))"));
    for (const auto& m : named.globalMatch(text))
        names.insert(m.captured(1));
    return names;
}

} // namespace

TEST(SharedEnums, QmlReadsEachValueByNameAsCppDeclaresIt) {
    const auto all = shared_enums();

    std::set<QString> checked;
    for (const auto& e : all)
        checked.insert(e.prefix);
    for (const QString& name : declared_in_header())
        EXPECT_TRUE(checked.count(name)) << name.toStdString() << " isn't read from QML here";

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
