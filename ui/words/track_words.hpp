#pragma once
// TrackWords: the names of the update tracks on the About page.

#include "ui/bridge/enums/about_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString track_words_name(int track);

class TrackWords : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TrackWords(QQmlEngine* engine) : CatalogueBase(engine) {}
    static TrackWords* create(QQmlEngine* engine, QJSEngine*) { return new TrackWords(engine); }

    Q_INVOKABLE QString track_words_name(tarnik::ui::update_track_enum::UpdateTrack track) const;
};

} // namespace tarnik::ui
