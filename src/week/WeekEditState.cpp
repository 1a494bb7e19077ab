/*
 * Holds the week timeline's editing state as plain values and reports through return values
 * whether a step took effect. Drag proposals replace the draft until a cancel sets a latch, which
 * stays set until the drag's end clears it, so each drag must end in finishDrag.
 */
#include "WeekEditState.h"

#include <utility>

void WeekEditState::proposeDraft(const std::optional<TimelineDraft> &draft)
{
    if (!m_cancelledDrag)
        m_draft = draft;
}

bool WeekEditState::cancelDraft()
{
    if (!m_draft)
        return false;
    m_draft.reset();
    // Later pointer moves of the same drag still call proposeDraft; the latch keeps them from
    // bringing the block back.
    m_cancelledDrag = true;
    return true;
}

bool WeekEditState::finishDrag()
{
    // Read before the reset below, or a cancelled drag would report that it may write.
    const bool commits = !m_cancelledDrag;
    m_draft.reset();
    m_cancelledDrag = false;
    return commits;
}

const TimelinePlaceholder &WeekEditState::addPlaceholder(const TimelineDraft &draft)
{
    m_popoverID.reset();
    m_hoverSlot.reset();
    m_placeholders.append(TimelinePlaceholder{QUuid::createUuid(), draft.day, draft.selection});
    // The reference points into the list, so use it before placeholders are added or removed.
    return m_placeholders.last();
}

void WeekEditState::removePlaceholder(const QUuid &id)
{
    m_popoverID.reset();
    m_placeholders.removeIf([&](const TimelinePlaceholder &placeholder) { return placeholder.id == id; });
}

void WeekEditState::updatePlaceholder(const QUuid &id, const QDateTime &day, const WeekTimelineSelection &selection)
{
    for (TimelinePlaceholder &placeholder : m_placeholders) {
        if (placeholder.id == id) {
            placeholder.day = day;
            placeholder.selection = selection;
            return;
        }
    }
}

const TimelinePlaceholder *WeekEditState::placeholder(const QUuid &id) const
{
    for (const TimelinePlaceholder &placeholder : m_placeholders) {
        if (placeholder.id == id)
            return &placeholder;
    }
    return nullptr;
}

bool WeekEditState::popoverDidClose(const QString &id)
{
    if (m_popoverID != id)
        return false;
    m_popoverID.reset();
    return true;
}

std::optional<double> WeekEditState::takeResizingColumnWidth()
{
    return std::exchange(m_resizingColumnWidth, std::nullopt);
}

void WeekEditState::resetTransientEditing()
{
    // Placeholders, a pending deletion and the cancel latch survive this reset.
    m_draft.reset();
    m_popoverID.reset();
    m_hoverSlot.reset();
}

void WeekEditState::resetForProfileChange()
{
    m_draft.reset();
    m_placeholders.clear();
    m_popoverID.reset();
    m_hoverSlot.reset();
    m_deletingEntryID.reset();
}
