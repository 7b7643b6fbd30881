/*
 * Supplies the overlay's short fixed words, once as free functions that look the text up by the
 * context "Ov" and once as methods of the QML singleton. Each method calls depend_on_language()
 * and then returns what the free function of the same name gives, so the wording lives in one
 * place.
 */
#include "ui/words/ov.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

QString ov_everywhere() {
    return tr_text("Ov", QT_TRANSLATE_NOOP("Ov", "Everywhere"));
}
QString ov_a_server() {
    return tr_text("Ov", QT_TRANSLATE_NOOP("Ov", "a server"));
}
QString ov_a_group() {
    return tr_text("Ov", QT_TRANSLATE_NOOP("Ov", "a group"));
}
QString ov_an_offline_profile() {
    return tr_text("Ov", QT_TRANSLATE_NOOP("Ov", "an offline profile"));
}
QString ov_day() {
    return tr_text("Ov", QT_TRANSLATE_NOOP("Ov", "day"));
}
QString ov_night() {
    return tr_text("Ov", QT_TRANSLATE_NOOP("Ov", "night"));
}

// The tarnik::ui:: prefix is needed: inside the class the bare name finds the method itself, which
// would call itself without end.
#define TARNIK_OV_FORWARD(name)                                                                    \
    QString Ov::name() const {                                                                     \
        depend_on_language();                                                                      \
        return tarnik::ui::name();                                                                 \
    }
TARNIK_OV_FORWARD(ov_everywhere)
TARNIK_OV_FORWARD(ov_a_server)
TARNIK_OV_FORWARD(ov_a_group)
TARNIK_OV_FORWARD(ov_an_offline_profile)
TARNIK_OV_FORWARD(ov_day)
TARNIK_OV_FORWARD(ov_night)
#undef TARNIK_OV_FORWARD

} // namespace tarnik::ui
