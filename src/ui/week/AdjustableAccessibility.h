#pragma once

#include <QString>
#include <functional>

class QWidget;

// An adjustable's value as assistive technologies get it: a number within the range its steps
// reach, and the words for it.
struct AdjustableValue {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    QString text;

    bool operator==(const AdjustableValue &) const = default;
};

struct Adjustable {
    // The increase and decrease actions: +1 and -1.
    std::function<void(int direction)> adjust;
    std::function<AdjustableValue()> value;
    // A value asked for by an assistive technology; without it the value can only be stepped.
    std::function<void(double value)> setValue = {};
};

// Makes the widget an adjustable element for assistive technologies: a slider with a value and
// increase and decrease actions. Lives as long as the widget; set up before anything names it, as
// the first accessibility query fixes its interface.
void makeAdjustable(QWidget *widget, Adjustable adjustable);
// Tells screen readers of the adjustable's new value, when it shows.
void announceAdjustableValue(QWidget *widget);
