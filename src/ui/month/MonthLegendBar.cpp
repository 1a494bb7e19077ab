/*
 * Lays out the legend text on the left and two keys on the right, the last one with a hatched
 * swatch. The widgets are made once, and setGrid() then only changes a tooltip and shows or hides
 * the keys. The swatch is painted through a callback given to the caption, which reads the theme
 * at each paint and so follows its changes.
 */
#include "MonthLegendBar.h"

#include "MonthCaption.h"
#include "MonthGoalLegend.h"
#include "month/MonthGrid.h"
#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"
#include "ui/theme/FutureDayBackground.h"
#include "ui/theme/ThemeRoot.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 4;
constexpr int spacing = 5;
constexpr int keySpacing = 12;
constexpr QSizeF futureSwatchSize(16, 14);
constexpr double swatchBorderOpacity = 0.3;

// The hatch in a small rounded frame, as the future days of the grid show it.
void paintFutureSwatch(const QWidget &owner, QPainter &painter, const QRectF &rect)
{
    const SemanticColors &colors = SemanticColors::of(themeOf(&owner).scheme());
    QPainterPath frame;
    frame.addRoundedRect(rect, 2, 2);
    // The clip holds the hatch inside the rounded frame and must end before the border is drawn
    // over its edge.
    painter.save();
    painter.setClipPath(frame);
    FutureDayBackground::paint(painter, rect, colors.primary);
    painter.restore();
    painter.setPen(QPen(withOpacity(colors.secondaryLabel, swatchBorderOpacity), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen one wide is centred on its path, so the half-pixel inset keeps the stroke inside rect;
    // the radius shrinks by the same half, from 2 to 1.5.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
}

} // namespace

MonthLegendBar::MonthLegendBar(QWidget *parent)
    : QWidget(parent),
      m_legendText(new MonthCaption(localizedText(QStringLiteral("month.hour_blocks.legend")), this)),
      m_goalLegend(new MonthGoalLegend(this)),
      m_futureDaysKey(new MonthCaption(localizedText(QStringLiteral("month.future_days")), this))
{
    m_legendText->setObjectName(QStringLiteral("month.hourBlocks.legend"));
    m_futureDaysKey->setObjectName(QStringLiteral("month.futureDays"));
    // The callback is stored in a child of this bar, so the captured `this` is there whenever the
    // child paints.
    m_futureDaysKey->setSwatch(futureSwatchSize, [this](QPainter &painter, const QRectF &rect) {
        paintFutureSwatch(*m_futureDaysKey, painter, rect);
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(spacing);
    layout->addWidget(m_legendText);
    layout->addStretch(1);
    // A layout of their own sets the keys 12 apart while the bar keeps 5. A hidden widget takes no
    // room in a box layout, so a single key still sits at the right edge.
    auto *keys = new QHBoxLayout;
    keys->setSpacing(keySpacing);
    keys->addWidget(m_goalLegend);
    keys->addWidget(m_futureDaysKey);
    layout->addLayout(keys);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MonthLegendBar::setGrid(const MonthGrid &grid)
{
    m_legendText->setToolTip(grid.legendHelpText);
    m_goalLegend->setVisible(grid.showsGoalLegend);
    m_futureDaysKey->setVisible(grid.showsFutureDaysKey);
}
