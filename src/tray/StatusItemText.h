#pragma once

#include "prefs/MenuBarTimeDisplay.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class StoredEntry;

// The H:MM the tray item stands for: today's tracked time (total), the running entry's (current
// activity, empty without one) or nothing. Time never counts below zero.
QString statusItemText(MenuBarTimeDisplay display, const std::vector<std::shared_ptr<StoredEntry>> &todayEntries,
                       const std::shared_ptr<StoredEntry> &running, const QDateTime &now);

// The tray item's tooltip and accessible name: the display name alone for an empty text, else
// "menu_bar.accessibility.clock" with the display name and the text. While the open profile runs on
// its stand-in store (`standInProfile`, its name), a second line says that nothing added is kept.
QString statusItemAccessibilityText(const QString &text, const std::optional<QString> &standInProfile = std::nullopt);
