/*
 * Turns the day's model items into a column of row widgets and keeps its scroll position and
 * keyboard focus sensible. Each `rebuilt` signal of the model throws all rows away and makes them
 * anew, with focus carried over by object name. Scrolling hangs on `m_keepsBottom`: while it is
 * set, a change of the scroll bar's range sends the list to its end. A user's scroll or a jump to
 * a restarted entry clears it. Scrolls from code settle the layout first, because row positions
 * and the bar's range are stale until then.
 */
#include "DayListView.h"

#include "BreakRowView.h"
#include "GapRowView.h"
#include "TimeOffSummaryRow.h"
#include "model/StoredEntry.h"
#include "platform/LocalizedText.h"
#include "text/UuidText.h"
#include "ui/editor/EntryRowView.h"
#include "ui/theme/NativeScrollbars.h"
#include "ui/theme/ThemedContextMenu.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

DayListView::DayListView(AppModel &app, Presentation presentation, QWidget *parent)
    : QScrollArea(parent),
      m_app(app),
      m_presentation(presentation),
      m_model(app),
      m_content(new QWidget),
      m_layout(new QVBoxLayout(m_content)),
      m_filler(new QWidget(m_content))
{
    setObjectName(QStringLiteral("day.list"));
    setAccessibleName(localizedText(QStringLiteral("day_list.accessible_name")));
    setFrameShape(QFrame::NoFrame);
    // The rows take the focus, and the list scrolls to the focused one; the list itself is no stop.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NativeScrollbars::apply(this, ScrollerStyle::overlay);
    m_content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_filler->setObjectName(QStringLiteral("day.filler"));
    m_filler->setMinimumHeight(0);
    // With stretch 1 and no minimum height the filler takes what the rows leave free and shrinks
    // to nothing once they fill the viewport.
    m_filler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    attachThemedContextMenu(m_filler, [this] { return m_model.trackingMenuItems(); });
    m_layout->addWidget(m_filler, 1);
    setWidget(m_content);

    m_keepsBottom = presentation == Presentation::mainWindow;
    QScrollBar *bar = verticalScrollBar();
    // The range changes when the content gets its real height, which is after the constructor has
    // run, so opening at the bottom has to happen here.
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_keepsBottom)
            scrollToBottom();
    });
    // `actionTriggered` comes from user actions on the bar and not from `setValue`, so
    // `scrollToBottom` does not clear the flag itself.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_keepsBottom = false; });
    connect(&m_model, &DayListModel::rebuilt, this, &DayListView::rebuildRows);
    rebuildRows();
}

EntryRowView *DayListView::entryRow(const QUuid &entryID) const
{
    const QString name = QStringLiteral("entry.row.") + uuidUpper(entryID);
    for (QWidget *row : m_rows) {
        if (row->objectName() == name)
            return qobject_cast<EntryRowView *>(row);
    }
    return nullptr;
}

QWidget *DayListView::makeRow(const DayListItem &item)
{
    const auto dayItems = [this] { return m_model.trackingMenuItems(); };
    // The kind decides which optional of the item is read: `entry` for entries, `breakValues` for
    // breaks. Both are dereferenced unchecked, so the model must have filled the matching one.
    switch (item.row.kind()) {
    case DayRow::Kind::entry: {
        const auto entry = item.row.storedEntry();
        EntryRowView::Callbacks callbacks{[this, entry] { m_model.requestEdit(entry); },
                                          [this, entry] { m_model.requestRestart(entry); }, dayItems};
        return new EntryRowView(m_app, entry, *item.entry, callbacks, m_content);
    }
    case DayRow::Kind::breakInterval:
        return new BreakRowView(m_app, item.row.storedBreak(), *item.breakValues, m_model.style(), dayItems, m_content);
    case DayRow::Kind::gap:
        return new GapRowView(m_model.gapMenu(item.row.gapStart(), item.row.gapEnd()), item.gapTimeRange,
                              item.gapDuration, m_model.style(), dayItems, m_content);
    }
    return nullptr;
}

void DayListView::rebuildRows()
{
    // Focus comes back to the row of the same name (and kind) after the rebuild, or, when that row
    // went (deleted by keyboard), to the one in its place. The window's own focus counts: the
    // question that deletes it has the keyboard meanwhile.
    QString focusedRow;
    qsizetype focusedIndex = -1;
    if (QWidget *focus = window()->focusWidget(); focus && m_content->isAncestorOf(focus)) {
        for (qsizetype index = 0; index < m_rows.size(); ++index) {
            if (m_rows[index] == focus || m_rows[index]->isAncestorOf(focus)) {
                focusedRow = m_rows[index]->objectName();
                focusedIndex = index;
            }
        }
    }
    m_content->setUpdatesEnabled(false);
    for (QWidget *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    delete m_timeOff;
    m_timeOff = nullptr;

    int index = 0;
    for (const DayListItem &item : m_model.items()) {
        QWidget *row = makeRow(item);
        // Rows go in before the filler and push it down, while the card is appended after it: with
        // three rows the filler has layout index 3 and the card 4.
        m_layout->insertWidget(index++, row);
        // Shown now, not at the layout's later turn: a scroll right after a build finds it placed.
        row->show();
        m_rows << row;
        ++m_rowsBuilt;
    }
    if (m_model.showsTimeOff()) {
        m_timeOff = new TimeOffSummaryRow(
            m_model.timeOffAmountText(), m_model.remainingGoalText(), [this] { return m_model.trackingMenuItems(); },
            m_content);
        m_layout->addWidget(m_timeOff);
        m_timeOff->show();
    }
    m_content->setUpdatesEnabled(true);
    if (focusedIndex >= 0 && !m_rows.isEmpty()) {
        const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                        [&](const QWidget *row) { return row->objectName() == focusedRow; });
        // If the focused row was the last of three (index 2) and two remain, min(2, 1) picks the
        // new last row.
        QWidget *next = found != m_rows.end() ? *found : m_rows[std::min(focusedIndex, m_rows.size() - 1)];
        next->setFocus(Qt::OtherFocusReason);
    }
}

void DayListView::settleLayout()
{
    // The scroll area sizes its content when the content's layout request arrives.
    m_layout->activate();
    // The null receiver delivers waiting layout requests to all objects, the scroll area included;
    // the second `activate` then places the rows in the resized content.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_layout->activate();
}

void DayListView::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void DayListView::mainWindowDidShow()
{
    if (m_presentation != Presentation::mainWindow)
        return;
    // Set before settling, so range changes on the way already scroll; the explicit scroll covers
    // a range that stays the same.
    m_keepsBottom = true;
    settleLayout();
    scrollToBottom();
}

void DayListView::setRestartedEntryID(const QUuid &entryID)
{
    m_restartedEntryID = entryID;
    emit restartedEntryIDChanged();
    QTimer::singleShot(0, this, &DayListView::scrollToRestartedEntry);
}

void DayListView::scrollToRestartedEntry()
{
    if (!m_restartedEntryID)
        return;
    // A rebuild still waiting would leave the new entry without a row, so it runs now.
    if (m_model.hasPendingRebuild())
        m_model.rebuild();
    settleLayout();
    if (const EntryRowView *row = entryRow(*m_restartedEntryID)) {
        m_keepsBottom = false;
        QScrollBar *bar = verticalScrollBar();
        // `QRect::bottom()` is one less than the true edge. A row at y 600, 50 high, gives 650;
        // with a viewport of 400 the bar goes to 250. Rows near the top give a negative value,
        // which the clamp lifts to the minimum.
        const int bottom = row->geometry().bottom() + 1;
        bar->setValue(std::clamp(bottom - viewport()->height(), bar->minimum(), bar->maximum()));
    }
    // Forgotten even when no row was found; a second timer still waiting then returns at once.
    m_restartedEntryID.reset();
    emit restartedEntryIDChanged();
}
