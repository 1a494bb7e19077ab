#pragma once

#include "core/AppWindow.h"

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

// What each application window is: its identifier (for the saved frame), its title, whether its
// content is built anew when the open store is replaced, and its first content size in logical
// pixels (the main window's depends on the view, see MainWindowSizing).
struct AppWindowSpec {
    QString identifier;
    // None: the application's display name.
    std::optional<QString> titleKey;
    bool rebuildsOnStoreSwap = false;
    QSize initialSize;
    // A small window that floats above the others and stays when the application is left.
    bool isUtility = false;

    static const AppWindowSpec &of(AppWindow window);
    static const QList<AppWindow> &all();
};

QString appWindowTitle(AppWindow window);
// The defaults key its frame is saved under.
QString windowFrameKey(AppWindow window);
