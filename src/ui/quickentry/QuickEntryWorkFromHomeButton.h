#pragma once

#include "quickentry/QuickEntryDisplay.h"
#include "ui/theme/ThemedButton.h"

// The worked-from-home switch at the end of the input row: a house on the accent while on, an
// office building on a faint disc while off. Named by its state for tooltips and screen readers.
class QuickEntryWorkFromHomeButton : public ThemedButton
{
    Q_OBJECT

public:
    static constexpr int side = 30;

    explicit QuickEntryWorkFromHomeButton(QWidget *parent = nullptr);

    bool isOn() const { return m_toggle.on; }
    void setToggle(const QuickEntryWorkFromHomeToggle &toggle);

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;

private:
    QuickEntryWorkFromHomeToggle m_toggle;
};
