#include "app/src/view/text_util.hpp"

#include <QString>

namespace tarnik::app {

std::string to_lower_unicode(std::string_view text) {
    auto lossy = utf8_lossy(text);
    return QString::fromUtf8(lossy.data(), static_cast<qsizetype>(lossy.size()))
        .toLower()
        .toStdString();
}

} // namespace tarnik::app
