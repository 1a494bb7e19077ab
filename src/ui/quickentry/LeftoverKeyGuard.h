#pragma once

#include "ui/editor/QuestionKeyGuard.h"

#include <QElapsedTimer>
#include <QObject>

class QTimer;

// Keeps a key typed for quick entry from pressing anything in the window its closing hands the
// focus to. A fast typist's Return too many after a save reaches the window the user was in before
// (its focused button, the Summary) before they have it in front of them again. So from quick
// entry's closing, a Return, Enter or Space that reaches the application before `settleMs` have
// passed since the closing, or since a window of the application took the focus after it, is
// dropped. The guard then ends by itself. Main thread only.
class LeftoverKeyGuard : public QObject
{
    Q_OBJECT

public:
    // As long as a question waits before it takes keys.
    static constexpr qint64 settleMs = QuestionKeyGuard::settleMs;

    explicit LeftoverKeyGuard(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restart();

    QElapsedTimer m_since;
    QTimer *m_end = nullptr;
};
