#pragma once

#include "EntriesOnDays.h"
#include "model/BreakKind.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class StoredBreak;
class StoredEntry;

// One span of the day timeline: an entry (work) or a break (rest) from its start to its end,
// which may lie on a later day.
struct CalendarSpan {
    enum class Kind { work, rest };

    QDateTime start;
    QDateTime end;
    Kind kind = Kind::work;
    std::shared_ptr<StoredEntry> entry;
    std::shared_ptr<StoredBreak> rest;

    // The record the span was made from.
    const void *id() const;
};

// The fonts the block labels are drawn in, measured to pick the label that fits a block.
struct CalendarDayFonts {
    QFont title;
    QFont detail;
    QFont oneLine;
};

// One block as drawn, in the timeline area's coordinates.
struct CalendarBlock {
    enum class Label { twoLines, oneLine, none };

    CalendarSpan span;
    QRectF rect;
    // The span runs past the next midnight and is cut there.
    bool continues = false;
    bool running = false;
    // Top-leading when there is room, else vertically centred.
    bool labelAtTop = false;
    QColor fill;
    // Of the label; rest blocks draw theirs in the secondary colour.
    QColor textColor;
    Label label = Label::none;
    QString title;
    QString detail;
    QString oneLineText;
    // Before a break's title; empty for entries.
    QString symbol;
};

// The statistics window's day timeline without its widget: spans from the day's entries and
// breaks, ordered by start (entries before breaks at equal starts), the hour grid they need and
// each block's place, colours and label. Nothing is filtered by day; a span past midnight is
// cut at the calendar day's end (never a fixed 24 hours) and marked.
class CalendarDay
{
public:
    static constexpr double minimumBlockHeight = 16;
    static constexpr double minimumBlockWidth = 120;
    static constexpr double labelMargin = 5;
    static constexpr double labelLineSpacing = 1;
    // Blocks at least this high put their label at the top.
    static constexpr double topLabelHeight = 46;
    static constexpr double hourLabelWidth = 44;
    static constexpr double blockCornerRadius = 6;
    static constexpr double hatchSpacing = 7;

    // A timer running since before the first listed day starts there: the day shows only its part.
    CalendarDay(EntriesOnDays entries, std::vector<std::shared_ptr<StoredBreak>> breaks,
                QDateTime now, double hourHeight, double gutter);

    // In the callers' order: entries with a start, then breaks.
    QList<CalendarSpan> makeSpans() const;
    // Sorted by start, stable.
    const QList<CalendarSpan> &spans() const { return m_spans; }
    // First and last hour of the grid: at least 8 to 18, 8 to 19 without spans, 24 at most.
    static std::pair<int, int> hourRange(const QList<CalendarSpan> &sorted);
    int firstHour() const { return m_firstHour; }
    int lastHour() const { return m_lastHour; }
    double hourHeight() const { return m_hourHeight; }
    double gutter() const { return m_gutter; }
    // Of the timeline area: one hour row per hour from first to last.
    double areaHeight() const;
    QString hourText(int hour) const;

    // The start of the day after the span's start day.
    static QDateTime nextMidnight(const QDateTime &start);
    static bool continues(const CalendarSpan &span);
    // The block's rectangle in an area `width` wide.
    QRectF blockRect(const CalendarSpan &span, double width) const;
    // Project colour (or `secondary`) at 0.85 for work, `secondary` at 0.14 for rest.
    static QColor fill(const CalendarSpan &span, const QColor &secondary);
    // Black on colours of luminance above 0.5, else (and for unconvertible colours) white.
    static QColor workTextColor(const CalendarSpan &span, const QColor &secondary);
    // Black above 0.5, white at 0.5 and below.
    static QColor textColorForLuminance(double luminance);
    static QString breakSymbol(BreakKind kind);
    static CalendarBlock::Label labelChoice(double blockHeight, double twoLinesHeight, double oneLineHeight);
    QString entryDetailText(const StoredEntry &entry) const;

    // Every block in drawing order.
    QList<CalendarBlock> blocks(double width, const QColor &secondary, const CalendarDayFonts &fonts) const;
    bool hasRunningEntry() const;
    // Each block's title and detail, for the timeline's accessible description.
    QString accessibleDescription() const;

private:
    EntriesOnDays m_entries;
    std::vector<std::shared_ptr<StoredBreak>> m_breaks;
    QDateTime m_now;
    double m_hourHeight;
    double m_gutter;
    QList<CalendarSpan> m_spans;
    int m_firstHour = 8;
    int m_lastHour = 19;
};
