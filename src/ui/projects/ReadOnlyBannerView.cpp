/*
 * Shows a lock beside a wrapping text on a rounded, tinted background. The text alone drives the
 * widget: setting it also updates the accessible name and decides whether the banner is visible,
 * and it starts hidden because no text is set yet.
 */
#include "ReadOnlyBannerView.h"

#include "text/ColorHelpers.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double fillOpacity = 0.08;
constexpr double cornerRadius = 8;
constexpr int paddingX = 10;
constexpr int paddingY = 8;
constexpr double lockSide = 12;

} // namespace

ReadOnlyBannerView::ReadOnlyBannerView(QWidget *parent)
    : QWidget(parent), m_label(new ThemedLabel(TextStyle::caption, TextLevel::secondary, this))
{
    setObjectName(QStringLiteral("projects.readOnlyBanner"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    layout->setSpacing(6);
    // Aligned to the top so the lock stays by the first line when the text wraps onto several.
    layout->addWidget(new SymbolView(QStringLiteral("lock.fill"), lockSide, TextLevel::secondary, this), 0,
                      Qt::AlignTop);
    layout->addWidget(m_label, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    hide();
}

void ReadOnlyBannerView::setText(const QString &text)
{
    m_label->setText(text);
    setAccessibleName(text);
    setVisible(!text.isEmpty());
}

QString ReadOnlyBannerView::text() const
{
    return m_label->text();
}

void ReadOnlyBannerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The accent is read on each paint, so a repaint is enough to pick up a changed theme. At 0.08
    // opacity the background behind still shows through.
    painter.fillPath(shape, withOpacity(themeOf(this).accent, fillOpacity));
}
