#pragma once

#include "TimelineDraft.h"
#include "TimelinePlaceholder.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The editing state of the week timeline: the drag's block, the hover slot, a cancelled drag, the
// placeholders, the one open editor popover, the entry awaiting delete confirmation and the column
// width being dragged. Keeps ids, never records. Plain value logic; WeekContentModel drives it.
class WeekEditState
{
public:
    const std::optional<TimelineDraft> &draft() const { return m_draft; }
    const std::optional<TimelineDraft> &hoverSlot() const { return m_hoverSlot; }
    bool cancelledDrag() const { return m_cancelledDrag; }
    const QList<TimelinePlaceholder> &placeholders() const { return m_placeholders; }
    const std::optional<QString> &popoverID() const { return m_popoverID; }
    const std::optional<QUuid> &deletingEntryID() const { return m_deletingEntryID; }
    const std::optional<double> &resizingColumnWidth() const { return m_resizingColumnWidth; }

    // A drag's latest proposal (none hides the block); ignored once the drag was cancelled.
    void proposeDraft(const std::optional<TimelineDraft> &draft);
    void setHoverSlot(const std::optional<TimelineDraft> &slot) { m_hoverSlot = slot; }
    // Escape: only while a block shows. The rest of that drag is ignored and its end writes nothing.
    bool cancelDraft();
    // Every drag's end: whether it may write, then back to idle.
    bool finishDrag();

    // The new placeholder (closing any popover and the hover slot); the caller checks the gate.
    const TimelinePlaceholder &addPlaceholder(const TimelineDraft &draft);
    // Closes any popover and removes every placeholder with the id.
    void removePlaceholder(const QUuid &id);
    void updatePlaceholder(const QUuid &id, const QDateTime &day, const WeekTimelineSelection &selection);
    const TimelinePlaceholder *placeholder(const QUuid &id) const;

    void openPopover(const QString &id) { m_popoverID = id; }
    void closePopover() { m_popoverID.reset(); }
    // A popover that closed: forgotten only while it is still the open one, so a late close
    // never takes a newer popover with it.
    bool popoverDidClose(const QString &id);

    void setDeletingEntryID(const std::optional<QUuid> &id) { m_deletingEntryID = id; }

    void setResizingColumnWidth(double width) { m_resizingColumnWidth = width; }
    // The end of a column resize: the width to remember, if one was being dragged.
    std::optional<double> takeResizingColumnWidth();

    // A change of the selected week or of the visible hours.
    void resetTransientEditing();
    // A change of the active profile: its placeholders and pending deletion go too.
    void resetForProfileChange();

private:
    std::optional<TimelineDraft> m_draft;
    std::optional<TimelineDraft> m_hoverSlot;
    bool m_cancelledDrag = false;
    QList<TimelinePlaceholder> m_placeholders;
    std::optional<QString> m_popoverID;
    std::optional<QUuid> m_deletingEntryID;
    std::optional<double> m_resizingColumnWidth;
};
