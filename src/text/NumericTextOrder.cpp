#include "NumericTextOrder.h"

namespace {

// The digit run starting at `index`, without its leading zeros; `index` moves past the run.
QStringView digitRun(const QString &text, qsizetype &index)
{
    const qsizetype start = index;
    while (index < text.size() && text.at(index).isDigit())
        ++index;
    qsizetype significant = start;
    while (significant < index - 1 && text.at(significant) == QLatin1Char('0'))
        ++significant;
    return QStringView(text).mid(significant, index - significant);
}

} // namespace

int compareNumerically(const QString &left, const QString &right)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (left.at(i).isDigit() && right.at(j).isDigit()) {
            const QStringView a = digitRun(left, i);
            const QStringView b = digitRun(right, j);
            // Without leading zeros the longer run is the larger number; equal lengths compare by digits.
            if (a.size() != b.size())
                return a.size() < b.size() ? -1 : 1;
            if (const int order = a.compare(b); order != 0)
                return order < 0 ? -1 : 1;
            continue;
        }
        if (left.at(i) != right.at(j))
            return left.at(i) < right.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < left.size())
        return 1;
    return j < right.size() ? -1 : 0;
}
