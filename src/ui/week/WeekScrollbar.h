#pragma once

#include <QColor>
#include <QScrollBar>

// The week grid's horizontal scrollbar in the theme's colours: a track in the content background
// and a capsule knob in the readable accent, fainter while there is nothing to scroll. A click on
// the track moves by 0.9 of the visible width.
class WeekScrollbar : public QScrollBar
{
    Q_OBJECT

public:
    explicit WeekScrollbar(QWidget *parent = nullptr);

    void setColors(const QColor &knob, const QColor &track);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_knob;
    QColor m_track;
};
