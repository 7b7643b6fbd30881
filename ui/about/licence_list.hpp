#pragma once
// LicenceList: what the program is built from, with the rights holder and
// the licence of each, from the reviewed map in packaging/licences/ as the
// build made it (only what this build ships). The licences panel lists the
// rows; About's credits line names the same parts. Each licence text is a
// resource (":/tarnik/licences/...").

#include "ui/bridge/record_model.hpp"
#include "ui/bridge/view_records.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarnik::ui {

#define TARNIK_LICENCE_ROW_FIELDS(X)                                                               \
    X(int32, index, 0)                                                                             \
    /* Never translated. */                                                                        \
    X(text, name, "")                                                                              \
    /* "holder · licence", translated. */                                                         \
    X(text, licence_line, "")                                                                      \
    /* The licence text's resource path. */                                                        \
    X(text, text_path, "")

struct LicenceRowRecord {
    TARNIK_LICENCE_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const LicenceRowRecord&) const = default;
};
TARNIK_RECORD_FIELDS(LicenceRowRecord, TARNIK_LICENCE_ROW_FIELDS, &Record::index)
using LicenceRowModel = TypedRecordModel<LicenceRowRecord>;

// The rows in the panel's order, in the language installed now.
std::vector<LicenceRowRecord> licence_rows();
// "Inter, JetBrains Mono, Qt 6 and the other parts Tarnik is built from.",
// then the data the build carries with its credits.
QString licence_credits();

class LicenceList : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tarnik::ui::RecordModel* rows READ rows_model CONSTANT)

public:
    explicit LicenceList(QQmlEngine* engine);
    static LicenceList* create(QQmlEngine* engine, QJSEngine*) { return new LicenceList(engine); }

    Q_INVOKABLE QString credits() const {
        depend_on_language();
        return licence_credits();
    }

private:
    RecordModel* rows_model() const { return rows_; }

    LicenceRowModel* rows_;
};

} // namespace tarnik::ui
