/*
 * Keeps one set of widgets per day of the model and places them by hand. The widget lists share
 * their index, so entry i of the titles, add buttons, columns, totals and time-off cards belongs
 * to day i. A change of the model leads through rebuild() to rebuildNow(), which fits the lists to
 * the days, fills them and ends in placeChildren(); a layout change only lays the blocks out
 * again, and an edit state change only repaints. While a drag runs, the first two merely set
 * m_rebuildPending, which setDragging() turns into one rebuild.
 */
#include "WeekGridView.h"

#include "WeekColumnResizeHandle.h"
#include "WeekDayAddButton.h"
#include "WeekDayColumn.h"
#include "WeekDayHeaderButton.h"
#include "WeekDayTotalCell.h"
#include "WeekGridOverlay.h"
#include "theme/SemanticColors.h"
#include "time/LocalCalendar.h"
#include "ui/day/TimeOffSummaryRow.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedContextMenu.h"
#include "week/CalendarHeaderColors.h"
#include "week/WeekContentModel.h"

#include <QPainter>
#include <QTimer>

namespace {

using namespace WeekGridGeometry;

constexpr double headerLeading = 28;
constexpr double headerTrailing = 6;

// Shrinks and grows at the end, so the widgets that stay keep their index; the caller fills them
// with their new day afterwards. A removed one is deleted later, as its own signal may still be on
// the call stack.
template <typename T>
void resizeList(QList<T *> &list, qsizetype count, const std::function<T *()> &make)
{
    while (list.size() > count)
        list.takeLast()->deleteLater();
    while (list.size() < count) {
        T *widget = make();
        // A child made after its parent became visible stays hidden until it is shown.
        widget->show();
        list.append(widget);
    }
}

} // namespace

WeekGridView::WeekGridView(WeekContentModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_overlay(new WeekGridOverlay(
          *this, [this](const QDateTime &day) { return columnX(day); }, this))
{
    setObjectName(QStringLiteral("week.timeline.leading"));
    connect(&m_model, &WeekContentModel::changed, this, &WeekGridView::rebuild);
    connect(&m_model, &WeekContentModel::layoutChanged, this, [this] {
        // Placeholders are the view's own state: they follow at once, unless a drag runs.
        if (m_dragging) {
            m_rebuildPending = true;
            return;
        }
        for (WeekDayColumn *column : std::as_const(m_columns))
            column->layoutBlocks();
    });
    connect(&m_model, &WeekContentModel::editStateChanged, this, [this] {
        for (WeekDayColumn *column : std::as_const(m_columns)) {
            for (QWidget *child : column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                child->update();
        }
        m_overlay->update();
    });
    rebuildNow();
}

void WeekGridView::rebuild()
{
    // However many changes arrive during a drag, they end in a single rebuild.
    if (m_dragging) {
        m_rebuildPending = true;
        return;
    }
    rebuildNow();
}

// The flag is cleared before the timer is set, and the timer calls rebuild() rather than
// rebuildNow(): if another drag has begun by then, the rebuild is marked pending once more.
void WeekGridView::setDragging(bool dragging)
{
    m_dragging = dragging;
    if (!dragging && m_rebuildPending) {
        m_rebuildPending = false;
        // After the event that ended the drag, which may still run inside a block.
        QTimer::singleShot(0, this, &WeekGridView::rebuild);
    }
}

// The order matters: the lists get their new lengths first, then the tab order and contents, and
// the geometry comes last because the cards' heights decide how much is left for the hours.
void WeekGridView::rebuildNow()
{
    const QList<WeekDay> &days = m_model.days();
    resizeList<WeekDayHeaderButton>(m_titles, days.size(), [this] {
        auto *title = new WeekDayHeaderButton(this);
        // The day is looked up at the click, not captured, as a rebuild may reuse the title for
        // another date. The index is -1 once the title has left the list, and the upper check
        // covers a model that already has fewer days while a rebuild waits.
        connect(title, &QAbstractButton::clicked, this, [this, title] {
            const qsizetype index = m_titles.indexOf(title);
            if (index >= 0 && index < m_model.days().size())
                m_model.selectDay(m_model.days()[index].date);
        });
        attachThemedContextMenu(title, [this, title] {
            const qsizetype index = m_titles.indexOf(title);
            return index >= 0 && index < m_model.days().size() ? m_model.dayMenuItems(m_model.days()[index].date)
                                                               : QList<ThemedMenuItem>();
        });
        return title;
    });
    resizeList<WeekDayAddButton>(m_addButtons, days.size(), [this] {
        auto *add = new WeekDayAddButton(this);
        connect(add, &QAbstractButton::clicked, this, [this, add] {
            const qsizetype index = m_addButtons.indexOf(add);
            if (index >= 0 && index < m_model.days().size())
                m_model.addEntry(m_model.days()[index].date);
        });
        return add;
    });
    resizeList<WeekDayColumn>(m_columns, days.size(), [this] { return new WeekDayColumn(*this, this); });
    resizeList<WeekDayTotalCell>(m_totals, days.size(), [this] { return new WeekDayTotalCell(this); });
    // Seven days have six dividers. For no days the maximum turns -1 into 0; with -1 the loop
    // below would take from an empty list.
    const qsizetype dividers = std::max<qsizetype>(days.size() - 1, 0);
    while (m_handles.size() > dividers)
        m_handles.takeLast()->deleteLater();
    while (m_handles.size() < dividers) {
        // Dividers are numbered from 1, so handle i in the list stands after day i. Adding and
        // removing at the end keeps these numbers right.
        auto *handle =
            new WeekColumnResizeHandle(int(m_handles.size() + 1),
                                       {[this](double width) { m_model.resizeColumns(width); },
                                        [this] { m_model.endColumnResize(); }, [this] { m_model.resetColumnWidth(); }},
                                       this);
        handle->show();
        m_handles.append(handle);
    }
    // Tab crosses the header by place: a day's title, its +, the divider after it, the next day.
    QWidget *previous = nullptr;
    for (qsizetype i = 0; i < days.size(); ++i) {
        for (QWidget *stop : {static_cast<QWidget *>(m_titles[i]), static_cast<QWidget *>(m_addButtons[i]),
                              i < m_handles.size() ? static_cast<QWidget *>(m_handles[i]) : nullptr}) {
            // The last day has no handle, so its null stop is skipped and the chain goes on from
            // the last real widget.
            if (previous && stop)
                setTabOrder(previous, stop);
            previous = stop ? stop : previous;
        }
    }
    // A card stays while its day and texts do (the days are rebuilt every minute, maybe under its
    // open menu); a changed one goes later, as the menu that changed the day off may still run in it.
    QList<TimeOffSummaryRow *> cards;
    QStringList cardKeys;
    const bool writable = m_model.entriesWritable();
    for (qsizetype i = 0; i < days.size(); ++i) {
        m_titles[i]->setDay(days[i]);
        m_addButtons[i]->setObjectName(QStringLiteral("week.add.") + days[i].dayKey);
        m_addButtons[i]->setEnabled(writable);
        m_columns[i]->setDay(days[i]);
        m_totals[i]->setDay(days[i]);
        const auto &timeOff = days[i].timeOff;
        // Days without time off get an empty key, which keeps the keys in step with the null
        // cards.
        const QString key =
            timeOff ? QStringList{days[i].dayKey, timeOff->amount, timeOff->remainingGoal}.join(u'\n') : QString();
        TimeOffSummaryRow *card = nullptr;
        // The index points into the old lists, so a card is found even if its day moved to another
        // place. Checking timeOff as well keeps an empty key from matching the empty key of an old
        // day without a card.
        if (const qsizetype kept = m_timeOffKeys.indexOf(key); timeOff && kept >= 0) {
            card = m_timeOff[kept];
            // Marks the card as taken over; whatever is still set after this loop is what the next
            // one removes.
            m_timeOff[kept] = nullptr;
        } else if (timeOff) {
            // The date may be captured here, unlike in the titles, because a card is kept only
            // under the day key it was made with.
            card = new TimeOffSummaryRow(
                timeOff->amount, timeOff->remainingGoal,
                [this, date = days[i].date] { return m_model.dayMenuItems(date); }, this);
            card->show();
        }
        cards.append(card);
        cardKeys.append(key);
    }
    for (TimeOffSummaryRow *gone : std::as_const(m_timeOff)) {
        if (gone) {
            // Deletion waits for the event loop, so without hiding it the old card would still
            // show beside its replacement.
            gone->hide();
            gone->deleteLater();
        }
    }
    // Must come before placeChildren(), which reads m_timeOff for the row height and the card
    // positions.
    m_timeOff = cards;
    m_timeOffKeys = cardKeys;
    placeChildren();
    update();
}

// The widths are stored before anything is placed, since all positions derive from them. The
// placing is called directly, so a new column width takes effect even if the size stays the same.
void WeekGridView::setLayout(const QSize &size, double columnWidth, double minimumWidth)
{
    m_columnWidth = columnWidth;
    m_minimumWidth = minimumWidth;
    resize(size);
    placeChildren();
}

double WeekGridView::timelineTop() const
{
    return headerHeight + timelinePadding;
}

double WeekGridView::dayOffRowHeight() const
{
    int tallest = 0;
    for (const TimeOffSummaryRow *card : m_timeOff) {
        if (card)
            tallest = std::max(tallest, card->heightForWidth(int(m_columnWidth)));
    }
    return tallest;
}

// The hours get what the header, footer and day-off row leave, so one taller card changes the
// height offered to the hours of all the days.
WeekGridGeometry::TimelineScale WeekGridView::scale() const
{
    return m_model.scale(height() - headerHeight - footerHeight - dayOffRowHeight());
}

// Only y is shifted, so 0 is the top of the hours; x still counts from the view's left edge and
// includes the axis gutter.
QPointF WeekGridView::gridPosition(const QPointF &globalPosition) const
{
    return mapFromGlobal(globalPosition) - QPointF(0, timelineTop());
}

// Compares local dates, so any time of a day finds its column. The third visible day has index 2
// and starts two column widths after the gutter.
std::optional<double> WeekGridView::columnX(const QDateTime &day) const
{
    for (qsizetype i = 0; i < m_model.days().size(); ++i) {
        if (LocalCalendar::localDate(m_model.days()[i].date) == LocalCalendar::localDate(day))
            return axisGutter + m_columnWidth * double(i);
    }
    return std::nullopt;
}

// Indexes the titles, add buttons and totals by the columns' count, so those lists must have equal
// length. Aligned rectangles round outwards: with columns 100.5 wide from a whole pixel, the first
// covers 0 to 101 and the second 100 to 201, which leaves no gap.
void WeekGridView::placeChildren()
{
    const double gridHeight = scale().gridHeight;
    const double w = m_columnWidth;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const double x = axisGutter + w * double(i);
        const double addWidth = m_addButtons[i]->width();
        // A column 120 wide with an add button of 20 leaves 120 - 28 - 6 - 4 - 20 = 62 for the
        // title. In a narrow column the difference could be negative, hence the floor of 0.
        const double titleWidth = std::max(w - headerLeading - headerTrailing - 4 - addWidth, 0.0);
        m_titles[i]->setGeometry(QRectF(x + headerLeading, 0, titleWidth, headerHeight).toAlignedRect());
        m_addButtons[i]->move(int(x + w - headerTrailing - addWidth),
                              int((headerHeight - m_addButtons[i]->height()) / 2));
        m_columns[i]->setGeometry(QRectF(x, timelineTop(), w, gridHeight).toAlignedRect());
        m_columns[i]->layoutBlocks();
        m_totals[i]->setGeometry(QRectF(x, height() - footerHeight, w, footerHeight).toAlignedRect());
        if (TimeOffSummaryRow *card = m_timeOff.value(i)) {
            // Cards start at the top of the shared row; one shorter than the tallest leaves its
            // spare room below.
            const double top = height() - footerHeight - dayOffRowHeight();
            card->setGeometry(QRectF(x, top, w, card->heightForWidth(int(w))).toAlignedRect());
        }
    }
    m_overlay->setGeometry(QRectF(0, timelineTop(), width(), gridHeight).toAlignedRect());
    // Columns and cards made later lie above the older overlay, so it is raised on each placing.
    // The handles are raised after it and end up on top.
    m_overlay->raise();
    for (WeekColumnResizeHandle *handle : std::as_const(m_handles)) {
        handle->setWidths(w, m_minimumWidth);
        handle->setGeometry(QRectF(handleOffset(w, handle->divider()), 0, handleWidth, height()).toAlignedRect());
        handle->raise();
    }
}

QColor WeekGridView::focusRingBackdrop() const
{
    return themeOf(this).windowBackground();
}

QColor WeekGridView::focusRingBackdropUnder(const QWidget &child) const
{
    // bottom() is the last row inside the child: in a band 40 high, a child filling it has bottom
    // 39 and still counts as header.
    if (child.geometry().bottom() >= headerHeight)
        return focusRingBackdrop();
    const Theme theme = themeOf(this);
    return theme.headerBackground(theme.scheme());
}

void WeekGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    painter.fillRect(rect(), theme.windowBackground());
    painter.fillRect(QRectF(0, 0, width(), headerHeight), theme.headerBackground(theme.scheme()));
    painter.setPen(colors.separator);
    // The half pixel centres the line on the footer's first pixel row.
    painter.drawLine(QPointF(0, height() - footerHeight + 0.5), QPointF(width(), height() - footerHeight + 0.5));
}
