/*
 * Blends the label's text colour from the palette of its parent, or of the application when it has
 * none, and stores it as the label's own. The constructor tints once and changeEvent tints again
 * after a palette or parent change.
 */
#include "SecondaryLabel.h"

#include <QApplication>
#include <QEvent>

SecondaryLabel::SecondaryLabel(QWidget *parent) : QLabel(parent)
{
    tint();
}

void SecondaryLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        tint();
}

void SecondaryLabel::tint()
{
    // Read from the parent, not from the label: its own WindowText is already blended, and
    // blending that again would fade it further each time.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QPalette palette = this->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = inherited.color(group, QPalette::WindowText);
        const QColor window = inherited.color(group, QPalette::Window);
        // At strength 0.55, black text (0) on a white window (1) gives 0 * 0.55 + 1 * 0.45 = 0.45,
        // a mid grey.
        auto mix = [](double top, double bottom) { return float(top * strength + bottom * (1 - strength)); };
        palette.setColor(group, QPalette::WindowText,
                         QColor::fromRgbF(mix(text.redF(), window.redF()), mix(text.greenF(), window.greenF()),
                                          mix(text.blueF(), window.blueF())));
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     inherited.color(QPalette::Disabled, QPalette::WindowText));
    // Setting it sends another palette change, which finds nothing left to do.
    if (palette != this->palette())
        setPalette(palette);
}
