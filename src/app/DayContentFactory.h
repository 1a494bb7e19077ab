#pragma once

#include "day/ContentPresentation.h"

#include <functional>
#include <optional>

class AppComposition;
class DesktopServiceFactory;
class MenuContentView;
class OnboardingHost;
class QWidget;
struct TaskRestartDraft;

// Builds the day content of the main window and of the tray's day panel from what the application
// holds: the window manager, the editor host, the connectivity monitor, the quotes and the quit path,
// with the week strip and the week and month views plugged in.
class DayContentFactory
{
public:
    using AttachedQuickEntry = std::function<void(const std::optional<TaskRestartDraft> &)>;

    // `checkForUpdates` is absent when the build offers no update check.
    DayContentFactory(AppComposition &composition, DesktopServiceFactory &services, std::function<void()> quit,
                      std::function<void()> checkForUpdates);

    // `openAttachedQuickEntry` is the day panel's quick entry attached to it; none in the main
    // window. The main window's content follows the window manager's did-show; the panel's content
    // runs its show handlers each time it is shown.
    // Whether another window shows the model's pending error now, so the content leaves it alone.
    void setErrorShownElsewhere(std::function<bool()> shown) { m_errorShownElsewhere = std::move(shown); }
    // The first-run wizard the contents present while a run waits (not owned).
    void setOnboarding(OnboardingHost *onboarding) { m_onboarding = onboarding; }

    MenuContentView *make(ContentPresentation presentation, AttachedQuickEntry openAttachedQuickEntry = {},
                          QWidget *parent = nullptr) const;

private:
    AppComposition &m_composition;
    DesktopServiceFactory &m_services;
    std::function<void()> m_quit;
    std::function<void()> m_checkForUpdates;
    std::function<bool()> m_errorShownElsewhere;
    OnboardingHost *m_onboarding = nullptr;
};
