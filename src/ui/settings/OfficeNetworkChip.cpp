/*
 * Builds a small row of symbol, name and remove button, and paints the capsule behind it. The
 * capsule's colour and painting are free functions that take any widget, so other controls can sit
 * on the same shape. A click on the button only emits the name; taking the chip away is left to
 * whoever receives the signal.
 */
#include "OfficeNetworkChip.h"

#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int leadingPadding = 13;
constexpr int trailingPadding = 11;
constexpr int itemSpacing = 6;
constexpr double symbolSide = 12;
constexpr double removeSide = 16;

} // namespace

// Looked up in the widget's current theme at each call and not stored, so the next repaint after a
// theme change uses the new colour.
QColor chipCapsuleColor(const QWidget &widget)
{
    return SemanticColors::of(themeOf(&widget).scheme()).quaternaryLabel;
}

void paintChipCapsule(QPainter &painter, const QWidget &widget)
{
    // Saved and restored so that a caller can go on painting with its own pen, brush and hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(chipCapsuleColor(widget));
    const QRectF capsule(widget.rect());
    // Half the height as radius makes both ends semicircles: a chip 20 high gets a radius of 10.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.restore();
}

OfficeNetworkChip::OfficeNetworkChip(const QString &name, QWidget *parent)
    : QWidget(parent), m_name(name), m_remove(new ThemedButton(ThemedButtonStyle::plain(6)))
{
    setObjectName(QStringLiteral("settings.officeNetwork"));
    setFixedHeight(chipHeight);
    const QString remove = localizedText(QStringLiteral("common.remove"));
    m_remove->setSymbol(QStringLiteral("xmark"));
    m_remove->setToolTip(remove);
    m_remove->setAccessibleName(remove);
    // The button's name is the same on every chip; the description tells which network it removes.
    m_remove->setAccessibleDescription(name);
    m_remove->setFixedSize(int(removeSide), int(removeSide));

    auto *label = new ThemedLabel(name, TextStyle::body);
    label->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(leadingPadding, 0, trailingPadding, 0);
    layout->setSpacing(itemSpacing);
    layout->addWidget(new SymbolView(QStringLiteral("wifi"), symbolSide, TextLevel::secondary));
    layout->addWidget(label);
    layout->addWidget(m_remove);

    connect(m_remove, &QAbstractButton::clicked, this, [this] { emit removeRequested(m_name); });
}

QColor OfficeNetworkChip::focusRingBackdrop() const
{
    return chipCapsuleColor(*this);
}

void OfficeNetworkChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintChipCapsule(painter, *this);
}
