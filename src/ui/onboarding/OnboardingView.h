#pragma once

#include "onboarding/OnboardingModel.h"

#include "OnboardingPage.h"

#include <QDialog>
#include <QMessageBox>
#include <QHash>
#include <QPointer>
#include <functional>

class HotKeyGrabbing;
class OnboardingModel;
class OnboardingSession;
class QAction;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ThemedButton;
class ThemedLabel;

// What the wizard asks of the application beyond the run's model; every part may be absent.
struct OnboardingViewServices {
    // The goal page's daily reminder controls, which live with the settings.
    std::function<QWidget *()> reminderControls;
    // Paused while the hot-key page records a combination.
    HotKeyGrabbing *hotKeyGrab = nullptr;
    // Shortcuts that keep working while the wizard is in front (quitting).
    QList<QAction *> actions;
};

// The first-run wizard: the header (icon, title, step name, progress badge), the scrolling page
// area and the footer's two buttons, over the content view it is opened from (window-modal, never
// dismissed: no close button, close events and Escape do nothing). It follows the session: a new
// run rebuilds it on the first step, none ends it. Return presses the right footer button wherever
// the focus is, except on a focused left button, in the hot-key recorder and in the masked token
// fields. Pages are built when first shown; a step change cross-fades.
class OnboardingView : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize preferredSize{680, 590};

    OnboardingView(OnboardingSession &session, OnboardingViewServices services, QWidget *owner = nullptr);
    ~OnboardingView() override;

    OnboardingModel *model() const { return m_model; }
    OnboardingPage *currentPage() const { return m_current; }
    OnboardingPage *page(OnboardingStep step) const;
    ThemedButton *leftButton() const { return m_left; }
    ThemedButton *rightButton() const { return m_right; }
    QScrollArea *pageArea() const { return m_scroll; }
    QLabel *progressBadge() const { return m_badge; }
    ThemedLabel *stepName() const { return m_stepName; }
    // The skip confirmation while it is open.
    QMessageBox *skipBox() const { return m_skipBox; }
    // The size the wizard takes on a screen with this available area.
    static QSize fittedSize(const QRect &available);
    // The question Skip asks, Skip its default button and Cancel its Escape button, not yet shown.
    static QMessageBox *makeSkipBox(QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;
    bool event(QEvent *event) override;

private:
    // The key of the page a step shows: the sync step shows Harvest's or the own server's.
    int pageKey(OnboardingStep step) const;
    void follow();
    void attach(OnboardingModel *model);
    void dropPages();
    void showStep();
    void refreshChrome();
    void refreshSkipBox();
    OnboardingPage *makePage(OnboardingStep step);
    bool routeKey(QWidget *target, QKeyEvent *event);

    QPointer<OnboardingSession> m_session;
    OnboardingViewServices m_services;
    QPointer<OnboardingModel> m_model;
    ThemedLabel *m_title;
    ThemedLabel *m_stepName;
    QLabel *m_badge;
    QScrollArea *m_scroll;
    QWidget *m_pageHost;
    QVBoxLayout *m_pages;
    ThemedButton *m_left;
    ThemedButton *m_right;
    QHash<int, OnboardingPage *> m_built;
    QPointer<OnboardingPage> m_current;
    QPointer<QMessageBox> m_skipBox;
    bool m_ending = false;
};
