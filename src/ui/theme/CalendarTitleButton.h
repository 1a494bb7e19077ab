#pragma once

#include "ThemedButton.h"

// The date picker's title: the month and year (or the year) followed by a small chevron that
// tells whether it opens or closes the month chooser.
class CalendarTitleButton : public ThemedButton
{
    Q_OBJECT

public:
    explicit CalendarTitleButton(QWidget *parent = nullptr);

    // The chevron's symbol name.
    void setChevron(const QString &symbol);
    QString chevron() const { return m_chevron; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;

private:
    QFont titleFont() const;
    double chevronSide() const;

    QString m_chevron;
};
