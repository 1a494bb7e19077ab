/*
 * Maps each action of the day content to a route value, without opening anything itself. The
 * user's preference decides between editor and quick entry, and the attachment flag then decides
 * where quick entry appears. Restarts are the exception: the model's result has already made that
 * choice.
 */
#include "ContentActions.h"

#include "time/DateFormatter.h"

ContentRoute ContentActions::quickEntry(const std::optional<TaskRestartDraft> &draft) const
{
    return m_attached ? ContentRoute::attached(draft) : ContentRoute::panel({}, draft);
}

ContentRoute ContentActions::startNewEntry(bool prefersQuickEntry) const
{
    return prefersQuickEntry ? quickEntry(std::nullopt) : ContentRoute::editor(EditTarget::newEntry());
}

ContentRoute ContentActions::toggleNewEntry(bool prefersQuickEntry) const
{
    if (!prefersQuickEntry)
        return ContentRoute::editor(EditTarget::newEntry());
    if (m_attached)
        return ContentRoute::attached(std::nullopt);
    return {ContentRoute::Kind::toggleQuickEntry, std::nullopt, {}, {}, {}};
}

ContentRoute ContentActions::restartEntry(const std::optional<TaskRestartResult> &result) const
{
    // A default-made route stands for doing nothing.
    if (!result)
        return {};
    switch (result->kind) {
    case TaskRestartResult::Kind::started:
        return {ContentRoute::Kind::restarted, std::nullopt, {}, {}, result->entryID};
    case TaskRestartResult::Kind::timerPanel:
        // Relies on the result carrying a draft, as its `timerPanel` factory ensures; a hand-built
        // result without one must not get here.
        return ContentRoute::editor(EditTarget::restarting(*result->draft));
    case TaskRestartResult::Kind::quickEntry:
        break;
    }
    return quickEntry(result->draft);
}

ContentRoute ContentActions::logGap(bool prefersQuickEntry, const QDateTime &start, const QDateTime &end) const
{
    if (!prefersQuickEntry)
        return ContentRoute::editor(EditTarget::prefilled(start, end));
    const DateFormatter &time = shortTimeFormatter();
    // A gap from 09:00 to 10:30 gives "09:00-10:30 "; the closing space separates the range from
    // what is typed after it.
    return ContentRoute::panel(time.format(start) + QLatin1Char('-') + time.format(end) + QLatin1Char(' '),
                               std::nullopt);
}
