/*
 * Paints a scrolling list of rows of equal height and turns mouse and keyboard input into
 * selection requests. One row height and one step (height plus spacing) drive the scroll range,
 * hit testing and painting, so they must agree. Input runs through request, which reveals the row
 * and emits its id but leaves the selection as it is; the highlight moves when setRows is called
 * with the new index. An index of -1 stands for no selected or hovered row. Fonts are looked up
 * from the theme at each use, so a theme change alters the geometry as well as the colours.
 */
#include "RecoveryListView.h"

#include "RecoveryListAccessibility.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/EmptyListFocus.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr double hoverOpacity = 0.08;
constexpr double selectedSecondaryOpacity = 0.8;

struct RowFonts {
    QFont caption;
    QFont duration;
    QFont project;
    QFont task;
    QFont reason;
};

// Measuring in rowHeight and drawing in paintRow both take their fonts from here. A font changed
// in only one of them would make the lines overflow the row or leave a gap.
RowFonts rowFonts(const QWidget *widget)
{
    return {themeFont(widget, TextStyle::caption), themeFont(widget, TextStyle::caption, FontWeight::medium, true),
            themeFont(widget, TextStyle::body, FontWeight::semibold), themeFont(widget, TextStyle::callout),
            themeFont(widget, TextStyle::caption2)};
}

// Text wider than the given width is cut at its end and closed with an ellipsis; shorter text
// comes back whole.
QString elided(const QFont &font, const QString &text, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

} // namespace

RecoveryListView::RecoveryListView(QWidget *parent) : QAbstractScrollArea(parent)
{
    RecoveryListAccessibility::install();
    setObjectName(QStringLiteral("recovery.list"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // Without tracking, move events arrive only while a button is held, and the hover fill would
    // not follow the pointer.
    viewport()->setMouseTracking(true);
    FocusRing::installRepaint();
}

// The order matters. The rows and the distinction flag decide the row height, the height decides
// the scroll range, and ensureVisible needs the new range because the bar clamps its value to it.
// The list scrolls only when the selected index changed, so a refresh with the same index does not
// pull the view back to the selection.
void RecoveryListView::setRows(const QList<RecoveryRow> &rows, qsizetype selectedIndex)
{
    const bool moved = selectedIndex != m_selected;
    m_rows = rows;
    // A row counts as soon as its optional holds a value, even an empty text.
    m_distinguishes = std::any_of(rows.cbegin(), rows.cend(), [](const RecoveryRow &row) { return row.distinction; });
    m_selected = selectedIndex;
    // The old hover index could now stand for another row; the next mouse move finds the row
    // again.
    m_hovered = -1;
    updateScrollBar();
    passFocusWhileEmpty();
    if (moved && m_selected >= 0)
        ensureVisible(m_selected);
    viewport()->update();
    // Assistive technology hears of the new rows first, and only then which child has the focus,
    // since that child number is an index into the new rows.
    QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&reset);
    if (moved && m_selected >= 0 && hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(int(m_selected));
        QAccessible::updateAccessibility(&focus);
    }
}

// Four lines with three gaps, plus one line and one gap while the list distinguishes. With line
// heights of 14, 17, 16 and 13 this is 60 + 18, and 24 of padding makes 102; the extra caption
// line raises it to 122. A line added in paintRow has to be counted here too.
int RecoveryListView::rowHeight() const
{
    const RowFonts fonts = rowFonts(this);
    int lines = QFontMetrics(fonts.caption).height() + QFontMetrics(fonts.project).height()
                + QFontMetrics(fonts.task).height() + QFontMetrics(fonts.reason).height() + 3 * lineSpacing;
    if (m_distinguishes)
        lines += QFontMetrics(fonts.caption).height() + lineSpacing;
    return 2 * rowPadding + lines;
}

// Scrolling moves the rows up, so the bar's value is subtracted. With a row height of 102 the step
// is 106, and row 2 at scroll value 50 starts at 8 + 212 - 50 = 170. The index is not checked.
QRect RecoveryListView::rowRect(qsizetype index) const
{
    const int step = rowHeight() + rowSpacing;
    const int top = padding + int(index) * step - verticalScrollBar()->value();
    return QRect(padding, top, viewport()->width() - 2 * padding, rowHeight());
}

// The division only proposes a row, and the rectangle then confirms it. With a height of 102 and a
// step of 106, y = 104 yields index 0 but lies in the gap below that row, so the result is -1. The
// side padding gives -1 in the same way.
qsizetype RecoveryListView::rowAt(const QPoint &viewportPoint) const
{
    const int step = rowHeight() + rowSpacing;
    const int y = viewportPoint.y() + verticalScrollBar()->value() - padding;
    if (y < 0)
        return -1;
    const qsizetype index = y / step;
    if (index >= m_rows.size() || !rowRect(index).contains(viewportPoint))
        return -1;
    return index;
}

// The index must be in range. The distinction comes last and is left out when the row has none,
// although paintRow still keeps its line free.
QString RecoveryListView::spokenRow(qsizetype index) const
{
    const RecoveryRow &row = m_rows.at(index);
    QStringList parts{row.projectText(), row.taskText(), row.dayText(), row.durationText(), row.reasonLabel()};
    if (row.distinction)
        parts << *row.distinction;
    return parts.join(QStringLiteral(", "));
}

void RecoveryListView::updateScrollBar()
{
    // The last row has no gap after it, so one spacing is taken off: three rows of 102 need 16 +
    // 318 - 4 = 330. In a viewport 200 high the bar then runs from 0 to 130, and content that fits
    // gives an empty range.
    const int content =
        m_rows.isEmpty() ? 0 : 2 * padding + int(m_rows.size()) * (rowHeight() + rowSpacing) - rowSpacing;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(rowHeight() / 2);
}

int RecoveryListView::rowsPerPage() const
{
    // At least one, so the page keys still move when the viewport is lower than a single row.
    return std::max(1, viewport()->height() / (rowHeight() + rowSpacing));
}

// Scrolls by the smallest distance that brings the row inside the padding, and not at all if it is
// there already. A top at -20 moves the bar by -28, which puts the row at 8; a bottom at 230 in a
// viewport of 200 moves it by 38, down to 192.
void RecoveryListView::ensureVisible(qsizetype index)
{
    const QRect rect = rowRect(index);
    QScrollBar *bar = verticalScrollBar();
    if (rect.top() < padding)
        bar->setValue(bar->value() + rect.top() - padding);
    else if (rect.bottom() > viewport()->height() - padding)
        bar->setValue(bar->value() + rect.bottom() - viewport()->height() + padding);
}

void RecoveryListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int step = rowHeight() + rowSpacing;
    const int offset = verticalScrollBar()->value();
    // Only rows touching the dirty rectangle are painted. With a step of 106, a scroll value of
    // 250 and a rectangle from 0 to 199, the first is 242 / 106 = 2 and the last 441 / 106 = 4. An
    // empty list makes last -1, so the loop does not run.
    const qsizetype first = std::max(0, (event->rect().top() + offset - padding) / step);
    const qsizetype last = std::min<qsizetype>(m_rows.size() - 1, (event->rect().bottom() + offset - padding) / step);
    for (qsizetype i = first; i <= last; ++i)
        paintRow(painter, m_rows.at(i), rowRect(i), i == m_selected, i == m_hovered);
    // Drawn after the rows so that no row covers the ring. The upper bound is checked because
    // setRows stores the index it is given as it is.
    if (m_selected >= 0 && m_selected < m_rows.size() && FocusRing::isShown(*this)) {
        const Theme theme = themeOf(this);
        FocusRing::paint(painter, rowRect(m_selected), cornerRadius, theme.onAccent,
                         FocusRing::surfaceOf(*viewport(), theme.accent));
    }
}

// Selection wins over hover: a selected row takes the accent fill and inks made for it, the second
// one fainter, while a hovered row gets a thin wash of the primary text colour.
void RecoveryListView::paintRow(QPainter &painter, const RecoveryRow &row, const QRect &rect, bool selected,
                                bool hovered) const
{
    const Theme theme = themeOf(this);
    const RowFonts fonts = rowFonts(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect), cornerRadius, cornerRadius);
    const QColor primary = selected ? inkOnAccent(theme) : textLevelColor(this, TextLevel::primary);
    QColor secondary = textLevelColor(this, TextLevel::secondary);
    if (selected) {
        painter.fillPath(shape, theme.accent);
        secondary = inkOnAccent(theme, selectedSecondaryOpacity);
    } else if (hovered) {
        QColor hover = primary;
        hover.setAlphaF(hoverOpacity);
        painter.fillPath(shape, hover);
    }

    const QRect content = rect.adjusted(rowPadding, rowPadding, -rowPadding, -rowPadding);
    int y = content.top();
    // Each call hands out the next line's box and moves y past it, so the order of the calls is
    // the order of the lines from top to bottom.
    const auto line = [&](const QFont &font) {
        const int height = QFontMetrics(font).height();
        const QRect box(content.left(), y, content.width(), height);
        y += height + lineSpacing;
        return box;
    };

    const QRect top = line(fonts.caption);
    painter.setFont(fonts.duration);
    painter.setPen(primary);
    const QString duration = row.durationText();
    const int durationWidth = QFontMetrics(fonts.duration).horizontalAdvance(duration);
    painter.drawText(top, Qt::AlignRight | Qt::AlignVCenter, duration);
    painter.setFont(fonts.caption);
    painter.setPen(secondary);
    painter.drawText(top.adjusted(0, 0, -durationWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     elided(fonts.caption, row.dayText(), top.width() - durationWidth - 8));

    const QRect project = line(fonts.project);
    painter.setFont(fonts.project);
    painter.setPen(primary);
    painter.drawText(project, Qt::AlignLeft | Qt::AlignVCenter,
                     elided(fonts.project, row.projectText(), project.width()));

    const QRect task = line(fonts.task);
    painter.setFont(fonts.task);
    painter.setPen(secondary);
    painter.drawText(task, Qt::AlignLeft | Qt::AlignVCenter, elided(fonts.task, row.taskText(), task.width()));

    // The flag belongs to the whole list, so a row without a distinction draws an empty text here
    // and its reason stays level with the reason in other rows.
    if (m_distinguishes) {
        const QRect distinction = line(fonts.caption);
        painter.setFont(fonts.caption);
        painter.drawText(distinction, Qt::AlignLeft | Qt::AlignVCenter,
                         elided(fonts.caption, row.distinction.value_or(QString()), distinction.width()));
    }

    const QRect reason = line(fonts.reason);
    // The icon is a square as high as the text line, and the label starts 4 pixels to its right.
    const int side = QFontMetrics(fonts.reason).height();
    SymbolIconPainter::paint(painter, QRectF(reason.left(), reason.top(), side, side), row.reasonSymbol(), secondary);
    painter.setFont(fonts.reason);
    const QRect label = reason.adjusted(side + 4, 0, 0, 0);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, elided(fonts.reason, row.reasonLabel(), label.width()));
}

void RecoveryListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The range and page step come from the viewport's height, so they are worked out again after
    // each resize.
    updateScrollBar();
}

void RecoveryListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const qsizetype index = rowAt(event->position().toPoint());
        if (index >= 0)
            request(index);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void RecoveryListView::mouseMoveEvent(QMouseEvent *event)
{
    const qsizetype index = rowAt(event->position().toPoint());
    // Repaints only when the pointer enters another row or leaves one, not at every move within
    // it.
    if (index != m_hovered) {
        m_hovered = index;
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void RecoveryListView::leaveEvent(QEvent *event)
{
    m_hovered = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

void RecoveryListView::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys on the keypad carry this modifier and should act like the others. Keys with any
    // other modifier go to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (m_rows.isEmpty() || modifiers != Qt::NoModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const qsizetype last = m_rows.size() - 1;
    const qsizetype current = m_selected;
    qsizetype target = -1;
    // Targets may run past either end, and the clamp below brings them back: Up on row 0 gives -1
    // and stays at 0. With nothing selected, Up and Down both choose row 0. With ten rows, three
    // to a page and row 8 selected, PageDown gives min(9, 11) = 9.
    switch (event->key()) {
    case Qt::Key_Up:
        target = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        target = current < 0 ? 0 : current + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    case Qt::Key_PageUp:
        target = std::max<qsizetype>(0, current - rowsPerPage());
        break;
    case Qt::Key_PageDown:
        target = std::min(last, current + rowsPerPage());
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    request(std::clamp<qsizetype>(target, 0, last));
}

void RecoveryListView::request(qsizetype index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // Comes before the comparison, so asking for the row already selected still scrolls it back
    // into view, though no signal follows.
    ensureVisible(index);
    if (index != m_selected)
        emit selectionRequested(m_rows.at(index).id());
}

// Called when the rows change and when focus arrives, since the list can become empty while
// focused or be focused while empty. The focus then moves on as it would with Tab.
void RecoveryListView::passFocusWhileEmpty()
{
    if (EmptyListFocus::mustPassFocus(*this, m_rows.isEmpty()))
        focusNextChild();
}

void RecoveryListView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    passFocusWhileEmpty();
    // The ring around the selected row depends on the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void RecoveryListView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool RecoveryListView::event(QEvent *event)
{
    if (event->type() == themeChangeEvent()) {
        // The theme's fonts set the row height, so the scroll range must follow before the
        // repaint.
        updateScrollBar();
        viewport()->update();
    }
    return QAbstractScrollArea::event(event);
}
