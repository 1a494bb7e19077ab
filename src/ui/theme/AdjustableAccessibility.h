#pragma once

#include <QString>
#include <functional>

class QWidget;

// An adjustable's value as assistive technologies get it: a number within the range its steps
// reach, and the words for it. The Linux bridge passes only the number on, which screen readers
// read with as many decimals as the smallest step has.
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

// A time of day or a span of hours and minutes as the number a screen reader reads like the clock:
// 615 minutes is 10.15, read "ten point one five" beside the clock text "10:15", where the hours
// with a fraction (10.25) would be heard as another time. Steps of it go by minutes, `clockStep`.
double clockNumber(double minutes);
constexpr double clockStep = 0.01;

// Makes the widget an adjustable element for assistive technologies: a slider with a value and
// increase and decrease actions. Lives as long as the widget; set up before anything names it, as
// the first accessibility query fixes its interface.
void makeAdjustable(QWidget *widget, Adjustable adjustable);
// Tells screen readers of the adjustable's new value, when it shows.
void announceAdjustableValue(QWidget *widget);
