#pragma once

#include "prefs/ThemeAccent.h"
#include "ui/theme/ThemedButton.h"

// One accent of the appearance page's grid: a 28 circle in the accent's colour inside a 34 square,
// ringed in the primary colour while selected. A radio button named by the accent's name.
class AccentSwatch : public ThemedButton
{
    Q_OBJECT

public:
    static constexpr int side = 34;

    AccentSwatch(ThemeAccent accent, const QString &name, QWidget *parent = nullptr);

    ThemeAccent accent() const { return m_accent; }

    QSize sizeHint() const override { return {side, side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    void nextCheckState() override {}

private:
    ThemeAccent m_accent;
};
