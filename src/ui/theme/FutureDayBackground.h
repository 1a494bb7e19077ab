#pragma once

#include <QRectF>
#include <QWidget>

class QColor;
class QPainter;

// The background of days that lie ahead (theme/FutureDayHatch): a faint wash crossed by thin
// diagonal hatching. It lets every click through and is hidden from accessibility, so it can sit
// behind any content.
class FutureDayBackground : public QWidget
{
    Q_OBJECT

public:
    explicit FutureDayBackground(QWidget *parent = nullptr);

    // For views that paint their own cells: the wash and the hatching of `rect`, clipped to it, in
    // `primary` (the scheme's opaque foreground).
    static void paint(QPainter &painter, const QRectF &rect, const QColor &primary);

protected:
    void paintEvent(QPaintEvent *event) override;
};
