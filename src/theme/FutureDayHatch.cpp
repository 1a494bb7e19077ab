#include "FutureDayHatch.h"

QList<QLineF> FutureDayHatch::lines(const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    QList<QLineF> result;
    if (h <= 0)
        return result;
    // Each x from its index, so no rounding accumulates over a wide area.
    for (qsizetype i = 0;; ++i) {
        const double x = -h + spacing * double(i);
        if (x > w)
            break;
        result.append(QLineF(x, h, x + h, 0));
    }
    return result;
}
