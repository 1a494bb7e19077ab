#pragma once

#include <QColor>

class QWidget;

// A widget that paints a colour of its own behind its children (an accent strip, a tinted column)
// says which, so that the focus rings of the controls on it are chosen for it (FocusRing::surfaceOf).
class FocusRingBackdrop
{
public:
    // What the widget paints behind its children now; invalid or transparent when nothing.
    virtual QColor focusRingBackdrop() const = 0;
    // What it paints behind `child` in particular (a selection marked under one of them).
    virtual QColor focusRingBackdropUnder(const QWidget &child) const
    {
        Q_UNUSED(child);
        return focusRingBackdrop();
    }

protected:
    ~FocusRingBackdrop() = default;
};
