#pragma once

#include "core/StandInLeaveAsking.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// The question before a quit or a switch loses what a stand-in store holds: a warning over the main
// window while it shows (else on its own, centred), with Cancel as the default and escape answer, so
// Return or Escape keeps everything.
class StandInLeaveQuestion : public QObject, public StandInLeaveAsking
{
    Q_OBJECT

public:
    // `owner` gives the window to ask over; none asks on its own.
    explicit StandInLeaveQuestion(std::function<QWidget *()> owner, QObject *parent = nullptr);
    ~StandInLeaveQuestion() override;

    QCoro::Task<bool> askToLeaveStandIn(StandInLeave::Question question) override;
    // The question shown now; none while none is.
    QMessageBox *shown() const { return m_shown; }

    static constexpr const char *leaveButtonName = "standin.leave";

signals:
    // The shown question was answered, or went with its window (as a "no").
    void answered(bool leaving);

private:
    std::function<QWidget *()> m_owner;
    QPointer<QMessageBox> m_shown;
};
