#pragma once

#include "day/HeaderValues.h"
#include "day/SummaryCard.h"
#include "day/SyncIndicator.h"

#include <QColor>

class QWidget;

// The day content's colour roles resolved under the widget's theme.
namespace ContentColors {
QColor header(const QWidget *widget);
QColor summaryIcon(const QWidget *widget, SummaryIconColor role, const QColor &goalStatus);
QColor syncSymbol(const QWidget *widget, SyncSymbolStyle style);
} // namespace ContentColors
