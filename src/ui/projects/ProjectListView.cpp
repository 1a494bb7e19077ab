/*
 * Draws a list of rows in a single widget and turns clicks and keys into selection requests.
 * setRows hands in the rows with the selected id and fixes the widget's height to fit them, so
 * scrolling is left to whatever surrounds it. A click or key does not move the highlight itself:
 * it emits selectionRequested, and the highlight follows when setRows is called with the new id.
 * Painting and hit testing both take their geometry from rowRect, so a row is hit exactly where it
 * is drawn.
 */
#include "ProjectListView.h"

#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/EmptyListFocus.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr int paddingX = 10;
constexpr int paddingY = 7;
constexpr int lineSpacing = 1;
constexpr int itemSpacing = 8;
constexpr double cornerRadius = 7;
constexpr double dotSide = 7;
constexpr double checklistSide = 9;
constexpr double clientOpacityOnAccent = 0.8;

} // namespace

ProjectListView::ProjectListView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("projects.list"));
    setAccessibleName(localizedText(QStringLiteral("projects.title")));
    setFocusPolicy(Qt::StrongFocus);
    // The height comes from setFixedHeight in setRows and on a theme change; a layout may vary
    // just the width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Rows and selection are replaced together, because selectedIndex looks one up in the other. An id
// that is not among the rows, or no id, gives -1: no row is highlighted and the accessible
// description is emptied.
void ProjectListView::setRows(const QList<ProjectsTasksForm::Row> &rows, const std::optional<QUuid> &selected)
{
    m_rows = rows;
    m_selected = selected;
    const qsizetype index = selectedIndex();
    setAccessibleDescription(index >= 0 ? ProjectsTasksForm::rowTitle(m_rows.at(index)) : QString());
    updateGeometry();
    setFixedHeight(sizeHint().height());
    // Runs once the new rows are stored, since the check depends on whether they are empty.
    passFocusWhileEmpty();
    update();
}

void ProjectListView::passFocusWhileEmpty()
{
    if (EmptyListFocus::mustPassFocus(*this, m_rows.isEmpty()))
        focusNextChild();
}

// The height is the same for each row, with room for a client line even where a row has none. This
// lets rowRect and paintEvent compute positions by multiplication. The name is measured in
// semibold, the weight of the selected row, so selecting a row does not change the height.
int ProjectListView::rowHeight() const
{
    const QFontMetrics name(themeFont(this, TextStyle::callout, FontWeight::semibold));
    const QFontMetrics client(themeFont(this, TextStyle::caption2));
    return paddingY * 2 + name.height() + lineSpacing + client.height();
}

// Margins at both ends plus a gap between neighbours: three rows of 47 give 16 + 141 + 6 = 163.
// Zero rows need their own case, or the gap term would turn negative and leave a height of 13.
QSize ProjectListView::sizeHint() const
{
    const int count = int(m_rows.size());
    const int height = count == 0 ? 0 : margin * 2 + count * rowHeight() + (count - 1) * rowSpacing;
    return {200, height};
}

// With rows of 47, index 2 starts at 8 + 2 * 50 = 108.
QRect ProjectListView::rowRect(qsizetype index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    const int height = rowHeight();
    return {margin, margin + int(index) * (height + rowSpacing), width() - margin * 2, height};
}

// An empty m_selected equals no row's id, so the search then ends in -1.
qsizetype ProjectListView::selectedIndex() const
{
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        if (m_rows.at(index).id == m_selected)
            return index;
    }
    return -1;
}

void ProjectListView::request(qsizetype index)
{
    if (index >= 0 && index < m_rows.size())
        emit selectionRequested(m_rows.at(index).id);
}

void ProjectListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int height = rowHeight();
    // Only the rows in the exposed part are drawn.
    const int first = std::max(0, (event->rect().top() - margin) / (height + rowSpacing));
    // Starting at the first exposed row keeps long lists cheap to draw. With rows of 47 and an
    // exposed top of 120, first is 112 / 50 = 2, the row that spans 108 to 154.
    for (qsizetype index = first; index < m_rows.size(); ++index) {
        const QRect rect = rowRect(index);
        // Rows run downwards, so the ones after this lie below the exposed part too.
        if (rect.top() > event->rect().bottom())
            break;
        const bool selected = m_rows.at(index).id == m_selected;
        paintRow(painter, m_rows.at(index), rect, selected);
        // The ring goes on after the row, whose accent fill would cover it otherwise.
        if (selected && FocusRing::isShown(*this)) {
            const Theme theme = themeOf(this);
            FocusRing::paint(painter, QRectF(rect), cornerRadius, theme.onAccent,
                             FocusRing::surfaceOf(*this, theme.accent));
        }
    }
}

// Space is shared out from both edges: the dot on the left, the count on the right with its symbol
// beside it, and what remains between them goes to the text, which is elided to fit.
void ProjectListView::paintRow(QPainter &painter, const ProjectsTasksForm::Row &row, const QRect &rect, bool selected)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    if (selected) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect), cornerRadius, cornerRadius);
        painter.fillPath(shape, theme.accent);
    }
    const QColor foreground = selected ? inkOnAccent(theme) : colors.label;
    const QColor secondary = selected ? inkOnAccent(theme, clientOpacityOnAccent) : colors.secondaryLabel;
    const QRect inner = rect.adjusted(paddingX, paddingY, -paddingX, -paddingY);

    // QRect::center gives a whole pixel, and the added half moves to that pixel's middle: a centre
    // of 27 puts the dot from 24 to 31.
    const QRectF dot(inner.left(), rect.center().y() - dotSide / 2 + 0.5, dotSide, dotSide);
    // On the accent a project colour may not stand out: the dot wears a border in the ink.
    painter.setPen(selected ? QPen(foreground, 1) : Qt::NoPen);
    painter.setBrush(ProjectsTasksForm::dotColor(row, colors.secondaryLabel));
    // The half-pixel inset keeps the one-pixel border inside the dot's box.
    painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setBrush(Qt::NoBrush);

    // The task count on the right.
    const QFont countFont = themeFont(this, TextStyle::caption2, std::nullopt, true);
    const QString count = QLocale().toString(row.taskCount);
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
    // QRect::right is the last pixel inside, hence the + 1: a count 12 wide that ends at pixel 100
    // starts at 89.
    const QRect countRect(inner.right() - countWidth + 1, inner.top(), countWidth, inner.height());
    painter.setFont(countFont);
    painter.setPen(secondary);
    painter.drawText(countRect, Qt::AlignRight | Qt::AlignVCenter, count);
    const QRectF checklist(countRect.left() - 3 - checklistSide, rect.center().y() - checklistSide / 2 + 0.5,
                           checklistSide, checklistSide);
    SymbolIconPainter::paint(painter, checklist, QStringLiteral("checklist"), secondary);

    const int textLeft = int(dot.right()) + itemSpacing;
    const int textRight = int(checklist.left()) - 6;
    const QFont nameFont = themeFont(this, TextStyle::callout, selected ? FontWeight::semibold : FontWeight::regular);
    const QFontMetrics nameMetrics(nameFont);
    const QFont clientFont = themeFont(this, TextStyle::caption2);
    const QFontMetrics clientMetrics(clientFont);
    const bool hasClient = !row.clientName.isEmpty();
    // The text block is centred as a whole, so a name without a client sits in the middle of the
    // row. With line heights of 18 and 14 in a row from 8 to 54, both lines start at 16, a lone
    // name at 23.
    const int block = nameMetrics.height() + (hasClient ? lineSpacing + clientMetrics.height() : 0);
    int top = rect.center().y() - block / 2 + 1;
    // In a very narrow widget the two edges can cross; the width then stops at zero.
    const int textWidth = std::max(0, textRight - textLeft);
    painter.setFont(nameFont);
    painter.setPen(foreground);
    painter.drawText(QRect(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(ProjectsTasksForm::rowTitle(row), Qt::ElideRight, textWidth));
    if (hasClient) {
        top += nameMetrics.height() + lineSpacing;
        painter.setFont(clientFont);
        painter.setPen(secondary);
        painter.drawText(QRect(textLeft, top, textWidth, clientMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         clientMetrics.elidedText(row.clientName, Qt::ElideRight, textWidth));
    }
}

// A press in the margin or in a gap between rows hits none and goes to the base class.
void ProjectListView::mousePressEvent(QMouseEvent *event)
{
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        if (rowRect(index).contains(event->position().toPoint())) {
            request(index);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

// The ends do not wrap. With nothing selected current is -1, so both Up and Down ask for the first
// row.
void ProjectListView::keyPressEvent(QKeyEvent *event)
{
    const qsizetype current = selectedIndex();
    const qsizetype last = m_rows.size() - 1;
    // Keys with modifiers are left to others, except the keypad flag, which arrow keys can carry
    // without a modifier being held.
    if (m_rows.isEmpty() || (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier))
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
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

// An empty list may be reached by Tab as well, so the focus is passed on here too, not just when
// the rows change.
void ProjectListView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    passFocusWhileEmpty();
    update();
}

void ProjectListView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool ProjectListView::event(QEvent *event)
{
    // Row height depends on the theme's fonts, so the fixed height is worked out again. The event
    // still goes on to the base class.
    if (event->type() == themeChangeEvent())
        setFixedHeight(sizeHint().height());
    return QWidget::event(event);
}
