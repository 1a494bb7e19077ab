#pragma once

#include <functional>

class QWidget;

// Makes the widget an adjustable element for assistive technologies: a slider whose increase and
// decrease actions call `adjust` with +1 and -1. Lives as long as the widget.
void makeAdjustable(QWidget *widget, std::function<void(int direction)> adjust);
