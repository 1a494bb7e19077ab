#pragma once

#include "ui/theme/ThemedButton.h"

// A card of the wizard chosen among others: a rounded fill with a border inside its edge, both the
// accent's while selected. The focus ring runs inside the border, on the fill, where it can stand
// out from one colour rather than straddle the border and the page.
class SelectableCard : public ThemedButton
{
    Q_OBJECT

public:
    SelectableCard(double cornerRadius, QWidget *parent = nullptr);

protected:
    struct CardLook {
        QColor fill;
        QColor border;
        double lineWidth;
    };

    // The card as it is drawn now: by default the accent's faint fill and a 2 px border while
    // selected, else the secondary colour's fainter fill and a 1 px border.
    virtual CardLook cardLook() const;
    void paintCard(QPainter &painter) const;

    QRectF focusRingRect() const override;
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &look) const override;

private:
    double m_cornerRadius;
};
