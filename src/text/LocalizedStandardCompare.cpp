/*
 * Walks two texts in step, cutting each into runs of digits and runs of other characters; the
 * first unequal pair of runs decides. Two digit runs compare as text by value, so no length
 * overflows, and other pairs compare case-folded in the locale's order.
 */
#include "LocalizedStandardCompare.h"

namespace {

qsizetype runEnd(const QString &text, qsizetype from, bool digits)
{
    while (from < text.size() && text.at(from).isDigit() == digits)
        ++from;
    return from;
}

int compareDigitRuns(QStringView a, QStringView b)
{
    // Leading zeros carry no value; a longer remaining run is the larger number.
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    // One digit must stay, so "000" becomes "0" and not an empty run.
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int localizedStandardCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool aDigits = a.at(i).isDigit();
        const bool bDigits = b.at(j).isDigit();
        const qsizetype aEnd = runEnd(a, i, aDigits);
        const qsizetype bEnd = runEnd(b, j, bDigits);
        const QStringView aRun = QStringView(a).mid(i, aEnd - i);
        const QStringView bRun = QStringView(b).mid(j, bEnd - j);
        int order = 0;
        if (aDigits && bDigits)
            order = compareDigitRuns(aRun, bRun);
        else
            order = QString::localeAwareCompare(aRun.toString().toCaseFolded(), bRun.toString().toCaseFolded());
        if (order != 0)
            return order < 0 ? -1 : 1;
        // Each run holds at least the character that set its kind, so both positions advance.
        i = aEnd;
        j = bEnd;
    }
    // All paired runs were equal, so the text with runs left sorts later: "a" before "a1".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
