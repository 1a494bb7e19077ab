#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class StoredProject;
class StoredTask;

// Reads one quick-entry line: words that name a project and a task, a time part such as "9-10",
// "9:30+45", "now+2h" or a single start time, and notes after "//". Pure functions: nothing is
// kept between calls, no store and no clock is read (callers pass AppClock::now() as `now`).
namespace QuickEntryParser {

// One word of the line outside the time part and the notes: lower-cased letters and digits.
struct Token {
    QString normalized;
    bool operator==(const Token &) const = default;
};

// What a line asks to record. The parser leaves project and task empty; the overlay fills them.
struct Result {
    std::shared_ptr<StoredProject> project;
    std::shared_ptr<StoredTask> task;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::optional<QString> notes;
    // False when the line holds a range with one side that cannot be read ("9-99", "99-10"): the
    // caller shows an error instead of saving the side that was read as an entry or a timer.
    bool timeRecognized = true;
    // A single start time later than `now`: a timer would run from the future, so the caller
    // refuses it.
    bool startsInFuture = false;
};

struct Input {
    QList<Token> tokens;
    Result result;
    std::optional<QString> timeText;

    // The time part, then "// " and the notes; either may be missing.
    QString detailText() const;
};

// A time part found in a line. `remainingText` is the line without the match, trimmed of spaces and
// tabs; `matchedText` is the whole match as typed.
struct TimePart {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    QString remainingText;
    QString matchedText;
    bool recognized = true; // false for a range with one unreadable side
};

// `pendingDetail` is detail text set aside by the overlay (Input::detailText); empty when none.
Input parse(const QString &text, const QDateTime &now, const QString &pendingDetail);

std::optional<TimePart> extractTimeRange(const QString &text, const QDateTime &now);

// Splits at every character that is neither a letter nor a number and lower-cases the pieces.
QList<Token> tokenize(const QString &text);

} // namespace QuickEntryParser
