#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "platform/SettableColorSchemeSource.h"
#include "ui/shell/HostedWindow.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"

#include <QLayout>
#include <QTest>
#include <memory>

// A model on an in-memory store (started with `arguments`), a live theme manager, and a themed
// settings window to host a settings view or tab in.
struct SettingsScene {
    explicit SettingsScene(QStringList arguments = {})
        : fixture(AppModel::Options{LaunchEnvironment{QStringList{QStringLiteral("tickwell")} + arguments, {}}})
    {
        fixture.model.setColorSchemeSource(&desktop);
        bindThemeRoot(window.get(), manager);
    }

    Preferences &prefs() { return fixture.prefs; }
    AppModel &model() { return fixture.model; }

    // Puts the widget into the window, shows it and makes it active.
    template <typename Widget>
    Widget *host(Widget *widget, QSize size = {540, 680})
    {
        window->layout()->addWidget(widget);
        window->resize(size);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the settings scene's window did not become active");
        return widget;
    }

    StoreProfile addProfile(const QString &name)
    {
        StoreProfile profile{QUuid::createUuid(), name, SyncProviderKind::local, {}, std::nullopt};
        QList<StoreProfile> profiles = model().profiles();
        profiles.append(profile);
        model().setProfiles(profiles);
        return profile;
    }

    FixedClock clock{QDateTime(QDate(2026, 3, 12), QTime(13, 30), Qt::UTC)};
    AppModelFixture fixture;
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    ThemeManager manager{fixture.prefs, fixture.model, true};
    std::unique_ptr<QWidget> window =
        std::make_unique<HostedWindow>(AppWindow::settings, HostedWindow::ContentFactory());
};
