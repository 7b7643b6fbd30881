/*
 * Turns the licence table compiled into the program into two things: the rows of the licences
 * panel and the credits sentence on the About page. Both read the same table, so they can't name
 * different sets of parts. The rows hold translated text and are rebuilt when the language
 * changes, while the credits are put together on each call.
 */
#include "ui/about/licence_list.hpp"

#include "ui/words/translate.hpp"

#include <QCoreApplication>

#include <string_view>

namespace tarnik::ui {

namespace {

struct LicenceEntry {
    const char* name;
    const char* holder;
    const char* licence;
    const char* text;
    // "name", a phrase of the credits' second sentence, or "-".
    const char* credit;
};

// Made by packaging/licences/licences.cmake from licences.tsv.
constexpr LicenceEntry licence_entries[] = {
#include "licence_rows.inc"
};

constexpr const char* licences_ctx = "LicencesPanel";

// The key is put together at run time. Qt returns the source text itself when it finds no
// translation, so a missing entry shows untranslated.
QString licence_tr(const QString& source) {
    const QByteArray bytes = source.toUtf8();
    return QCoreApplication::translate(licences_ctx, bytes.constData());
}

} // namespace

std::vector<LicenceRowRecord> licence_rows() {
    std::vector<LicenceRowRecord> rows;
    for (const LicenceEntry& e : licence_entries) {
        LicenceRowRecord r;
        // Taken before the push, so the index equals the row's position, from 0.
        r.index = static_cast<std::int32_t>(rows.size());
        r.name = e.name;
        r.licence_line = licence_tr(QString::fromUtf8(e.holder) + QStringLiteral(" · ") +
                                    QString::fromUtf8(e.licence))
                             .toStdString();
        r.text_path = e.text;
        rows.push_back(std::move(r));
    }
    return rows;
}

QString licence_credits() {
    QStringList named;
    QStringList data;
    for (const LicenceEntry& e : licence_entries) {
        const std::string_view credit = e.credit;
        if (credit == "name")
            named << QString::fromUtf8(e.name);
        else if (credit != "-")
            data << licence_tr(QString::fromUtf8(e.credit));
    }
    QString out = tr_text("AboutScreen",
                          QT_TRANSLATE_NOOP("AboutScreen", "{} and the other parts Tarnik is "
                                                           "built from."),
                          {named.join(QStringLiteral(", "))});
    // The guard also protects second[0]. Phrases "a" and "b" add " A; b." to the sentence.
    if (!data.isEmpty()) {
        QString second = data.join(QStringLiteral("; "));
        second[0] = second[0].toUpper();
        out += QLatin1Char(' ') + second + QLatin1Char('.');
    }
    return out;
}

LicenceList::LicenceList(QQmlEngine* engine)
    : CatalogueBase(engine), rows_(new LicenceRowModel(this)) {
    rows_->replace(licence_rows());
    // Passing this as the context ends the connection with the object.
    connect(this, &CatalogueBase::language_changed, this,
            [this] { rows_->replace(licence_rows()); });
}

} // namespace tarnik::ui
