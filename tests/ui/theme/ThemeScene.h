#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "platform/SettableColorSchemeSource.h"
#include "ui/theme/ThemeManager.h"


// A model on an in-memory store with a settable desktop scheme and a theme manager over both.
struct ThemeScene {
    FixedClock clock{QDateTime(QDate(2025, 3, 12), QTime(13, 30), Qt::UTC)};
    AppModelFixture fixture;
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    ThemeManager manager{fixture.prefs, fixture.model, true};

    ThemeScene() { fixture.model.setColorSchemeSource(&desktop); }
    Preferences &prefs() { return fixture.prefs; }
    AppModel &model() { return fixture.model; }
};
