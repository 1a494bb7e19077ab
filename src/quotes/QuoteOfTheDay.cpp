/*
 * Turns a date into a list index: whole days since 2001 times a stride coprime to the count,
 * modulo the count.
 */
#include "QuoteOfTheDay.h"

#include <cmath>
#include <numeric>

qint64 quoteOfTheDayStep(qint64 count)
{
    qint64 step = std::max<qint64>(1, qint64(std::round(double(count) * 0.6180339887)));
    while (step > 1 && std::gcd(step, count) != 1)
        --step;
    return step;
}

std::optional<Quote> quoteOfTheDay(const QDateTime &date, const QList<Quote> &quotes, const QTimeZone &zone)
{
    const qint64 count = quotes.size();
    if (count == 0)
        return std::nullopt;
    if (count == 1)
        return quotes.first();
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const qint64 days = reference.toTimeZone(zone).date().daysTo(date.toTimeZone(zone).date());
    const qint64 step = quoteOfTheDayStep(count);
    // A date before 2001 gives a negative remainder, hence the second modulo: with 10 quotes the
    // step is 3, so day -1 gives -3 and index 7.
    const qint64 index = ((days * step) % count + count) % count;
    return quotes.at(index);
}
