#pragma once

#include "theme/Theme.h"

#include <QObject>

class AppModel;
class Preferences;

// Resolves the live theme from the preferences and the desktop's light or dark choice, at most
// once per pass of the event loop however many inputs changed (a preset sets several), and
// announces only a different value. Lives in ui/ because it reads AppModel, which includes theme/;
// logic folders are handed a Theme value, never the manager.
class ThemeManager : public QObject
{
    Q_OBJECT

public:
    ThemeManager(Preferences &prefs, AppModel &model, bool allowsCustomThemes, QObject *parent = nullptr);
    // Custom themes allowed unless the system is newer than the one the application was built for.
    ThemeManager(Preferences &prefs, AppModel &model, QObject *parent = nullptr);
    ~ThemeManager() override;

    const Theme &theme() const { return m_theme; }
    // Whether animations are to be skipped (the desktop asks for reduced motion).
    bool reducesMotion() const;

    // The manager of the running application, if one exists: controls ask it about motion.
    static ThemeManager *instance();

signals:
    void themeChanged(const Theme &theme);

private:
    void scheduleResolve();
    Theme resolve() const;

    Preferences &m_prefs;
    AppModel &m_model;
    bool m_allowsCustomThemes;
    Theme m_theme;
    bool m_resolveScheduled = false;
};
