#pragma once

#include <QString>
#include <algorithm>

// The part of `text` a screen reader asks for by offsets; the bridge asks for all of it with an
// end of −1, and offsets past the text are cut to it.
inline QString accessibleTextSlice(const QString &text, int startOffset, int endOffset)
{
    const qsizetype end = endOffset < 0 ? text.size() : std::min<qsizetype>(endOffset, text.size());
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, end);
    return text.mid(start, end - start);
}
