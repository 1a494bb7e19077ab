#pragma once

#include <QList>
#include <QtGlobal>
#include <utility>

// Where a hot key's press lies among the keys typed around it. The press is read ahead of keys
// typed just before it (read with it, they reach their windows after it is read), so its place is
// told by the keys' own server times: later is after, earlier before, and of keys with the press's
// time the ones read before it are listed. A key event's time and key code are its QKeyEvent's
// timestamp and native scan code.
struct KeyStreamMark {
    // A key read before the press at its time: its key code, and whether it was a press.
    using Key = std::pair<quint32, bool>;

    quint32 time = 0;
    QList<Key> earlierAtSameTime;

    // Whether a key event with this time and key code was typed after the press.
    bool isAfter(quint64 keyTime, quint32 keyCode, bool press) const;
};
