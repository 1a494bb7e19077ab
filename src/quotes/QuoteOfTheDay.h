#pragma once

#include "Quote.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <optional>

// The quote for the calendar day of `date` in `zone`. Days step through the list by a stride near the
// golden ratio that shares no divisor with the count, so neighbouring days show distant quotes and every
// quote appears once in any run of as many days as there are quotes.
std::optional<Quote> quoteOfTheDay(const QDateTime &date, const QList<Quote> &quotes,
                                   const QTimeZone &zone = QTimeZone::systemTimeZone());

// The stride used for `count` quotes.
qint64 quoteOfTheDayStep(qint64 count);
