/*
 * Builds the symbol, labels and buttons once and lays them out in a column; after that,
 * showContent() fills them from m_content and hides what the content lacks. The click handlers
 * look into m_content at the moment of the click, so setContent() can swap the actions without
 * reconnecting anything. The buttons are a local ThemedButton subclass that replaces the size and
 * the face and leaves the interaction to its base.
 */
#include "ThemedEmptyState.h"

#include "SymbolView.h"
#include "ThemeRoot.h"
#include "ThemedButton.h"
#include "ThemedLabel.h"
#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr double symbolSide = 34;
// Comes on top of the layout's spacing, so symbol and title are 8 + 2 = 10 pixels apart.
constexpr int symbolGap = 2;
constexpr int spacing = 8;
constexpr int actionSpacing = 6;
// Lies inside the actions' own widget, so it disappears with them. Together with the layout's
// spacing the first button starts 8 + 12 = 20 pixels below the text.
constexpr int actionTopPadding = 12;
constexpr int margin = 24;
constexpr double orTracking = 0.8;

// An outlined rounded rectangle around a medium-weight callout label, with the shared hover, press
// and focus feedback.
class OutlinedActionButton : public ThemedButton
{
public:
    static constexpr double cornerRadius = 8;
    static constexpr double horizontalPadding = 12;
    static constexpr double verticalPadding = 5;
    static constexpr double outlineOpacity = 0.35;

    explicit OutlinedActionButton(QWidget *parent = nullptr)
        : ThemedButton(ThemedButtonStyle::plain(cornerRadius), parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The label plus padding on both sides, rounded up so that the text is not cut: a label 60.4
    // wide and 16 high gives 84.4 by 26, thus 85 by 26. The minimum is the same, so a tight layout
    // has no leave to squeeze the button.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(labelFont());
        return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * horizontalPadding)),
                int(std::ceil(metrics.height() + 2 * verticalPadding))};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &) override
    {
        const ColorScheme scheme = themeOf(this).scheme();
        // The base class paints its feedback and focus ring after the face, so the painter's state
        // is put back at the end.
        painter.save();
        painter.setPen(QPen(withOpacity(SemanticColors::of(scheme).secondaryLabel, outlineOpacity), 1));
        painter.setBrush(Qt::NoBrush);
        // A pen of width 1 is centred on its path. Moving the path in by half a pixel keeps the
        // whole line within the rectangle: for a width of 100 it runs from 0.5 to 99.5 and covers
        // 0 to 1 and 99 to 100. The radius shrinks by the same half, which leaves the outer edge
        // at the full corner radius.
        const QRectF edge = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(edge, cornerRadius - 0.5, cornerRadius - 0.5);
        painter.setFont(labelFont());
        painter.setPen(SemanticColors::of(scheme).label);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text());
        painter.restore();
    }

private:
    // Used for measuring and for drawing; different fonts there would make the label miss its
    // frame.
    QFont labelFont() const { return themeFont(this, TextStyle::callout, FontWeight::medium); }
};

} // namespace

// The parts are created without a parent and get one when they are added to the layouts below.
ThemedEmptyState::ThemedEmptyState(EmptyStateContent content, QWidget *parent)
    : QWidget(parent),
      m_content(std::move(content)),
      m_symbol(new SymbolView({}, symbolSide, TextLevel::tertiary)),
      m_title(new ThemedLabel(TextStyle::title3)),
      m_message(new ThemedLabel(TextStyle::body, TextLevel::secondary)),
      m_actions(new QWidget),
      m_primary(new OutlinedActionButton),
      m_or(new ThemedLabel(TextStyle::caption2, TextLevel::tertiary)),
      m_secondary(new OutlinedActionButton)
{
    m_title->setWeight(FontWeight::semibold);
    for (QLabel *label : {static_cast<QLabel *>(m_title), static_cast<QLabel *>(m_message)}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // Characters such as angle brackets appear as written; QLabel's default would guess
        // whether the text is markup.
        label->setTextFormat(Qt::PlainText);
    }
    m_or->setWeight(FontWeight::semibold);
    m_or->setTracking(orTracking);
    m_or->setText(localizedText(QStringLiteral("common.or")));
    m_or->setAccessibleName(localizedText(QStringLiteral("common.or.accessibility")));

    auto *actions = new QVBoxLayout(m_actions);
    actions->setContentsMargins(0, actionTopPadding, 0, 0);
    actions->setSpacing(actionSpacing);
    actions->addWidget(m_primary, 0, Qt::AlignHCenter);
    actions->addWidget(m_or, 0, Qt::AlignHCenter);
    actions->addWidget(m_secondary, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    // This stretch and the one at the end share the spare height equally, which centres the
    // column.
    layout->addStretch();
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addSpacing(symbolGap);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addWidget(m_actions);
    layout->addStretch();

    connect(m_primary, &QAbstractButton::clicked, this, [this] {
        if (m_content.showsAction())
            m_content.action();
    });
    connect(m_secondary, &QAbstractButton::clicked, this, [this] {
        if (m_content.showsSecondaryAction())
            m_content.secondaryAction();
    });
    showContent();
}

void ThemedEmptyState::setContent(EmptyStateContent content)
{
    m_content = std::move(content);
    showContent();
}

// Safe to repeat with any content: an absent text is replaced by an empty one, so nothing of the
// previous content stays behind. The second button and the "or" label sit inside the actions'
// widget, so hiding that hides them too, whatever their own setting.
void ThemedEmptyState::showContent()
{
    m_symbol->setSymbol(m_content.symbol);
    m_title->setText(m_content.title);
    m_message->setText(m_content.message.value_or(QString()));
    m_message->setVisible(m_content.message.has_value());
    m_actions->setVisible(m_content.showsAction());
    m_primary->setText(m_content.actionTitle.value_or(QString()));
    const bool secondary = m_content.showsSecondaryAction();
    m_or->setVisible(secondary);
    m_secondary->setVisible(secondary);
    m_secondary->setText(m_content.secondaryActionTitle.value_or(QString()));
    updateGeometry();
}
