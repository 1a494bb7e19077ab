#pragma once

#include "StandInWork.h"

#include <QString>

// Leaving a profile's stand-in store, which loses what was added there: a quit, or a switch to
// another profile (`target`, its name). `question` is what the user is asked first.
struct StandInLeave {
    enum class Kind { quit, switchProfile };
    // What the user is asked before the work is lost, and the answers' labels; the cancel answer is
    // the default, as a slip of Return must not lose anything.
    struct Question {
        QString title;
        QString message;
        QString leaveLabel;
        QString stayLabel;
        bool operator==(const Question &) const = default;
    };

    Kind kind = Kind::quit;
    QString target;

    static StandInLeave quit() { return {Kind::quit, {}}; }
    static StandInLeave switchTo(const QString &profileName) { return {Kind::switchProfile, profileName}; }

    // Names the profile on its stand-in and everything that would be lost.
    Question question(const QString &profileName, const StandInWork &work) const;
};
