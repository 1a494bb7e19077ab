/*
 * Asks one leave question at a time in a message box that doesn't block, and hands the answer to
 * the waiting coroutine through the answered signal. The box finishing and the box being destroyed
 * both lead to that signal, and the first cuts off the second, so a question gives one answer.
 * m_shown marks the open question, which a further ask checks first.
 */
#include "StandInLeaveQuestion.h"

#include "ui/theme/AlertText.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/ThemeRoot.h"

#include <QCoroSignal>
#include <QPushButton>

StandInLeaveQuestion::StandInLeaveQuestion(std::function<QWidget *()> owner, QObject *parent)
    : QObject(parent), m_owner(std::move(owner))
{
}

StandInLeaveQuestion::~StandInLeaveQuestion()
{
    if (m_shown)
        m_shown->deleteLater();
}

QCoro::Task<bool> StandInLeaveQuestion::askToLeaveStandIn(StandInLeave::Question question)
{
    // A second ask gets false at once; the first caller still waits for the real answer.
    if (m_shown) {
        m_shown->raise();
        m_shown->activateWindow();
        co_return false;
    }
    QWidget *owner = m_owner ? m_owner() : nullptr;
    auto *box = new QMessageBox(QMessageBox::Warning, question.title, QString(), QMessageBox::NoButton, owner);
    box->setObjectName(QStringLiteral("standin.leave.question"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    setAlertText(*box, question.title, question.message);
    QPushButton *stay = box->addButton(question.stayLabel, QMessageBox::RejectRole);
    QPushButton *leave = box->addButton(question.leaveLabel, QMessageBox::DestructiveRole);
    leave->setObjectName(QLatin1String(leaveButtonName));
    box->setDefaultButton(stay);
    box->setEscapeButton(stay);
    widenAlert(*box);
    applyThemeRoot(box, themeOf(owner));
    // The answer arrives once, also when the question goes with its window unanswered.
    connect(box, &QDialog::finished, this, [this, box, leave] {
        // The box deletes itself after closing, and the destroyed handler below would then emit a
        // second answer, false.
        disconnect(box, nullptr, this, nullptr);
        // Answered: the next ask shows a question of its own, while this one is still being deleted.
        m_shown.clear();
        emit answered(box->clickedButton() == leave);
    });
    connect(box, &QObject::destroyed, this, [this] { emit answered(false); });
    m_shown = box;
    keepCentredOverItsWindow(*box);
    box->show();
    box->raise();
    box->activateWindow();
    co_return co_await qCoro(this, &StandInLeaveQuestion::answered);
}
