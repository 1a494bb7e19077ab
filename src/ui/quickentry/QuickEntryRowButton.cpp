/*
 * Paints one row from a stored QuickEntryRow value and turns pointer events into signals carrying
 * the row's index. setRow swaps the value, renews the accessible texts and asks for a repaint, and
 * for layout when the height may differ. paintEvent draws the highlight and symbol, has the
 * trailing accessories measured and painted from the right edge, and gives the title and detail
 * the width that remains. Measuring and painting are separate passes over the same fonts and
 * constants, so sizeHint and trailingWidth must be changed together with the paint methods.
 */
#include "QuickEntryRowButton.h"

#include "QuickEntryColorDot.h"
#include "text/ColorHelpers.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

using Kind = QuickEntryRow::Kind;
using Key = QuickEntryRow::Key;

constexpr double horizontalInset = 10;
constexpr double verticalInset = 7;
constexpr double cornerRadius = 8;
constexpr double symbolColumn = 18;
constexpr double spacing = 10;
constexpr double titleSpacing = 5;
constexpr double detailGap = 1;
constexpr double trailingSpacing = 8;
constexpr double badgeColumn = 88;
constexpr double glyphSide = 18;
constexpr double minimumSpacer = 8;
constexpr double disabledOpacity = 0.45;
constexpr double detailOpacityOnAccent = 0.8;
constexpr char16_t tabSign = 0x21E5;

const QString &interpunct()
{
    static const QString text = QStringLiteral("\u00B7");
    return text;
}

struct RowFonts {
    QFont title;
    QFont detail;
    QFont detailEmphasis;
    QFont below;
    QFont belowEmphasis;
    QFont hint;
    QFont badge;
    QFont glyph;
    QFont checkmark;
};

// The values are matched to the RowFonts members by position. All are QFont, so a swapped pair
// would compile and show up only as wrong text styles.
RowFonts fontsOf(const QWidget *widget)
{
    return {themeFont(widget, TextStyle::callout, FontWeight::semibold),
            themeFont(widget, TextStyle::callout),
            themeFont(widget, TextStyle::callout, FontWeight::semibold),
            themeFont(widget, TextStyle::caption),
            themeFont(widget, TextStyle::caption, FontWeight::semibold),
            themeFont(widget, TextStyle::caption2, FontWeight::semibold, true),
            themeFont(widget, TextStyle::caption2, FontWeight::medium),
            themeFont(widget, TextStyle::callout, FontWeight::bold),
            themeFont(widget, TextStyle::caption)};
}

QString hintText(int number)
{
    return QStringLiteral("Ctrl+%1").arg(number);
}

double lineHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).height());
}

// Draws `text` from `x` on the line, elided to `available`; gives the width drawn.
double drawRun(QPainter &painter, const QFont &font, const QColor &color, const QString &text, double x,
               const QRectF &line, double available)
{
    // Returning 0 lets callers add the result to their x unconditionally: an empty or squeezed-out
    // run leaves the position where it was.
    if (text.isEmpty() || available <= 0)
        return 0;
    const QFontMetricsF metrics(font);
    // Notes may run over several lines; a row shows them on one.
    const QString shown =
        metrics.elidedText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight, available);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(x, line.top(), available, line.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Measured on the elided text, not the full one, so the next run starts right after what is
    // visible.
    return metrics.horizontalAdvance(shown);
}

// The detail with its emphasised part (the time line that caused an error) in semibold.
void drawDetail(QPainter &painter, const QuickEntryRow &row, const QFont &regular, const QFont &emphasis,
                const QColor &color, double x, const QRectF &line)
{
    const double end = line.right();
    // Without an emphasised part the detail is drawn as one run, which also elides it as a whole.
    if (row.emphasisLength <= 0) {
        drawRun(painter, regular, color, row.detail, x, line, end - x);
        return;
    }
    // The three pieces join up to the full detail: for "abc 10:00 xyz" with start 4 and length 5
    // they are "abc ", "10:00" and " xyz". An emphasis at the very start or end leaves an empty
    // piece, which drawRun skips.
    const QString runs[] = {row.detail.left(row.emphasisStart), row.detail.mid(row.emphasisStart, row.emphasisLength),
                            row.detail.mid(row.emphasisStart + row.emphasisLength)};
    const QFont *fonts[] = {&regular, &emphasis, &regular};
    // Each run starts where the last one ended and may use the width up to the right edge; once x
    // reaches that edge the remaining runs are dropped.
    for (int i = 0; i < 3 && x < end; ++i)
        x += drawRun(painter, *fonts[i], color, runs[i], x, line, end - x);
}

} // namespace

QuickEntryRowButton::QuickEntryRowButton(const QuickEntryRow &row, QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The check is needed besides hitButton, because a click triggered from code does not go
    // through the hit test. The index is read from m_row at click time, so it is the one of the
    // latest setRow.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isInteractive())
            emit activated(m_row.index);
    });
    // Stored directly instead of through setRow, which would return early for a row equal to the
    // default value and leave the accessible texts unset.
    m_row = row;
    updateAccessibility();
}

void QuickEntryRowButton::setRow(const QuickEntryRow &row)
{
    if (row == m_row)
        return;
    // Of the row's fields, sizeHint depends on just these two. Texts are drawn on a single line
    // each, so a longer title or detail changes no height and needs only the repaint.
    const bool resized = row.detail.isEmpty() != m_row.detail.isEmpty() || row.detailInline != m_row.detailInline;
    m_row = row;
    updateAccessibility();
    if (resized)
        updateGeometry();
    update();
}

// The column is taken from the text's share of the width and sizeHint does not count it, so a
// repaint is enough.
void QuickEntryRowButton::setReservesBadgeColumn(bool reserves)
{
    if (reserves == m_reservesBadgeColumn)
        return;
    m_reservesBadgeColumn = reserves;
    update();
}

// The one condition behind clicks, hover reports, the hit test and the cursor: a row that is
// enabled but not activatable is drawn at full strength yet does not react to the pointer.
bool QuickEntryRowButton::isInteractive() const
{
    return m_row.activatable && m_row.enabled;
}

void QuickEntryRowButton::updateAccessibility()
{
    setObjectName(m_row.accessibilityId);
    setEnabled(m_row.enabled);
    AccessibleTexts::setText(this, m_row.title);
    // Empty parts are left out before joining, so no stray commas appear: a row with the detail
    // "Work", no reason label and the number 3 is described as "Work, Ctrl+3".
    QStringList description;
    if (!m_row.detail.isEmpty())
        description.append(m_row.detail);
    if (!m_row.reasonLabel.isEmpty())
        description.append(m_row.reasonLabel);
    if (m_row.number)
        description.append(hintText(*m_row.number));
    AccessibleTexts::set(this, m_row.title, description.join(QStringLiteral(", ")));
    setCursor(isInteractive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Only a detail below the title adds a second line. With a title line of 16 and a lower line of 13
// the height is 16 + 1 + 13 + 2 * 7 = 44; the title alone gives way to the glyph's 18 and makes 18
// + 14 = 32. The width is a mere starting value, as the size policy expands.
QSize QuickEntryRowButton::sizeHint() const
{
    const RowFonts fonts = fontsOf(this);
    double text = lineHeight(fonts.title);
    if (!m_row.detail.isEmpty() && !m_row.detailInline)
        text += detailGap + lineHeight(fonts.below);
    return {200, int(std::ceil(std::max(text, glyphSide) + 2 * verticalInset))};
}

// Sent once as the pointer enters, not on moves within the row. A row value replaced under a
// resting pointer therefore reports nothing by itself.
void QuickEntryRowButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (isInteractive())
        emit hovered(m_row.index);
}

// Returning false keeps QAbstractButton from going down, so a press on a row that is not
// interactive never becomes a click.
bool QuickEntryRowButton::hitButton(const QPoint &pos) const
{
    return isInteractive() && rect().contains(pos);
}

// Line heights come from the theme fonts, so a new font can change sizeHint and the layout has to
// ask again.
void QuickEntryRowButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        updateGeometry();
}

// Must list the same parts under the same conditions as paintTrailing, or the text would run under
// the accessories or stop too early. A badge column of 88, a hint 36 wide and the glyph's 18 with
// two gaps of 8 make 158.
qreal QuickEntryRowButton::trailingWidth() const
{
    const RowFonts fonts = fontsOf(this);
    QList<double> parts;
    if (m_row.current)
        parts.append(QFontMetricsF(fonts.checkmark).height());
    if (m_row.reason || m_reservesBadgeColumn)
        parts.append(badgeColumn);
    if (m_row.number)
        parts.append(QFontMetricsF(fonts.hint).horizontalAdvance(hintText(*m_row.number)));
    // Rows that can carry a key glyph keep its place, so the hints of a list stay in one column.
    const bool glyphSlot = m_row.activatable || m_row.key != Key::none;
    if (glyphSlot)
        parts.append(glyphSide);
    double width = 0;
    for (const double part : parts)
        width += part;
    // There is one gap fewer than parts. The empty case is handled apart because it would
    // otherwise give a width of -8.
    return parts.isEmpty() ? 0 : width + trailingSpacing * double(parts.size() - 1);
}

void QuickEntryRowButton::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const SemanticColors &colors = SemanticColors::of(scheme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so that it dims symbol, texts and accessories alike.
    if (!m_row.enabled)
        painter.setOpacity(disabledOpacity);
    // The fill goes first and covers the whole widget, not just the inset content; everything
    // after it is drawn on top in on-accent colours.
    if (m_row.highlighted) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.accent);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
    const QRectF content = QRectF(rect()).adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    const QColor symbolColor = m_row.highlighted ? inkOnAccent(theme) : colors.secondaryLabel;
    const RowFonts fonts = fontsOf(this);
    const double iconSide = std::round(QFontMetricsF(fonts.detail).height());
    SymbolIconPainter::paint(painter,
                             QRectF(content.left(), content.center().y() - iconSide / 2, symbolColumn, iconSide),
                             m_row.symbol, symbolColor);

    const double trailing = trailingWidth();
    paintTrailing(painter, content);
    const double textLeft = content.left() + symbolColumn + spacing;
    // The spacer is kept only when there is something to keep away from; without accessories the
    // text may run to the content's right edge.
    const double textRight = content.right() - (trailing > 0 ? trailing + minimumSpacer : 0);
    const double titleHeight = lineHeight(fonts.title);
    const bool detailBelow = !m_row.detail.isEmpty() && !m_row.detailInline;
    const double stackHeight = titleHeight + (detailBelow ? detailGap + lineHeight(fonts.below) : 0);
    // Title and lower detail are centred as one block. In a row given just its sizeHint height the
    // block of two lines fills the content area exactly.
    const double top = content.center().y() - stackHeight / 2;
    paintTitleLine(painter, QRectF(textLeft, top, textRight - textLeft, titleHeight));
    if (detailBelow)
        paintDetailBelow(
            painter, QRectF(textLeft, top + titleHeight + detailGap, textRight - textLeft, lineHeight(fonts.below)));
}

void QuickEntryRowButton::paintTitleLine(QPainter &painter, const QRectF &line) const
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    const RowFonts fonts = fontsOf(this);
    double x = line.left();
    if (m_row.projectColor) {
        // The border sets the dot off from the accent fill, which a project colour close to the
        // accent would otherwise blend into.
        const std::optional<QColor> border =
            m_row.highlighted ? std::optional(contrastingTextColor(theme.accent)) : std::nullopt;
        QuickEntryColorDot::paint(painter, QPointF(x + QuickEntryColorDot::side / 2, line.center().y()),
                                  *m_row.projectColor, border);
        x += QuickEntryColorDot::side + titleSpacing;
    }
    const QColor titleColor = m_row.highlighted ? inkOnAccent(theme) : colors.label;
    // The title is offered the whole line first and an inline detail gets what is left, so in a
    // narrow row the detail shrinks or vanishes before the title is cut.
    x += drawRun(painter, fonts.title, titleColor, m_row.title, x, line, line.right() - x);
    if (m_row.detail.isEmpty() || !m_row.detailInline)
        return;
    const QColor detailColor = m_row.highlighted ? inkOnAccent(theme, detailOpacityOnAccent) : colors.secondaryLabel;
    x += titleSpacing;
    const double dot = QFontMetricsF(fonts.detail).horizontalAdvance(interpunct());
    // The separator only when some of the detail fits after it.
    if (line.right() - x < dot + titleSpacing + QFontMetricsF(fonts.detail).averageCharWidth() * 3)
        return;
    x += drawRun(painter, fonts.detail, detailColor, interpunct(), x, line, dot) + titleSpacing;
    drawDetail(painter, m_row, fonts.detail, fonts.detailEmphasis, detailColor, x, line);
}

// Uses the smaller caption fonts, the same ones sizeHint and paintEvent take the lower line's
// height from.
void QuickEntryRowButton::paintDetailBelow(QPainter &painter, const QRectF &line) const
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    const RowFonts fonts = fontsOf(this);
    const QColor color = m_row.highlighted ? inkOnAccent(theme, detailOpacityOnAccent) : colors.secondaryLabel;
    drawDetail(painter, m_row, fonts.below, fonts.belowEmphasis, color, line.left(), line);
}

// Works from the right edge inwards: glyph, hint, badge, checkmark. After each part `right` moves
// left by the part's width and one gap, so the order of the blocks is the order on screen and each
// start depends on the parts before it.
void QuickEntryRowButton::paintTrailing(QPainter &painter, const QRectF &content) const
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const SemanticColors &colors = SemanticColors::of(scheme);
    const RowFonts fonts = fontsOf(this);
    const QColor foreground = m_row.highlighted ? inkOnAccent(theme) : colors.secondaryLabel;
    const double centre = content.center().y();
    double right = content.right();

    const bool glyphSlot = m_row.activatable || m_row.key != Key::none;
    if (glyphSlot) {
        const QRectF glyph(right - glyphSide, centre - glyphSide / 2, glyphSide, glyphSide);
        // The symbol is scaled to the text and centred in the fixed slot: a side of 16 in the slot
        // of 18 is inset by 1 all round.
        if (m_row.key == Key::returnKey) {
            const double side = std::round(QFontMetricsF(fonts.detail).height());
            SymbolIconPainter::paint(painter,
                                     glyph.adjusted((glyphSide - side) / 2, (glyphSide - side) / 2,
                                                    -(glyphSide - side) / 2, -(glyphSide - side) / 2),
                                     QStringLiteral("return"), foreground);
        } else if (m_row.key == Key::tab) {
            painter.setFont(fonts.glyph);
            painter.setPen(foreground);
            painter.drawText(glyph, Qt::AlignCenter, QString(QChar(tabSign)));
        }
        // Moves on even when no glyph was drawn, which keeps the hints of rows with and without a
        // key aligned.
        right -= glyphSide + trailingSpacing;
    }
    if (m_row.number) {
        const QString hint = hintText(*m_row.number);
        const double width = QFontMetricsF(fonts.hint).horizontalAdvance(hint);
        painter.setFont(fonts.hint);
        painter.setPen(m_row.highlighted ? inkOnAccent(theme, 0.9) : withOpacity(foreground, 0.75));
        painter.drawText(QRectF(right - width, content.top(), width, content.height()), Qt::AlignCenter, hint);
        right -= width + trailingSpacing;
    }
    if (m_row.reason || m_reservesBadgeColumn) {
        if (m_row.reason) {
            const QColor badge = m_row.highlighted ? inkOnAccent(theme, detailOpacityOnAccent)
                                                   : adaptedColorForScheme(theme.accent, scheme);
            const QFontMetricsF metrics(fonts.badge);
            const bool star = *m_row.reason == QuickEntryRecommendations::Reason::favorite;
            // The star and the space after it come out of the label's share of the column. At a
            // font height of 14 the star is 12 wide; with a space of 4 that takes 16 and leaves
            // the label 88 - 16 = 72 before it is elided.
            const double starSide = star ? std::round(metrics.height() * 0.85) : 0;
            const double starRoom = star ? starSide + metrics.horizontalAdvance(QLatin1Char(' ')) : 0;
            const QString label = metrics.elidedText(m_row.reasonLabel, Qt::ElideRight, badgeColumn - starRoom);
            const double labelWidth = metrics.horizontalAdvance(label);
            painter.setFont(fonts.badge);
            painter.setPen(badge);
            painter.drawText(QRectF(right - labelWidth, content.top(), labelWidth, content.height()),
                             Qt::AlignRight | Qt::AlignVCenter, label);
            if (star) {
                SymbolIconPainter::paint(
                    painter, QRectF(right - labelWidth - starRoom, centre - starSide / 2, starSide, starSide),
                    QStringLiteral("star.fill"), badge);
            }
        }
        // Advances by the full column whatever the label's width, and also when the column is
        // merely reserved, so a checkmark sits at the same place with or without a badge.
        right -= badgeColumn + trailingSpacing;
    }
    // The leftmost part, so `right` is not moved any further.
    if (m_row.current) {
        const double side = QFontMetricsF(fonts.checkmark).height();
        SymbolIconPainter::paint(painter, QRectF(right - side, centre - side / 2, side, side),
                                 QStringLiteral("checkmark"), foreground);
    }
}
