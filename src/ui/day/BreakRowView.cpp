/*
 * Shows one break as a row that is part child widgets, part painted text. The constructor creates
 * the duration and, where the values or the style ask for them, the marker, the menu button and
 * the overlap line; title, note, time range and symbol are painted. contentHeight, layoutChildren
 * and paintContent share textHeight and the constants below, so a change to the line stack or the
 * columns has to be made in all of them, or widgets and text drift apart. Optional children stay
 * null when not wanted and are tested before use.
 */
#include "BreakRowView.h"

#include "GapActionButton.h"
#include "model/StoredBreak.h"
#include "platform/LocalizedText.h"
#include "text/UuidText.h"
#include "ui/editor/OverlapIndicator.h"
#include "ui/editor/RowDurationText.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/SymbolView.h"

#include <QPainter>
#include <QStringList>
#include <cmath>

namespace {

constexpr double iconWidth = 17;
constexpr double spacing = 12;
constexpr double lineGap = 2;
constexpr double titleSpacing = 6;
constexpr double markerSide = 17;
constexpr double markerSpacing = 5;

} // namespace

BreakRowView::BreakRowView(AppModel &app, std::shared_ptr<StoredBreak> item, BreakRowValues values,
                           const ListRowStyle &style, std::function<QList<ThemedMenuItem>()> dayItems, QWidget *parent)
    : ListRowFrame(parent),
      m_app(app),
      m_break(std::move(item)),
      m_values(std::move(values)),
      m_style(style),
      m_duration(new RowDurationText(m_values.duration, RowDurationText::Weight::regular, this))
{
    setObjectName(QStringLiteral("break.row.") + uuidUpper(m_break->id()));
    // Painted text is not exposed to assistive tools by itself, so the accessible name repeats it
    // in reading order, leaving out a missing note.
    QStringList name{m_values.title};
    if (m_values.note)
        name << *m_values.note;
    name << m_values.timeRange << m_values.duration;
    AccessibleTexts::setName(this, name.join(QStringLiteral(", ")));
    if (m_values.isLocalOnly) {
        m_marker = new SymbolView(QStringLiteral("icloud.slash"), markerSide, TextLevel::secondary, this);
        m_marker->setObjectName(QStringLiteral("break.localOnly"));
        m_marker->setToolTip(m_values.localOnlyHelp);
        AccessibleTexts::setName(m_marker, m_values.localOnlyHelp);
    }
    // The callbacks capture the model's address and a shared reference to the break instead of the
    // row, so they stay valid if the row is deleted first. The model has to outlive them.
    AppModel *model = &m_app;
    const auto actionItems = [model, item = m_break] { return breakActionItems(*model, item, {}); };
    if (m_style.showRelogButton) {
        m_button = new GapActionButton(localizedText(QStringLiteral("break.action.edit")), QStringLiteral("ellipsis"),
                                       actionItems, {}, this);
        m_button->setObjectName(QStringLiteral("break.actions"));
    }
    if (m_values.overlapText)
        m_overlap = new OverlapIndicator(*m_values.overlapText, this);
    setMenuItems([model, item = m_break, dayItems = std::move(dayItems)] {
        // Calling an empty std::function would throw, so a row built without dayItems passes an
        // empty list.
        return breakContextMenuItems(*model, item, {}, dayItems ? dayItems() : QList<ThemedMenuItem>());
    });
}

double BreakRowView::textHeight() const
{
    const ListRowFonts &f = fonts();
    // A title line, a gap and a caption line, plus another gap and line for an overlap. Line
    // heights of 16, 13 and 13 give 16 + 2 + 13 = 31, or 46 with the overlap.
    double height = QFontMetricsF(f.calloutSemibold).height() + lineGap + QFontMetricsF(f.caption).height();
    if (m_overlap)
        height += lineGap + QFontMetricsF(f.captionSemibold).height();
    return height;
}

int BreakRowView::contentHeight(int) const
{
    // The button can be taller than the text, so the larger of the two counts. Rounding up keeps a
    // fractional font height from cutting off the last pixel.
    return int(std::ceil(std::max(textHeight(), GapActionButton::side) + 2 * m_style.frameVerticalInset()));
}

void BreakRowView::layoutChildren()
{
    const double right = width() - ListRowStyle::horizontalInset;
    // Columns are measured from the right edge inwards. With right at 400 and an action column of
    // 30, actionLeft is 370 and the duration ends at 358; a duration 40 wide starts at 318, and
    // the marker at 318 - 5 - 17 = 296.
    const double actionLeft = right - m_style.actionColumnWidth();
    const double middle = contentRect().height() / 2.0;
    const QSize duration = m_duration->sizeHint();
    const double durationRight = actionLeft - spacing;
    m_duration->setGeometry(int(durationRight - duration.width()), int(std::round(middle - duration.height() / 2.0)),
                            duration.width(), duration.height());
    if (m_marker) {
        m_marker->setGeometry(int(durationRight - duration.width() - markerSpacing - markerSide),
                              int(std::round(middle - markerSide / 2)), int(markerSide), int(markerSide));
    }
    if (m_button) {
        const int side = int(GapActionButton::side);
        // Centred within the action column, which may be wider than the button.
        m_button->setGeometry(int(std::round(actionLeft + (m_style.actionColumnWidth() - side) / 2)),
                              int(std::round(middle - side / 2.0)), side, side);
    }
    if (m_overlap) {
        const ListRowFonts &f = fonts();
        // The third line of the stack: it skips the title and caption lines that paintContent
        // draws from the same starting point.
        const double top = middle - textHeight() / 2 + QFontMetricsF(f.calloutSemibold).height() + lineGap
                           + QFontMetricsF(f.caption).height() + lineGap;
        const double left = ListRowStyle::horizontalInset + iconWidth + spacing;
        // Subtracts the shared column width, not this row's own duration width, so the overlap
        // line ends where the painted text does.
        const double textRight = actionLeft - spacing - m_values.durationColumnWidth - spacing;
        // A very narrow row can put textRight left of the text's start; the clamp then gives zero
        // width instead of a negative one.
        m_overlap->setGeometry(int(left), int(std::round(top)), int(std::max(0.0, textRight - left)),
                               int(std::ceil(QFontMetricsF(f.captionSemibold).height())));
    }
}

void BreakRowView::paintContent(QPainter &painter)
{
    const ListRowFonts &f = fonts();
    const QColor grey = secondaryColor();
    const double left = ListRowStyle::horizontalInset;
    const double middle = contentRect().height() / 2.0;
    // The icon's box follows the font's height but has a fixed width, so the text column does not
    // shift with the font size.
    const double iconSide = QFontMetricsF(f.callout).height();
    SymbolIconPainter::paint(painter, QRectF(left, middle - iconSide / 2, iconWidth, iconSide), m_values.symbol, grey);

    const double textLeft = left + iconWidth + spacing;
    const double textRight = width() - ListRowStyle::horizontalInset - m_style.actionColumnWidth() - spacing
                             - m_values.durationColumnWidth - spacing;
    const double titleHeight = QFontMetricsF(f.calloutSemibold).height();
    double y = middle - textHeight() / 2;
    painter.setPen(grey);
    painter.setFont(f.calloutSemibold);
    const QFontMetricsF titleMetrics(f.calloutSemibold);
    // The title is cut to the full column first, so the note gets only what the title leaves over.
    const QString title = titleMetrics.elidedText(m_values.title, Qt::ElideRight, std::max(0.0, textRight - textLeft));
    painter.drawText(QRectF(textLeft, y, textRight - textLeft, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (m_values.note) {
        // Starts after the title as drawn, cut or not. With textLeft 40, a title 60 wide and a
        // separator 4 wide, the separator is at 106 and the note at 116; a textRight of 150 leaves
        // the note 34.
        double x = textLeft + titleMetrics.horizontalAdvance(title) + titleSpacing;
        const QFontMetricsF metrics(f.callout);
        painter.setFont(f.callout);
        const QString dot = localizedText(QStringLiteral("break.note_separator"));
        if (x < textRight) {
            painter.drawText(QRectF(x, y, textRight - x, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, dot);
            x += metrics.horizontalAdvance(dot) + titleSpacing;
        }
        // The note on one line, cut where the column ends.
        if (x < textRight) {
            // replace changes the string in place, so it works on a copy and the stored note keeps
            // its line breaks.
            painter.drawText(QRectF(x, y, textRight - x, titleHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             metrics.elidedText(QString(*m_values.note).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                Qt::ElideRight, textRight - x));
        }
    }
    y += titleHeight + lineGap;
    painter.setFont(f.caption);
    painter.drawText(QRectF(textLeft, y, textRight - textLeft, QFontMetricsF(f.caption).height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_values.timeRange);
}

void BreakRowView::activate()
{
    // Without the button, as when the style hides it, activating the row does nothing.
    if (m_button)
        m_button->trigger();
}
