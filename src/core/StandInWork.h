#pragma once

#include <QString>

// What the user added to a profile's stand-in store (the in-memory store opened in place of a store
// file that could not be opened): all of it is gone when that store closes, at a quit or a switch.
// The profile's settings record, which the stand-in makes by itself, counts only once the user
// changed it.
struct StandInWork {
    qint64 entries = 0;
    qint64 breaks = 0;
    qint64 daysOff = 0;
    qint64 clients = 0;
    qint64 projects = 0;
    qint64 tasks = 0;
    qint64 favorites = 0;
    // The profile's settings were changed there.
    bool settings = false;
    // A count failed: the stand-in is taken to hold something, of which nothing more is known.
    bool unreadable = false;

    bool isEmpty() const;
    // "3 entries, 1 project and 2 tasks", the kinds in that order, those with none left out, and
    // the settings changes last;
    // "everything you added" when unreadable. Empty when there is nothing.
    QString description() const;

    // True when every kind holds no more than `named` says, so telling `named` told all of this;
    // "everything you added" covers anything.
    bool isCoveredBy(const StandInWork &named) const;

    // What a restore over the stand-in replaces: all of it but the settings changes, which the
    // restore carries into the restored store.
    StandInWork replacedByRestore() const;

    bool operator==(const StandInWork &) const = default;
};
