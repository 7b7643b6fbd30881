#pragma once
// The tour card's place for each step, in a window of a size, with the
// rail showing names or icons only; and what a key does on the card.

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The card's top-left corner: the step's own place, held 16 px inside the
// window for a card 440 px wide and `card_height` high (the left and top
// edges win in a window too small for it).
QPointF tour_card_place(int step, double width, double height, double card_height, bool rail_names);

// Escape ends the tour, Return goes on (ends it on the last step); other
// keys go on to the window.
enum class TourKeyAction { Unhandled, End, Next };
TourKeyAction tour_key_action(int key, int step);

class TourRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TourRules(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QPointF card_place(int step, double width, double height, double card_height,
                                   bool rail_names) const {
        return tour_card_place(step, width, height, card_height, rail_names);
    }
    // Handles the key on the layer; false when it goes on to the window.
    Q_INVOKABLE bool key_ends(int key, int step) const {
        return tour_key_action(key, step) == TourKeyAction::End;
    }
    Q_INVOKABLE bool key_moves_on(int key, int step) const {
        return tour_key_action(key, step) == TourKeyAction::Next;
    }
};

} // namespace tarnik::ui
