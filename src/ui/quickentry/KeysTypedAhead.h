#pragma once

#include "platform/KeyStreamMark.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

// Puts the keys typed after the hot key into the quick-entry panel it opens. The press is handled
// on the next turn of the loop, after the keys read with it, and the window manager gives the new
// panel the focus later still: meanwhile what is typed goes to the window Qt holds focused (the
// panel a Return just closed, the main window with its Summary button focused), so a fast typist's
// first letters were lost and a Space pressed that button. From the press on, a key typed after
// it (`mark`) that reaches another window of the application is held, and handed to the panel's
// field in typed order once the panel shows. Keys typed before the press pass. When the press
// opens no panel (it closed one), or none shows within `giveUpMs`, the held keys go where they
// were typed. It ends when the panel has the focus or goes, and `giveUpMs` after the press even
// when the panel shows without the focus: keys typed later go where they were typed. Main thread
// only.
class KeysTypedAhead : public QObject
{
    Q_OBJECT

public:
    static constexpr int giveUpMs = 1000;

    explicit KeysTypedAhead(const KeyStreamMark &mark, QObject *parent = nullptr);
    ~KeysTypedAhead() override;

    // The panel shows: the keys held so far go into `field`, and later ones as they come until the
    // hold ends.
    void handTo(QWidget &panel, QWidget &field);
    // No panel shows for them: the keys held go to where they were typed, and this ends.
    void release();
    // Sees the keys before the filters installed after it (a guard against leftover keys, which
    // would drop a Space typed for the panel).
    void comeFirst();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
    };

    // A key typed after the press that would land outside the panel.
    bool takes(const QObject *watched, const QKeyEvent &key) const;
    void end();

    const KeyStreamMark m_mark;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_field;
    std::vector<Held> m_held;
    QTimer m_giveUp;
    bool m_ended = false;
};
