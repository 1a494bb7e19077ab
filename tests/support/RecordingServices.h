/*
 * Bundles fakes for the services the app model depends on, so a test can hand them over with
 * `all()` and then read back what was asked. The outer struct plays four of the interfaces itself,
 * and nested members play the others. Most nested fakes write to the one `log` of the outer
 * struct, which is what makes the order of calls across different services checkable. Callbacks
 * given to the fakes are stored for the test to fire, and the fakes never fire them on their own.
 */
#pragma once

#include "core/ActivationPolicyControlling.h"
#include "core/AppModelServices.h"
#include "core/ClockRestarting.h"
#include "core/ConnectivityWatching.h"
#include "core/HotKeyRegistering.h"
#include "core/IdleDetectionSwitching.h"
#include "core/IdleRefreshing.h"
#include "core/MenuBarPulsing.h"
#include "core/QuickEntryPanelControlling.h"
#include "core/ReminderRescheduling.h"
#include "core/ReminderStarting.h"
#include "core/SystemEnvironmentWatching.h"
#include "core/WindowManaging.h"
#include "core/WorkFromHomeApplying.h"

#include <QList>
#include <QSet>
#include <QStringList>

// Services that count what the model asked of them. Calls that change a service's state are also
// written to `log` in the order they came ("clock.start", "idle.enable", "windows.close.projects", …).
struct RecordingServices final : ClockRestarting, ReminderRescheduling, IdleRefreshing, MenuBarPulsing {
    QStringList log;

    // Holds a reference to the outer `log`, not a list of its own. `log` is declared ahead of the
    // nested members and so exists before they bind to it. A copy of the outer struct would have
    // nested fakes still writing to the first one's log.
    struct Logged {
        explicit Logged(QStringList &sharedLog) : log(sharedLog) {}
        QStringList &log;
    };

    int clockStarts = 0;
    int reschedules = 0;
    int idleRefreshes = 0;
    // The idle stretch the monitor watches, as a test sets it.
    std::optional<QDateTime> openIdleStart;
    bool pulseActive = false;
    double pulsePhase = 0;

    void start() override
    {
        ++clockStarts;
        log << QStringLiteral("clock.start");
    }
    // Only counted, like `refresh`, so neither shows up when a test compares `log`.
    void reschedule() override { ++reschedules; }
    void refresh() override { ++idleRefreshes; }
    std::optional<QDateTime> idleStart() const override { return openIdleStart; }
    void setActive(bool active) override
    {
        // Switching off resets the phase to 0, while switching on keeps whatever phase the test
        // has set.
        pulseActive = active;
        if (!active)
            pulsePhase = 0;
    }
    double phase() const override { return pulsePhase; }

    struct Reminders final : Logged, ReminderStarting {
        using Logged::Logged;
        QList<bool> starts;
        void start(bool enabled) override
        {
            // The flag is kept only here: `start(false)` also logs "reminders.start", so a test
            // that cares about the value must look at `starts`.
            starts << enabled;
            log << QStringLiteral("reminders.start");
        }
    } reminders{log};

    struct Idle final : Logged, IdleDetectionSwitching {
        using Logged::Logged;
        bool enabled = false;
        bool isEnabled() const override { return enabled; }
        void enable() override
        {
            enabled = true;
            log << QStringLiteral("idle.enable");
        }
        void stop() override
        {
            enabled = false;
            log << QStringLiteral("idle.stop");
        }
    } idle{log};

    struct WorkFromHome final : Logged, WorkFromHomeApplying {
        using Logged::Logged;
        int applies = 0;
        void applyPreferences() override
        {
            ++applies;
            log << QStringLiteral("wfh.apply");
        }
    } workFromHome{log};

    // Answers `answer` to every registration.
    struct HotKey final : Logged, HotKeyRegistering {
        using Logged::Logged;
        HotKeyRegistration answer = HotKeyRegistration::registered;
        QList<std::optional<HotKeyCombo>> registrations;
        // The handlers of the latest registration, for a test to call as if the key had been
        // pressed. They are empty until the first registration, and calling an empty
        // `std::function` throws.
        std::function<void()> onPress;
        std::function<void(const KeyStreamMark &)> onPressRead;
        HotKeyRegistration registerHotKey(const std::optional<HotKeyCombo> &combo, std::function<void()> handler,
                                          std::function<void(const KeyStreamMark &)> readHandler) override
        {
            // An empty combo is recorded like a real one. The handlers are replaced whatever
            // `answer` says, so a refused registration also leaves its handlers here.
            registrations << combo;
            onPress = std::move(handler);
            onPressRead = std::move(readHandler);
            log << QStringLiteral("hotKey.register");
            return answer;
        }
    } hotKey{log};

    struct Panel final : Logged, QuickEntryPanelControlling {
        using Logged::Logged;
        bool open = false;
        QList<bool> closes; // restoreFocus of each close
        int shows = 0;
        // The text of each show, and the last draft.
        QStringList texts;
        std::optional<TaskRestartDraft> lastDraft;
        bool isOpen() const override { return open; }
        void show(const QString &text, const std::optional<TaskRestartDraft> &draft) override
        {
            // Showing a panel that is already open counts and logs again, so `shows` can exceed
            // the number of times it went from closed to open.
            open = true;
            ++shows;
            texts << text;
            lastDraft = draft;
            log << QStringLiteral("panel.show");
        }
        void close(bool restoreFocus) override
        {
            open = false;
            closes << restoreFocus;
            log << QStringLiteral("panel.close");
        }
        void keepKeysTypedAhead(const KeyStreamMark &) override { log << QStringLiteral("panel.keepKeys"); }
    } panel{log};

    struct Windows final : Logged, WindowManaging {
        using Logged::Logged;
        QSet<AppWindow> visible;
        static QString name(AppWindow window)
        {
            // Indexed by the enumerator's number, so the order must match `AppWindow`, and a new
            // window needs its name at the same position. Value 1, for example, gives "projects",
            // and opening that window logs "windows.open.projects".
            static const QStringList names{QStringLiteral("main"),    QStringLiteral("projects"),
                                           QStringLiteral("stats"),   QStringLiteral("settings"),
                                           QStringLiteral("help"),    QStringLiteral("whatsNew"),
                                           QStringLiteral("recovery")};
            return names.at(int(window));
        }
        void open(AppWindow window) override
        {
            // Opening a window twice leaves one entry in the set but two in the log; closing one
            // that is not open is logged too.
            visible.insert(window);
            log << QStringLiteral("windows.open.") + name(window);
        }
        void close(AppWindow window) override
        {
            visible.remove(window);
            log << QStringLiteral("windows.close.") + name(window);
        }
        bool isVisible(AppWindow window) const override { return visible.contains(window); }
    } windows{log};

    // Has no share in the log: its changes can be counted through `updates` but not placed in
    // order among the other services' calls.
    struct ActivationPolicy final : ActivationPolicyControlling {
        bool inert = false;
        bool flag = false;
        int updates = 0;
        bool isInert() const override { return inert; }
        bool menuBarOnly() const override { return flag; }
        void setMenuBarOnly(bool menuBarOnly) override
        {
            // Setting the value it already has still counts as an update, and `inert` does not
            // hold the change back.
            flag = menuBarOnly;
            ++updates;
        }
    } activationPolicy;

    struct Connectivity final : Logged, ConnectivityWatching {
        using Logged::Logged;
        std::function<void()> onCameOnline;
        // Kept without being called; a test plays the return of the network by calling
        // `onCameOnline`.
        void setOnCameOnline(std::function<void()> callback) override { onCameOnline = std::move(callback); }
        void start() override { log << QStringLiteral("connectivity.start"); }
    } connectivity{log};

    struct Environment final : Logged, SystemEnvironmentWatching {
        using Logged::Logged;
        // Changing this field tells nobody. To play a change while running, a test sets it and
        // then calls `onReduceMotionChange` with the new value.
        bool desktopReducesMotion = false;
        std::function<void(bool)> onReduceMotionChange;
        bool reducesMotion() const override { return desktopReducesMotion; }
        void setOnReduceMotionChange(std::function<void(bool)> callback) override
        {
            onReduceMotionChange = std::move(callback);
        }
        void start() override { log << QStringLiteral("environment.start"); }
    } environment{log};

    // Hands out pointers into this object, so it must outlive the model that uses them and must
    // not be moved meanwhile. Each `this` in the braces converts to the interface its place asks
    // for; the rest are set by name.
    AppModelServices all()
    {
        AppModelServices services{this, this, this, this};
        services.reminderStarting = &reminders;
        services.idleDetection = &idle;
        services.workFromHomeApplying = &workFromHome;
        services.hotKey = &hotKey;
        services.quickPanel = &panel;
        services.windows = &windows;
        services.activationPolicy = &activationPolicy;
        services.connectivity = &connectivity;
        services.environment = &environment;
        return services;
    }
};
