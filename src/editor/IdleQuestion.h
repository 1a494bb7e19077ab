#pragma once

#include "core/IdleEvent.h"
#include "core/Outcome.h"

#include <QDate>
#include <QList>
#include <QString>

class AppModel;

// The question asked after an away period of the running entry, without its dialog: the texts,
// which answers are offered and what each does. The dialog never stops an entry itself.
class IdleQuestion
{
public:
    enum class Answer { keep, asBreak, discard };

    struct Choice {
        Answer answer;
        QString title;
        QString detail;
        QString symbol;
        // The button's object name ("idle.stillWorking", "idle.break", "idle.untracked").
        QString identifier;
    };

    // A sleep up to this long may still be kept as work.
    static constexpr qint64 longestKeptSleepSeconds = 7200;

    // `entryEditable`: whether the sync provider lets the entry change. A protected entry can
    // only be kept, whatever the reason (the model refuses the other answers for it).
    // `profileName`: the profile the timer belongs to, named when the user has several.
    IdleQuestion(IdleEvent event, bool entryEditable, std::optional<QString> profileName = std::nullopt);
    // Names the active profile when more than one exists, and the start of the run the clock carried on.
    IdleQuestion(AppModel &app, IdleEvent event);

    const IdleEvent &event() const { return m_event; }
    // The time away as hours and minutes; 0:00 when the end lies before the start.
    QString durationText() const;
    QString contextText() const;
    // The project, or project and task; none without a project.
    std::optional<QString> projectAndTaskText() const;
    QList<Choice> choices() const;

    // Carries out the answer through the model. A refusal leaves the question pending.
    static Outcome answer(AppModel &app, const IdleEvent &event, Answer answer);
    // Whether the model still asks `event`: a restore, a profile switch or a stop ends or replaces it.
    static bool isAsked(const AppModel &app, const IdleEvent &event);

private:
    // An instant as the question names it, seen from the day it is asked (a spell held until the timer
    // read again may have ended days before): the clock time on that day, with the weekday within the
    // week before, with the date before that.
    QString momentText(const QDateTime &instant) const;
    // The day part of `momentText` (the weekday at least).
    QString dayText(const QDateTime &instant) const;

    IdleEvent m_event;
    bool m_entryEditable;
    std::optional<QString> m_profileName;
    // The local day the question is asked on: instants on it are named by their clock time alone.
    QDate m_askedOn;
    // When the run the entry carries on began; the entry's own start when unknown.
    std::optional<QDateTime> m_runStartedAt;
};
