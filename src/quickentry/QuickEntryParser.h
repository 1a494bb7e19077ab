#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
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
    // A side typed as "now", or a length ending now: a known instant, kept wherever it lies. Any
    // other side is a clock time, placed on the day the entry goes to.
    bool startIsInstant = false;
    bool endIsInstant = false;
    // A start and a duration ("9:30+45"): the end follows the start wherever it is placed.
    std::optional<qint64> durationSeconds;
};

struct Input {
    QList<Token> tokens;
    Result result;
    std::optional<QString> timeText;
    // The words outside the time part and the notes, as typed.
    QString wordsText;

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
    bool startIsInstant = false;
    bool endIsInstant = false;
    std::optional<qint64> durationSeconds;
};

// `pendingDetail` is detail text set aside by the overlay (Input::detailText); empty when none.
Input parse(const QString &text, const QDateTime &now, const QString &pendingDetail);

std::optional<TimePart> extractTimeRange(const QString &text, const QDateTime &now);

// The line with its words, time part and notes in this order; empty parts are left out.
QString joinLine(const QString &words, const std::optional<QString> &timeText, const std::optional<QString> &notes);

// The pieces of `words` (split at white space) that `read` does not take whole, as typed: a piece
// is taken when `read` takes every token of it.
QString unreadWords(const QString &words, const std::function<bool(const QString &token)> &read);

// Splits at every character that is neither a letter nor a number and lower-cases the pieces.
QList<Token> tokenize(const QString &text);

} // namespace QuickEntryParser
