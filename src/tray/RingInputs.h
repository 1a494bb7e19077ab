#pragma once

#include <QColor>

class AppModel;
struct Theme;

// What the ring is drawn from besides the dot.
struct RingInputs {
    bool colored = false;
    QColor color;
    // Fraction of today's goal.
    double progress = 0;

    bool operator==(const RingInputs &) const = default;

    // Coloured ("coloredMenuBar"): the accent without a goal, else the goal's status colour. Not
    // coloured: the text colour of the desktop's light or dark appearance, since tray hosts do not
    // tint images.
    static RingInputs current(AppModel &model, const Theme &theme);
};
