#pragma once
// The one translation step every text of the interface goes through.
//
// Source texts are British English. "{}" marks the next argument, a doubled
// brace is a literal brace, and a plural text carries its count as Qt's "%n"
// (the catalogue picks the form by the count). Arguments are filled after the
// lookup, in one left-to-right pass, so an argument that itself holds "{}" is
// never filled again.
//
// Call sites wrap their source texts in QT_TRANSLATE_NOOP / QT_TRANSLATE_N_NOOP
// with the catalogue's name as context, so that lupdate finds them.

#include <QString>
#include <QStringList>

namespace tarnik::ui {

// The domain of the interface's message catalogues (tarnik-ui_<lang>.qm).
inline constexpr const char* translation_domain = "tarnik-ui";

// Fills "{}" with `args` in order and "{n}" with `count`; "{{" and "}}" give one
// brace. A "{}" with no argument left, and any other text between braces, is
// written out unchanged.
QString fill_placeholders(const QString& text, const QStringList& args, int count);

// A text without a plural form (count 1).
QString tr_text(const char* context, const char* source, const QStringList& args = {});

// A text with a plural form: `plural` is the lookup key (with "%n"), `singular`
// the English form for a count of exactly 1, used when no catalogue has the
// text. Every count but 1 (0 and negative counts included) takes the plural.
QString tr_count(const char* context, const char* singular, const char* plural, int count,
                 const QStringList& args = {});

// A whole number as plain decimal digits, "-" in front when negative.
inline QString num(long long n) {
    return QString::number(n);
}

} // namespace tarnik::ui
