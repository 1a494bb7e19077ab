#pragma once

#include "core/StandInLeaveAsking.h"

#include <QCoroSignal>
#include <QList>
#include <QObject>
#include <optional>

// Answers the question before a stand-in's work is lost as a user would: `answer` at once, or, when
// `holding`, only once `give` is called. Every question asked is kept.
class RecordingStandInLeave : public QObject, public StandInLeaveAsking
{
    Q_OBJECT

public:
    QList<StandInLeave::Question> asked;
    bool answer = false;
    bool holding = false;

    QCoro::Task<bool> askToLeaveStandIn(StandInLeave::Question question) override
    {
        asked << question;
        if (!holding)
            co_return answer;
        co_return co_await qCoro(this, &RecordingStandInLeave::given);
    }
    void give(bool leaving) { emit given(leaving); }

signals:
    void given(bool leaving);
};
