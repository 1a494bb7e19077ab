#pragma once

#include "ContentPresentation.h"
#include "core/AppWindow.h"
#include "core/MonthData.h"
#include "prefs/MainWindowViewMode.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// How the view-mode control appears: one button to the next mode in the day, three segments otherwise.
enum class ViewModeControlForm { none, nextModeButton, picker };

// What the toolbar shows and says.
struct ToolbarValues {
    bool showsAddEntry = false;
    QString addEntryTooltip;
    ViewModeControlForm viewModeForm = ViewModeControlForm::none;
    // For the next-mode button.
    MainWindowViewMode nextMode = MainWindowViewMode::week;
    QString viewModeSymbol;
    QString viewModeTooltip;
    QString viewModeAccessibilityValue;
    bool viewModeEnabled = true;
    bool showsSyncStatus = false;
    bool operator==(const ToolbarValues &) const = default;
};

ToolbarValues toolbarValues(ContentPresentation presentation, MainWindowViewMode mode, bool transitioning,
                            bool prefersQuickEntry, bool syncsRemotely);
MainWindowViewMode nextViewMode(MainWindowViewMode mode);
QString viewModeSymbol(MainWindowViewMode mode);

// The month mode's centre: the caption (upper case) and the month's total.
struct MonthTotalValues {
    QString caption;
    QString value;
    bool operator==(const MonthTotalValues &) const = default;
};
MonthTotalValues monthTotalValues(const MonthData &data, const QDateTime &now,
                                  const std::vector<std::shared_ptr<StoredEntry>> &running = {});

// One item of the toolbar's more menu; a separator has no title.
struct MoreMenuItem {
    enum class Effect { separator, openWindow, checkForUpdates, quit };
    Effect effect = Effect::separator;
    QString title;
    QString symbol;
    AppWindow window = AppWindow::projects;
};
// The update item only where the application offers the update check.
QList<MoreMenuItem> moreMenuItems(bool offersUpdateCheck);
