/*
 * Lays out a day's entries and breaks as blocks on an hour grid. The constructor turns the records
 * into spans, sorts them and derives the first and last hour; blocks then computes geometry,
 * colours and label of each span from that stored state. The current time is fixed at
 * construction, so a running timer grows only in a newly built object. The widget's width, colour
 * and fonts come in with each call and are not kept.
 */
#include "CalendarDay.h"

#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "time/LocalCalendar.h"
#include "time/MinutesOfDay.h"
#include "time/TimeTexts.h"

#include <QFontMetricsF>
#include <algorithm>
#include <tuple>

namespace {

constexpr int defaultFirstHour = 8;
constexpr int defaultLastEndHour = 18;
constexpr double workOpacity = 0.85;
constexpr double restOpacity = 0.14;

// A negative duration reads as zero hours.
double nonNegativeHours(double seconds)
{
    return std::max(seconds, 0.0) / 3600;
}

} // namespace

const void *CalendarSpan::id() const
{
    // The address of the shared record, so spans made anew from the same record keep the same id.
    return entry ? static_cast<const void *>(entry.get()) : static_cast<const void *>(rest.get());
}

CalendarDay::CalendarDay(EntriesOnDays entries,
                         std::vector<std::shared_ptr<StoredBreak>> breaks, QDateTime now, double hourHeight,
                         double gutter)
    : m_entries(std::move(entries)),
      m_breaks(std::move(breaks)),
      m_now(std::move(now)),
      m_hourHeight(hourHeight),
      m_gutter(gutter)
{
    // makeSpans reads the entries, the breaks and the current time, so it runs once the
    // initialiser list has set them.
    m_spans = makeSpans();
    std::stable_sort(m_spans.begin(), m_spans.end(),
                     [](const CalendarSpan &a, const CalendarSpan &b) { return a.start < b.start; });
    std::tie(m_firstHour, m_lastHour) = hourRange(m_spans);
}

QList<CalendarSpan> CalendarDay::makeSpans() const
{
    QList<CalendarSpan> spans;
    for (const auto &entry : m_entries) {
        const auto start = entry->startedAt();
        if (!start)
            continue;
        const auto duration = entry->durationSeconds();
        // A known duration fixes the end. An entry without one is drawn up to the current time
        // below.
        if (duration) {
            spans.append(CalendarSpan{*start, start->addSecs(*duration), CalendarSpan::Kind::work, entry, nullptr});
            continue;
        }
        QDateTime shownFrom = *start;
        // Only entries without a duration are moved to the first listed day. A timer started at
        // 22:00 the evening before begins at 0:00 here, which also pulls the grid's first hour to
        // 0.
        if (!m_entries.days().isEmpty())
            shownFrom = std::max(shownFrom, LocalCalendar::startOfDay(m_entries.days().front()));
        spans.append(CalendarSpan{shownFrom, m_now, CalendarSpan::Kind::work, entry, nullptr});
    }
    for (const auto &rest : m_breaks)
        spans.append(CalendarSpan{rest->startedAt(), rest->endedAt(), CalendarSpan::Kind::rest, nullptr, rest});
    return spans;
}

// The last hour is one past the latest hour in which a span ends. A span from 9:00 to 19:30 gives
// 8 to 20, and one from 7:00 to 12:00 gives 7 to 18.
std::pair<int, int> CalendarDay::hourRange(const QList<CalendarSpan> &sorted)
{
    int first = defaultFirstHour;
    int lastEnd = defaultLastEndHour;
    bool any = false;
    for (const CalendarSpan &span : sorted) {
        const QDateTime start = span.start.toLocalTime();
        const QDateTime end = span.end.toLocalTime();
        const int startHour = start.time().hour();
        // A span ending on another day fills its start day, so it counts as ending in hour 23 and
        // the grid reaches 24.
        const int endHour = end.date() == start.date() ? end.time().hour() : 23;
        first = std::min(first, startHour);
        // The first span replaces the default end instead of being compared with it. Otherwise a
        // day ending at noon would reach 19 rather than 18.
        lastEnd = any ? std::max(lastEnd, endHour) : endHour;
        any = true;
    }
    return {first, std::max(lastEnd + 1, defaultLastEndHour)};
}

double CalendarDay::areaHeight() const
{
    // The last hour gets a row of its own: 8 to 18 makes 11 rows.
    return m_hourHeight * (m_lastHour - m_firstHour + 1);
}

QString CalendarDay::hourText(int hour) const
{
    return localizedText(QStringLiteral("stats.hour"), {QString::number(hour)});
}

QDateTime CalendarDay::nextMidnight(const QDateTime &start)
{
    const QDateTime dayStart = LocalCalendar::startOfDay(start);
    const auto next = LocalCalendar::adding(dayStart, 0, 0, 1);
    // If no next day can be computed, the start itself is returned, and blockRect then gives the
    // block its minimum height.
    return next ? LocalCalendar::startOfDay(*next) : start;
}

bool CalendarDay::continues(const CalendarSpan &span)
{
    // Strictly later, so a span ending exactly at midnight is not marked as continuing.
    return span.end > nextMidnight(span.start);
}

// The top comes from the clock time of the start, the height from the seconds elapsed. With 60 per
// hour and a first hour of 8, a span from 9:30 to 10:00 has its top at 90 and is 30 high; one of 5
// minutes is raised from 5 to 16.
QRectF CalendarDay::blockRect(const CalendarSpan &span, double width) const
{
    const QDateTime visibleEnd = continues(span) ? nextMidnight(span.start) : span.end;
    const double height =
        std::max(m_hourHeight * double(span.start.secsTo(visibleEnd)) / 3600, minimumBlockHeight);
    const double top =
        std::max((double(minutesOfDay(span.start)) - m_firstHour * 60) / 60 * m_hourHeight, 0.0);
    // In a narrow area the block keeps its minimum width and may reach past the right edge.
    return {m_gutter, top, std::max(width - m_gutter, minimumBlockWidth), height};
}

namespace {

// The secondary colour stands in when there is no entry, no project or no usable project colour.
QColor workBaseColor(const CalendarSpan &span, const QColor &secondary)
{
    const auto project = span.entry ? span.entry->project() : nullptr;
    return project ? project->displayColor().value_or(secondary) : secondary;
}

} // namespace

QColor CalendarDay::fill(const CalendarSpan &span, const QColor &secondary)
{
    if (span.kind == CalendarSpan::Kind::rest)
        return withOpacity(secondary, restOpacity);
    return withOpacity(workBaseColor(span, secondary), workOpacity);
}

QColor CalendarDay::workTextColor(const CalendarSpan &span, const QColor &secondary)
{
    // Judged on the colour before the opacity of the fill is applied.
    const auto components = colorRGBComponents(workBaseColor(span, secondary));
    return components ? textColorForLuminance(relativeLuminance(*components)) : QColor(Qt::white);
}

QColor CalendarDay::textColorForLuminance(double luminance)
{
    return luminance > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

QString CalendarDay::breakSymbol(BreakKind kind)
{
    switch (kind) {
    case BreakKind::lunch:
        return QStringLiteral("fork.knife");
    case BreakKind::travel:
        return QStringLiteral("figure.walk");
    case BreakKind::shopping:
        return QStringLiteral("cart");
    case BreakKind::medical:
        return QStringLiteral("cross.case");
    case BreakKind::regular:
        break;
    }
    return QStringLiteral("cup.and.saucer");
}

CalendarBlock::Label CalendarDay::labelChoice(double blockHeight, double twoLinesHeight, double oneLineHeight)
{
    // The margin is taken off at top and bottom. With 31 needed for two lines and 13 for one, a
    // block 41 high gets two lines, one 24 high gets one, and one 16 high gets none.
    const double room = blockHeight - 2 * labelMargin;
    if (room >= twoLinesHeight)
        return CalendarBlock::Label::twoLines;
    if (room >= oneLineHeight)
        return CalendarBlock::Label::oneLine;
    return CalendarBlock::Label::none;
}

QString CalendarDay::entryDetailText(const StoredEntry &entry) const
{
    // A timer running across midnight reads the part on the page's days, as their total does.
    const bool runsOnTheseDays = entry.isRunning() && !m_entries.days().isEmpty();
    // Without listed days there is nothing to cut the timer to, so its whole elapsed time is used.
    const double seconds = runsOnTheseDays ? m_entries.secondsOf(entry, m_now) : entry.elapsedSeconds(m_now);
    const QString hours = formatHours(nonNegativeHours(seconds));
    const auto task = entry.task();
    if (task && !task->name().isEmpty())
        return localizedText(QStringLiteral("stats.task_duration"), {task->name(), hours});
    return hours;
}

QList<CalendarBlock> CalendarDay::blocks(double width, const QColor &secondary, const CalendarDayFonts &fonts) const
{
    // The text heights depend only on the fonts, so they are measured once for all blocks.
    const double twoLines =
        QFontMetricsF(fonts.title).height() + labelLineSpacing + QFontMetricsF(fonts.detail).height();
    const double oneLine = QFontMetricsF(fonts.oneLine).height();
    QList<CalendarBlock> result;
    result.reserve(m_spans.size());
    for (const CalendarSpan &span : m_spans) {
        CalendarBlock block;
        block.span = span;
        block.rect = blockRect(span, width);
        block.continues = continues(span);
        block.labelAtTop = block.rect.height() >= topLabelHeight;
        block.fill = fill(span, secondary);
        block.label = labelChoice(block.rect.height(), twoLines, oneLine);
        // makeSpans sets the entry for work and the break for rest, so each branch uses its record
        // without a null test.
        if (span.kind == CalendarSpan::Kind::work) {
            const auto project = span.entry->project();
            block.running = span.entry->isRunning();
            block.textColor = workTextColor(span, secondary);
            block.title = project ? project->name() : QStringLiteral("\u2013");
            block.detail = entryDetailText(*span.entry);
            block.oneLineText = localizedText(QStringLiteral("stats.entry_line"), {block.title, block.detail});
        } else {
            const BreakKind kind = span.rest->kind();
            block.textColor = secondary;
            block.symbol = breakSymbol(kind);
            block.title = title(kind);
            block.detail = formatHours(nonNegativeHours(span.rest->duration()));
            // The short form of a break leaves out the duration, while that of an entry includes
            // it.
            block.oneLineText = block.title;
        }
        result.append(block);
    }
    return result;
}

bool CalendarDay::hasRunningEntry() const
{
    return std::any_of(m_spans.cbegin(), m_spans.cend(), [](const CalendarSpan &span) {
        return span.kind == CalendarSpan::Kind::work && span.entry->isRunning();
    });
}

QString CalendarDay::accessibleDescription() const
{
    // Only the texts and the span's times are read from these blocks, so a minimal width, an unset
    // colour and default fonts are enough. The time range is that of the whole span, even where
    // the block is cut at midnight.
    QStringList parts;
    for (const CalendarBlock &block : blocks(m_gutter + minimumBlockWidth, QColor(), {}))
        parts << localizedText(QStringLiteral("stats.entry_line"),
                               {block.title, timeRangeText(block.span.start, block.span.end) + QLatin1Char(' ') +
                                                 block.detail});
    return parts.join(QStringLiteral("; "));
}
