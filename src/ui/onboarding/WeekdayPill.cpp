/*
 * Draws one checkable weekday button as a rounded cell with its short name centred, in the accent
 * while checked and in a faint label colour otherwise. The header overrides nextCheckState with an
 * empty body, so a click alone does not flip the state: the owner has to call setChecked.
 */
#include "WeekdayPill.h"

#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double offFillOpacity = 0.12;

} // namespace

WeekdayPill::WeekdayPill(int weekday, const QString &shortName, const QString &fullName, QWidget *parent)
    : ThemedButton(shortName, ThemedButtonStyle::plain(cornerRadius), parent), m_weekday(weekday)
{
    setCheckable(true);
    setAccessibleName(fullName);
    setObjectName(QStringLiteral("onboarding.weekday.%1").arg(weekday));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize WeekdayPill::sizeHint() const
{
    const QFontMetricsF metrics(themeFont(this, TextStyle::caption, FontWeight::semibold));
    // Rounds the text width up so that the name is not cut, then adds 12 px for both sides
    // together: 20.3 px of text gives 21 + 12 = 33.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 12, height};
}

QColor WeekdayPill::fill(const Theme &theme) const
{
    return isChecked() ? theme.accent : withOpacity(SemanticColors::of(theme.scheme()).secondaryLabel, offFillOpacity);
}

QColor WeekdayPill::focusRingFill(const Theme &theme, const ThemedButtonLook &) const
{
    return fill(theme);
}

void WeekdayPill::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    // Fills the whole widget instead of the rectangle passed in.
    const QRectF cell = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill(theme));
    painter.drawRoundedRect(cell, cornerRadius, cornerRadius);
    painter.setFont(themeFont(this, TextStyle::caption, FontWeight::semibold));
    painter.setPen(isChecked() ? inkOnAccent(theme) : colors.secondaryLabel);
    painter.drawText(cell, Qt::AlignCenter, text());
}
