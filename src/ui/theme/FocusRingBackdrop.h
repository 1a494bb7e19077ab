#pragma once

#include <QColor>

// A widget that paints a colour of its own behind its children (an accent strip, a tinted column)
// says which, so that the focus rings of the controls on it are chosen for it (FocusRing::surfaceOf).
class FocusRingBackdrop
{
public:
    // What the widget paints behind its children now; invalid or transparent when nothing.
    virtual QColor focusRingBackdrop() const = 0;

protected:
    ~FocusRingBackdrop() = default;
};
