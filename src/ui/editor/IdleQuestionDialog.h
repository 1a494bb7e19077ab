#pragma once

#include "editor/IdleQuestion.h"

#include <QDialog>

class AppModel;
class QLabel;
class QVBoxLayout;

// The idle question as a window-modal dialog 420 wide: the time away, since when, the running
// entry, and one button per offered answer. An answer goes through the model; a refusal keeps
// the dialog open with its reason. Closing it any other way (Escape, the window's close) dismisses
// the question, the time kept as work. It closes by itself, answering nothing, once the model no
// longer asks its question (a restore, a switch, a stop elsewhere), and follows it while it is asked
// as its time away narrows or widens with the timer's start. Keys answer it only once it has
// held the focus for a moment.
class IdleQuestionDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 420;

    IdleQuestionDialog(AppModel &app, const IdleEvent &event, QWidget *parent = nullptr);

    const IdleQuestion &question() const { return m_question; }
    // The refusal shown after an answer the model turned down; empty otherwise.
    QString refusalText() const;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void answer(IdleQuestion::Answer answer);
    // The texts and answers of the question as it stands.
    void showQuestion();
    // Closes without an answer once the model no longer asks this question, and shows it anew when
    // it changes while asked.
    void followQuestion();
    // As tall as the content at the fixed width, in the fonts of the theme it was shown with.
    void fitHeight();

    AppModel &m_app;
    IdleQuestion m_question;
    QLabel *m_duration = nullptr;
    QLabel *m_context = nullptr;
    // The timer's project and task, hidden without a project.
    QLabel *m_entry = nullptr;
    QVBoxLayout *m_choices = nullptr;
    QLabel *m_refusal = nullptr;
    QMetaObject::Connection m_followsQuestion;
};
