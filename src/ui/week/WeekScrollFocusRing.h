#pragma once

#include <QWidget>

class QAbstractScrollArea;

// The focus ring of the week's scrolling days, drawn over them: the scroll area is a Tab stop for
// moving through the days by keyboard, and its own content (the grid) covers all of it. Just inside
// the area's edges, over the header band in the header's ink and below in the readable accent.
// Takes no input; follows the area's focus and the keyboard's use.
class WeekScrollFocusRing : public QWidget
{
    Q_OBJECT

public:
    WeekScrollFocusRing(QAbstractScrollArea &area, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractScrollArea &m_area;
};
