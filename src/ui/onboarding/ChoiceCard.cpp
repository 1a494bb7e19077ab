/*
 * Lays out and paints a card whose height follows from its width. textWidth() takes the margins,
 * the symbol column and the selection circle off the card's width, and both heightForWidth() and
 * paintFace() wrap the text to the result, so the height reserved is the height drawn. A change to
 * the horizontal layout in paintFace() therefore has to be made in textWidth() too.
 */
#include "ChoiceCard.h"

#include "OnboardingPainting.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr double margin = 14;
constexpr double spacing = 14;
constexpr double symbolFrame = 30;
constexpr double textSpacing = 3;
constexpr int preferredWidth = 496;

} // namespace

ChoiceCard::ChoiceCard(const QString &symbol, const QString &title, const QString &description, QWidget *parent)
    : SelectableCard(cornerRadius, parent), m_cardSymbol(symbol), m_title(title), m_description(description)
{
    setAccessibleName(title);
    setAccessibleDescription(description);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChoiceCard::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    setAccessibleDescription(description);
    // The new text may wrap to another number of lines, so the layout has to ask for the height
    // again before the repaint.
    updateGeometry();
    update();
}

void ChoiceCard::setDisabledOpacity(double opacity)
{
    m_disabledOpacity = opacity;
    update();
}

double ChoiceCard::textWidth(double width) const
{
    // At 496 wide with a 20 wide selection circle, 496 - 28 - 30 - 20 - 28 leaves 390 for the
    // text. The floor of 40 keeps a very narrow card from wrapping to a zero or negative width.
    const double selection = OnboardingPainting::symbolSize(this, TextStyle::title2);
    return std::max(40.0, width - 2 * margin - symbolFrame - selection - 2 * spacing);
}

int ChoiceCard::heightForWidth(int width) const
{
    // The symbol's frame sets the least height: with text lower than 30 the card is 30 + 28 = 58
    // high.
    const double text = OnboardingPainting::headingHeight(this, m_title, m_description, textWidth(width), textSpacing);
    return int(std::ceil(std::max(text, symbolFrame) + 2 * margin));
}

QSize ChoiceCard::sizeHint() const
{
    return {preferredWidth, heightForWidth(preferredWidth)};
}

QSize ChoiceCard::minimumSizeHint() const
{
    // The height at the page's width: a narrower minimum would make the scroll area scroll for it.
    return {200, heightForWidth(preferredWidth)};
}

void ChoiceCard::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    // Set before anything is drawn, so it fades the card, the symbols and the text alike.
    if (!isEnabled())
        painter.setOpacity(m_disabledOpacity);
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const QColor secondary = SemanticColors::of(scheme).secondaryLabel;
    const bool selected = isChecked();
    const QColor mark = selected ? theme.readableAccent(scheme) : secondary;
    const QRectF card = QRectF(rect());
    paintCard(painter);

    const QRectF content = card.adjusted(margin, margin, -margin, -margin);
    const double symbol = OnboardingPainting::symbolSize(this, TextStyle::title2);
    // Centred in its 30 wide column: a 20 wide symbol starts 5 in, and the text's left edge
    // doesn't depend on the symbol's size.
    SymbolIconPainter::paint(
        painter, QRectF(content.left() + (symbolFrame - symbol) / 2, content.center().y() - symbol / 2, symbol, symbol),
        m_cardSymbol, mark);
    SymbolIconPainter::paint(painter,
                             QRectF(content.right() - symbol, content.center().y() - symbol / 2, symbol, symbol),
                             selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), mark);

    const double width = textWidth(card.width());
    const double height = OnboardingPainting::headingHeight(this, m_title, m_description, width, textSpacing);
    const QRectF text(content.left() + symbolFrame + spacing, content.center().y() - height / 2, width, height);
    OnboardingPainting::drawHeading(painter, this, text, m_title, m_description, textSpacing);
}
