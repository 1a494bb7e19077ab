#pragma once

#include <QList>
#include <QObject>
#include <functional>

class AppComposition;
class HotKeyGrabbing;
class OnboardingSession;
class Preferences;
class ReminderAuthorizing;
class QAction;
class QDialog;
class QWidget;

// The first-run wizard as the day content presents it: over the content's window while the
// composition's session holds a run, with the goal page's reminder controls and the hot key's grab
// from the application's services.
class OnboardingHost : public QObject
{
    Q_OBJECT

public:
    // `grab` (may be none) pauses while a combination is recorded; `actions` keep their shortcuts
    // while the wizard is in front (quitting). Without a session (a composition without a sync
    // model) the wizard never shows.
    OnboardingHost(AppComposition &composition, HotKeyGrabbing *grab, QList<QAction *> actions,
                   QObject *parent = nullptr);
    ~OnboardingHost() override;

    OnboardingSession *session() const;
    // A run waits to be shown.
    bool isPending() const;
    // The wizard over `owner`'s window; none when no run waits.
    QDialog *make(QWidget *owner) const;
    // The goal page's daily reminder controls, as the goal settings show them.
    static std::function<QWidget *()> reminderControls(Preferences &prefs, ReminderAuthorizing *authorizing);

signals:
    // A run began, ended or was replaced: content views look again at what to present.
    void pendingChanged();

private:
    AppComposition &m_composition;
    HotKeyGrabbing *m_grab;
    QList<QAction *> m_actions;
};
