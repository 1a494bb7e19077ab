/*
 * Measures and paints one day cell as a centred stack of weekday, circled number and total.
 * setDay() stores the day and its colours, which the size hints, the painting and the accessible
 * interface then read. sizeHint() and paintFace() add up the same fonts and spacings separately,
 * so a change to one needs the same change in the other.
 */
#include "WeekStripDayButton.h"

#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/GlassPainter.h"
#include "ui/theme/SelectableButtonAccessible.h"
#include "ui/theme/TabularDigits.h"
#include "ui/theme/ThemeRoot.h"
#include "week/WeekStripModel.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double circleSide = 26;
constexpr double lineSpacing = 3;
constexpr double deficitDotSide = 5;
constexpr double deficitDotBorderWidth = 1;
constexpr double horizontalPadding = 4;
// The ring sits just outside the circle.
constexpr double ringOutset = 2;

QFont captionFont(const QWidget *widget, bool tabularDigits = false)
{
    return themeFont(widget, TextStyle::caption2, std::nullopt, tabularDigits);
}

// Without a weight given, the text style's own applies; only the selected day forces bold.
QFont numberFont(const QWidget *widget, bool selected)
{
    return themeFont(widget, TextStyle::callout, selected ? std::optional(FontWeight::bold) : std::nullopt);
}

// Returning null for other classes lets Qt go on to its other factories. The class name check
// makes the cast valid, and the selected state is read on each query, so it stays current.
QAccessibleInterface *dayButtonAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("WeekStripDayButton") || !object || !object->isWidgetType())
        return nullptr;
    auto *button = static_cast<WeekStripDayButton *>(object);
    return new SelectableButtonAccessible(button, [button] { return button->day().isSelected; });
}

} // namespace

WeekStripDayButton::WeekStripDayButton(QWidget *parent) : ThemedButton(ThemedButtonStyle::plain(6), parent)
{
    // The static's initialiser runs once, with the first button, and serves all later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(dayButtonAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // The ring is drawn around the day number instead.
    setFocusColor(ButtonFocusColor::fixed(Qt::transparent));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void WeekStripDayButton::setDay(const WeekStripDay &day, const WeekStripColors &colors)
{
    // Compared before m_day is overwritten. Only these two texts can change the size: the number
    // sits in a fixed circle and the dot's room is counted even without a deficit.
    const bool textChanged = day.totalText != m_day.totalText || day.weekdayText != m_day.weekdayText;
    const bool selectionChanged = day.isSelected != m_day.isSelected;
    m_day = day;
    m_colors = colors;
    setObjectName(QStringLiteral("week.day.") + day.dayKey);
    AccessibleTexts::setName(this, day.accessibilityLabel);
    if (textChanged)
        updateGeometry();
    update();
    // Comes last, so that a screen reader asking back finds the new state in m_day.
    if (selectionChanged)
        SelectableButtonAccessible::announceSelectionChange(this);
}

// The widest of weekday, total with dot, and circle with ring decides. With a weekday of 22 and a
// total of 30, that is 30 + 5 + 3 = 38 against 26 + 4 = 30, so the hint is 38 + 8 = 46. Fractions
// round up so that the text isn't cut.
QSize WeekStripDayButton::sizeHint() const
{
    const QFontMetricsF caption(captionFont(this));
    const double totalWidth = TabularDigits::width(captionFont(this, true), m_day.totalText) + deficitDotSide + 3;
    const double width =
        std::max({caption.horizontalAdvance(m_day.weekdayText), totalWidth, circleSide + 2 * ringOutset});
    const double height = caption.height() * 2 + circleSide + 2 * lineSpacing;
    return {int(std::ceil(width + 2 * horizontalPadding)),
            std::max(int(std::ceil(height)), int(WeekStripModel::minimumCellHeight))};
}

// A cell may shrink to the circle with its ring, 26 + 4 = 30 wide, even if its texts need more;
// the height doesn't give way.
QSize WeekStripDayButton::minimumSizeHint() const
{
    return {int(circleSide + 2 * ringOutset), sizeHint().height()};
}

void WeekStripDayButton::paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const auto resolve = [&](const WeekStripColors::Color &color) {
        return WeekStripColors::resolve(color, theme, scheme);
    };
    const QFont caption = captionFont(this);
    const double lineHeight = QFontMetricsF(caption).height();
    const double stackHeight = lineHeight * 2 + circleSide + 2 * lineSpacing;
    // The stack is centred and y then walks down it: a stack 58 high in a cell of 70 starts 6
    // below the top.
    double y = rect.center().y() - stackHeight / 2;

    painter.setFont(caption);
    painter.setPen(resolve(m_colors.weekday));
    painter.drawText(QRectF(rect.left(), y, rect.width(), lineHeight), Qt::AlignCenter, m_day.weekdayText);
    y += lineHeight + lineSpacing;

    const QRectF circle(rect.center().x() - circleSide / 2, y, circleSide, circleSide);
    paintGlassSurface(
        painter, circle, circleSide / 2,
        GlassSurface::resolve(theme, scheme, resolve(m_colors.circleTint), resolve(m_colors.circleFallbackTint)));
    painter.setFont(numberFont(this, m_day.isSelected));
    painter.setPen(resolve(m_colors.dayNumber));
    painter.drawText(circle, Qt::AlignCenter, m_day.dayNumberText);
    if (FocusRing::isShown(*this)) {
        // Two outwards on each side makes a ring 30 wide around the circle of 26; half its width
        // as the radius keeps it round.
        const QRectF ring = circle.adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset);
        FocusRing::paint(painter, ring, ring.width() / 2, resolve(m_colors.focusRing), FocusRing::surfaceOf(*this));
    }
    y += circleSide + lineSpacing;

    const QFont totalFont = captionFont(this, true);
    painter.setFont(totalFont);
    const double textWidth = TabularDigits::width(totalFont, m_day.totalText);
    // Dot, gap and text are centred as one row: a text 30 wide with a dot makes 38 and starts 19
    // left of the centre, without a dot 15.
    const double rowWidth = textWidth + (m_day.isDeficit ? deficitDotSide + lineSpacing : 0);
    double x = rect.center().x() - rowWidth / 2;
    if (m_day.isDeficit) {
        const QRectF dot(x, y + (lineHeight - deficitDotSide) / 2, deficitDotSide, deficitDotSide);
        painter.setPen(m_colors.deficitDotBorder ? QPen(resolve(*m_colors.deficitDotBorder), deficitDotBorderWidth)
                                                 : QPen(Qt::NoPen));
        painter.setBrush(SemanticColors::of(scheme).red);
        // A pen straddles its path, so the ellipse shrinks by half the border: 4 wide with a
        // border of 1 still fills the dot's 5.
        const double inset = m_colors.deficitDotBorder ? deficitDotBorderWidth / 2 : 0;
        painter.drawEllipse(dot.adjusted(inset, inset, -inset, -inset));
        x += deficitDotSide + lineSpacing;
    }
    painter.setPen(resolve(m_colors.total));
    // Aligned left, so the extra pixel of width gives room without shifting the text.
    TabularDigits::draw(painter, QRectF(x, y, textWidth + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                        m_day.totalText);
}
