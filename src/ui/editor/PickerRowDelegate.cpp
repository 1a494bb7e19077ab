/*
 * Sizes and paints the rows from the model's roles and the theme of the widget they are in.
 * Headers and items part early in paint(): a header goes to paintHeader(), which the list also
 * calls for its pinned copy, so both look alike. Heights follow the font in use, and the layout
 * and the pinned header share headerHeight(), so padding or font changes reach both.
 */
#include "PickerRowDelegate.h"

#include "PickerListModel.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr int horizontalPadding = 12;
constexpr int rowVerticalPadding = 7;
constexpr int headerVerticalPadding = 4;
constexpr double highlightOpacity = 0.18;
constexpr double hoverOpacity = 0.06;
constexpr double barOpacity = 0.92;

QFont headerFont(const QWidget *widget)
{
    return themeFont(widget, TextStyle::caption, FontWeight::bold);
}

} // namespace

int PickerRowDelegate::headerHeight(const QWidget *widget)
{
    // Rounded up so that a fractional font height is not cut: 13.2 becomes 14, and the padding
    // above and below makes it 22.
    return int(std::ceil(QFontMetricsF(headerFont(widget)).height())) + 2 * headerVerticalPadding;
}

int PickerRowDelegate::rowHeight(const QWidget *widget)
{
    return int(std::ceil(QFontMetricsF(themeFont(widget, TextStyle::body)).height())) + 2 * rowVerticalPadding;
}

QSize PickerRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool header = index.data(PickerListModel::IsHeaderRole).toBool();
    return {option.rect.width(), header ? headerHeight(option.widget) : rowHeight(option.widget)};
}

void PickerRowDelegate::paintHeader(QPainter *painter, const QRect &rect, const QString &title, const QWidget *widget)
{
    const Theme theme = themeOf(widget);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    // Slightly see-through, so rows passing under the pinned header show faintly.
    painter->fillRect(rect, withOpacity(colors.window, barOpacity));
    const QFont font = headerFont(widget);
    painter->setFont(font);
    painter->setPen(colors.secondaryLabel);
    const QRect text = rect.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    // Measured with the font being painted, so the shortened title fits between the paddings.
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(font).elidedText(title, Qt::ElideRight, text.width()));
}

void PickerRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString title = index.data(Qt::DisplayRole).toString();
    // Both ways out restore the painter, as the view goes on to paint other rows with it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.data(PickerListModel::IsHeaderRole).toBool()) {
        paintHeader(painter, option.rect, title, option.widget);
        painter->restore();
        return;
    }
    const Theme theme = themeOf(option.widget);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    const bool selected = index.data(PickerListModel::SelectedRole).toBool();
    QColor text = option.palette.color(QPalette::WindowText);
    // The first match wins: a chosen row that is also highlighted or under the pointer shows only
    // the accent fill.
    if (selected) {
        painter->fillRect(option.rect, theme.accent);
        text = inkOnAccent(theme);
    } else if (index.data(PickerListModel::HighlightedRole).toBool()) {
        painter->fillRect(option.rect, withOpacity(theme.accent, highlightOpacity));
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect, withOpacity(colors.primary, hoverOpacity));
    }
    const QRect content = option.rect.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    const QFont font = themeFont(option.widget, TextStyle::body);
    const QFontMetricsF metrics(font);
    int textWidth = content.width();
    if (selected) {
        // A font height of 16.4 gives a mark of 13. In a row 300 wide the text then gets 276 less
        // 21, which is 255, and ends before the mark.
        const double side = std::round(metrics.height() * 0.8);
        // center() rounds down to whole pixels: for a row 31 high at the top it says 15 where the
        // middle is 15.5, and the added half makes up for it.
        SymbolIconPainter::paint(*painter,
                                 QRectF(content.right() - side, content.center().y() - side / 2 + 0.5, side, side),
                                 QStringLiteral("checkmark"), text);
        textWidth -= int(side) + 8;
    }
    painter->setFont(font);
    painter->setPen(text);
    painter->drawText(QRect(content.left(), content.top(), textWidth, content.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(title, Qt::ElideRight, textWidth));
    painter->restore();
}
