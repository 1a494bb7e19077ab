#pragma once

#include "ContentPresentation.h"
#include "ContentRoute.h"
#include "core/TaskRestartResult.h"

#include <QDateTime>

// The one place that chooses between the entry editor and quick entry for the day content's
// actions, following "alwaysPreferQuickEntry". The day panel opens quick entry attached to itself
// (`hasAttachedQuickEntry`); the main window uses the quick-entry panel. Pure: the caller runs
// the route.
class ContentActions
{
public:
    ContentActions(ContentPresentation presentation, bool hasAttachedQuickEntry)
        : m_presentation(presentation), m_attached(hasAttachedQuickEntry)
    {
    }

    // The tracking menu's add item and the week view's new entry.
    ContentRoute startNewEntry(bool prefersQuickEntry) const;
    // The toolbar's add button: toggles the quick-entry panel in the main window.
    ContentRoute toggleNewEntry(bool prefersQuickEntry) const;
    // After the model's restart: scroll to a started timer, or open the editor or quick entry on
    // the draft. A refused restart leads nowhere.
    ContentRoute restartEntry(const std::optional<TaskRestartResult> &result) const;
    // A gap is logged in the quick-entry panel prefilled with "HH:mm-HH:mm ", even in the day panel.
    ContentRoute logGap(bool prefersQuickEntry, const QDateTime &start, const QDateTime &end) const;
    // Only the main window takes a pending new-entry request.
    bool takesPendingNewEntry() const { return m_presentation == ContentPresentation::mainWindow; }

private:
    ContentRoute quickEntry(const std::optional<TaskRestartDraft> &draft) const;

    ContentPresentation m_presentation;
    bool m_attached;
};
