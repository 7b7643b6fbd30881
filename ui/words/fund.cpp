/*
 * Fund::fund_notice calls depend_on_language and then returns the free function's translated text,
 * so QML and C++ callers get the same words; its call is qualified because the member hides the
 * free function.
 */
#include "ui/words/fund.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

QString fund_notice() {
    return tr_text("Fund", QT_TRANSLATE_NOOP("Fund", "Tarnik's hosting, domain and signing "
                                                     "certificate are close to running out, and "
                                                     "renewing them costs money it doesn't have. "
                                                     "Without donations, Tarnik will stop."));
}

QString Fund::fund_notice() const {
    depend_on_language();
    return tarnik::ui::fund_notice();
}

} // namespace tarnik::ui
