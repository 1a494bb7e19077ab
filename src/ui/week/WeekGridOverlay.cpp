/*
 * Paints the draft or, failing that, the hover preview over the grid's columns, reading both from
 * the model at each paint. It keeps no copy of that state, so a change shows only once the widget
 * is repainted. The columnX callback turns a day into a horizontal position; a day without one
 * gets nothing painted.
 */
#include "WeekGridOverlay.h"

#include "WeekGridContext.h"
#include "WeekTimelinePainter.h"
#include "model/StoredEntry.h"
#include "platform/LocalizedText.h"
#include "time/DateFormatter.h"
#include "time/TimeTexts.h"
#include "ui/theme/ThemeRoot.h"
#include "week/TimelineMinuteDate.h"
#include "week/WeekContentModel.h"

#include <QPainter>

namespace {

// The draft's second line shows from this height.
constexpr double draftTitleMinimumHeight = 40;

} // namespace

WeekGridOverlay::WeekGridOverlay(WeekGridContext &grid, std::function<std::optional<double>(const QDateTime &)> columnX,
                                 QWidget *parent)
    : QWidget(parent), m_grid(grid), m_columnX(std::move(columnX))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WeekGridOverlay::paintEvent(QPaintEvent *)
{
    const WeekContentModel &model = m_grid.model();
    const auto &state = model.state();
    const auto scale = m_grid.scale();
    // Leaves 5 free on each side, and at least 1 of width in a very narrow column.
    const double width = std::max(m_grid.columnWidth() - 10, 1.0);
    const Theme theme = themeOf(this);
    QPainter painter(this);
    // A draft excludes the hover preview, even when its day has no column here; an open popover
    // holds the preview back too.
    if (const auto &draft = state.draft()) {
        if (const auto x = m_columnX(draft->day)) {
            const auto [start, end] = draft->selection;
            const double height = WeekGridGeometry::draftHeight(scale, end - start);
            QString title;
            // Tested on the selection's length, not on the height drawn: at a ppm of 1, a length
            // of 40 stays untitled and 41 gets its title.
            if (scale.ppm() * (end - start) > draftTitleMinimumHeight) {
                // A draft with no entry, or whose entry is not found, is titled as a new one.
                const auto entry = draft->entryID ? model.entryByID(*draft->entryID) : nullptr;
                title = entry ? entry->displayTitle() : localizedText(QStringLiteral("entry.editor.new_title"));
            }
            WeekTimelinePainter::paintDraft(
                painter, QRectF(*x + 5, scale.y(start), width, height),
                timeRangeText(dateForMinute(start, draft->day), dateForMinute(end, draft->day)), title, theme);
        }
    } else if (const auto &slot = state.hoverSlot(); slot && !state.popoverID()) {
        if (const auto x = m_columnX(slot->day)) {
            const auto [start, end] = slot->selection;
            WeekTimelinePainter::paintHoverPreview(
                painter,
                QRectF(*x + 5, scale.y(start), width, WeekGridGeometry::hoverPreviewHeight(scale, end - start)),
                shortTimeFormatter().format(dateForMinute(start, slot->day)), theme);
        }
    }
}
