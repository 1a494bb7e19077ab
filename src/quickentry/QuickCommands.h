#pragma once

#include "QuickCommandContext.h"
#include "QuickCommandInput.h"
#include "QuickCommandKind.h"
#include "QuickCommandResult.h"

#include <QList>
#include <QString>

// The slash palette: which commands a partly typed keyword suggests and which rows an input
// gives. Pure functions of their arguments and the string table.

// The commands whose keyword fits the query, best first (equal scores in listing order), then those
// whose row title (as `context` shows it) has a word the query starts; every command for a query of
// spaces.
QList<QuickCommandKind> quickCommandSuggestions(const QString &query, const QuickCommandContext &context);

// The rows of the palette, in display order. "stop" shows only while a timer runs; "switch" with
// an argument lists the matching profiles, the active one last and disabled.
QList<QuickCommandResult> quickCommandResults(const QuickCommandInput &input, const QuickCommandContext &context);

// The row of one command.
QuickCommandResult quickCommandResult(QuickCommandKind kind, const QuickCommandContext &context);

// "Open …" or "Close …" with the command's title.
QString quickCommandWindowTitle(bool isOpen, QuickCommandKind kind);

// The positions of the enabled rows, ascending. Keyboard moves and Ctrl+digit count these only.
QList<int> selectableCommandIndices(const QList<QuickCommandResult> &rows);
