/*
 * Shows a column of selectable rows and turns clicks and keys into selection requests. Input does
 * not move the highlight: request emits selectionRequested, and the highlight changes when the
 * owner calls setRows with rows marked anew. m_rows and m_rowWidgets run in parallel, so one index
 * serves for data, widget and click handler; index 0 is the overview row, which sits above the
 * divider outside m_days. Focus stays on the list, which draws the ring and tells screen readers
 * about the current row.
 */
#include "StatsSidebarList.h"

#include "StatsSidebarAccessibility.h"
#include "StatsSidebarRow.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int padding = 8;
constexpr int rowSpacing = 3;
constexpr int dividerPadding = 4;
constexpr double rowCornerRadius = 7;

// A one-pixel rule in the separator colour.
class SidebarDivider : public QWidget
{
public:
    // The height is 1 + 2 * 4 = 9 px, with the rule itself at y = 4.
    explicit SidebarDivider(QWidget *parent) : QWidget(parent) { setFixedHeight(1 + 2 * dividerPadding); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, dividerPadding, width(), 1), SemanticColors::of(themeOf(this).scheme()).separator);
    }
};

} // namespace

StatsSidebarList::StatsSidebarList(QWidget *parent)
    : QWidget(parent), m_days(new QVBoxLayout), m_overview(new StatsSidebarRow(this))
{
    StatsSidebarAccessibility::install();
    setObjectName(QStringLiteral("stats.sidebar"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(localizedText(QStringLiteral("window.stats.title")));
    m_overview->setObjectName(QStringLiteral("stats.weekOverview"));
    connect(m_overview, &StatsSidebarRow::clicked, this, [this] { request(0); });
    // Must be the first entry: its click handler asks for index 0, and setRows gives it the first
    // row's data.
    m_rowWidgets.append(m_overview);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(rowSpacing);
    layout->addWidget(m_overview);
    layout->addWidget(new SidebarDivider(this));
    m_days->setContentsMargins(0, 0, 0, 0);
    m_days->setSpacing(rowSpacing);
    layout->addLayout(m_days);
    layout->addStretch(1);
}

void StatsSidebarList::setRows(const QList<StatsView::SidebarRow> &rows)
{
    // Taken before m_rows is replaced, since afterwards the old selection can no longer be found.
    const qsizetype previous = selectedIndex();
    m_rows = rows;
    // Widgets are reused and only the surplus is removed, from the end. Each click handler has
    // captured its index, so removing one from the middle would leave the later handlers pointing
    // at the wrong row.
    while (m_rowWidgets.size() > rows.size()) {
        StatsSidebarRow *last = m_rowWidgets.takeLast();
        delete last;
    }
    while (m_rowWidgets.size() < rows.size()) {
        auto *row = new StatsSidebarRow(this);
        const qsizetype index = m_rowWidgets.size();
        connect(row, &StatsSidebarRow::clicked, this, [this, index] { request(index); });
        m_days->addWidget(row);
        m_rowWidgets.append(row);
    }
    for (qsizetype index = 0; index < rows.size(); ++index)
        m_rowWidgets[index]->setRow(rows[index]);
    // The focus ring is painted by the list, not by the row, so it has to be redrawn when the
    // selection moves.
    update();
    // Announced only when the index changes, so a refresh that merely updates the figures stays
    // silent. By now the widgets hold their new state, which screen readers query in response.
    if (selectedIndex() != previous)
        announceSelection(previous);
}

qsizetype StatsSidebarList::selectedIndex() const
{
    const auto selected = std::find_if(m_rows.cbegin(), m_rows.cend(), [](const auto &row) { return row.selected; });
    // The first marked row counts; -1 means none is highlighted.
    return selected == m_rows.cend() ? -1 : selected - m_rows.cbegin();
}

void StatsSidebarList::announceSelection(qsizetype previous)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    // Names the bit that changed, not its new value, so the same state serves for the row that
    // lost the selection and the one that gained it.
    changed.selected = true;
    // The old row may be gone: if index 6 was selected and only 5 widgets remain, there is nothing
    // left to report on.
    if (previous >= 0 && previous < m_rowWidgets.size()) {
        QAccessibleStateChangeEvent unselected(m_rowWidgets[previous], changed);
        QAccessible::updateAccessibility(&unselected);
    }
    const qsizetype current = selectedIndex();
    if (current < 0)
        return;
    QAccessibleStateChangeEvent selected(m_rowWidgets[current], changed);
    QAccessible::updateAccessibility(&selected);
    // Passed on by bridges other than Qt's on Linux; there the focus event names the row.
    QAccessibleEvent selection(m_rowWidgets[current], QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    announceFocusedRow();
}

void StatsSidebarList::announceFocusedRow()
{
    const qsizetype current = selectedIndex();
    // Focus is checked here because the call queued by focusInEvent may run after the focus has
    // moved on.
    if (!hasFocus() || current < 0 || !QAccessible::isActive())
        return;
    // Qt's bridge on Linux passes no active-descendant or selection event on; screen readers follow
    // the focus event, which names the row. The others stay for bridges that pass them on.
    QAccessibleEvent descendant(this, QAccessible::ActiveDescendantChanged);
    descendant.setChild(int(current));
    QAccessible::updateAccessibility(&descendant);
    QAccessibleEvent focus(m_rowWidgets[current], QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

StatsView::Selection StatsSidebarList::selectionOf(const StatsView::SidebarRow &row)
{
    return row.day ? StatsView::Selection::ofDay(*row.day) : StatsView::Selection::week();
}

void StatsSidebarList::request(qsizetype index)
{
    // Stray indexes stop here, so the key handler can pass -1 for an empty list without a check of
    // its own.
    if (index >= 0 && index < m_rows.size())
        emit selectionRequested(selectionOf(m_rows[index]));
}

void StatsSidebarList::keyPressEvent(QKeyEvent *event)
{
    // Without a highlighted row (a hidden weekday's day), Down starts at the top.
    const qsizetype current = selectedIndex();
    const qsizetype last = m_rows.size() - 1;
    // Arrow keys from the number pad, and on macOS the ordinary ones, carry KeypadModifier, so it
    // must be let through. Other combinations go to the base class and may serve as shortcuts
    // elsewhere.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
        // Both ends are clamped, not wrapped. With no highlight, current is -1: Up gives max(-2,
        // 0) = 0 and Down min(0, last) = 0. On the last of eight rows, Down gives min(8, 7) = 7.
        return request(std::max<qsizetype>(current - 1, 0));
    case Qt::Key_Down:
        return request(std::min(current + 1, last));
    case Qt::Key_Home:
        return request(0);
    case Qt::Key_End:
        return request(last);
    default:
        QWidget::keyPressEvent(event);
    }
}

void StatsSidebarList::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    // The toolkit says the list itself once this returns; its current row follows, as in any list.
    QMetaObject::invokeMethod(this, &StatsSidebarList::announceFocusedRow, Qt::QueuedConnection);
}

void StatsSidebarList::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Repaints so the ring goes away with the focus.
    update();
}

void StatsSidebarList::paintEvent(QPaintEvent *)
{
    if (!FocusRing::isShown(*this))
        return;
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        if (!m_rows[index].selected)
            continue;
        const Theme theme = themeOf(this);
        // The rows paint over this widget; the ring goes just outside the selected one.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A row at (8, 8) of 200 × 28 gets a ring rectangle at (6, 6) of 204 × 32. Those 2 px lie
        // within the 3 px between rows, and the corner radius grows by the same 2 to stay
        // concentric.
        const QRectF ring = QRectF(m_rowWidgets[index]->geometry()).adjusted(-2, -2, 2, 2);
        FocusRing::paint(painter, ring, rowCornerRadius + 2, theme.readableAccent(theme.scheme()),
                         FocusRing::surfaceOf(*this));
    }
}
