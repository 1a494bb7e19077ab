#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

// Keeps a key typed for another window from answering a question. Qt hands a key to the window
// that has the focus when the key is read, and a window manager gives a closing window's focus to
// the question at once: a Return too many after quick entry saved, or a key typed in another
// application as the question opened, would press its focused answer unseen. So the question takes
// key presses only once it has held the focus for `settleMs`; earlier ones are dropped. Main thread only.
class QuestionKeyGuard : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 settleMs = 400;

    // Guards `question` (a window) while both live.
    explicit QuestionKeyGuard(QWidget &question);

    bool takesKeys() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_question;
    QElapsedTimer m_focusedSince;
};
