/*
 * Shows a header with a badge and, below it, a card whose rows are rebuilt from the model.
 * refresh() empties the card, makes a new OnboardingSummary from the model's source, project name
 * and preferences, and lays its entries out in rows with separators between them. No model signal
 * is connected here, so after construction the card changes only when refresh() is called. Each
 * rebuild replaces the item widgets.
 */
#include "SummaryStepView.h"

#include "OnboardingPainting.h"
#include "OnboardingPicture.h"
#include "StepHeading.h"
#include "SummaryItem.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingSummary.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int badgeSide = 62;
constexpr int cardInset = 20;
constexpr int cardSpacing = 16;
constexpr int itemSpacing = 24;
constexpr double cardRadius = 14;

// The check mark on its faint accent circle; decoration only.
class DoneBadge : public OnboardingPicture
{
public:
    DoneBadge() { setFixedSize(badgeSide, badgeSide); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.accent, 0.1));
        painter.drawEllipse(QRectF(rect()));
        const double side = 25;
        // Centred by hand: (62 - 25) / 2 puts the check mark 18.5 from the left and top.
        SymbolIconPainter::paint(painter, QRectF((badgeSide - side) / 2, (badgeSide - side) / 2, side, side),
                                 QStringLiteral("checkmark"), theme.readableAccent(theme.scheme()));
    }
};

// The summary's rounded card.
class SummaryCard : public QWidget
{
public:
    SummaryCard() = default;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor secondary = SemanticColors::of(themeOf(this).scheme()).secondaryLabel;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        OnboardingPainting::fillCard(painter, QRectF(rect()), cardRadius, withOpacity(secondary, 0.035),
                                     withOpacity(secondary, 0.14), 1);
    }
};

// Only the label is a key to be localized; the value is shown as it comes.
SummaryItem *itemOf(const OnboardingSummary::Item &item)
{
    return new SummaryItem(localizedText(item.labelKey), item.symbol, item.value);
}

// Lays the entries side by side with equal stretch, so two share the width evenly after the 24 px
// gap and a single one fills the row. Null entries are skipped, which lets a caller pass an
// optional entry without choosing between row shapes.
QWidget *rowOf(std::initializer_list<const OnboardingSummary::Item *> items)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(itemSpacing);
    for (const OnboardingSummary::Item *item : items) {
        if (item)
            layout->addWidget(itemOf(*item), 1, Qt::AlignTop);
    }
    return row;
}

} // namespace

// m_card has to be declared before m_rows in the class, since members are initialised in that
// order and the layout is installed on the card. The card has no parent until it joins the page's
// layout below.
SummaryStepView::SummaryStepView(OnboardingModel &model, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.done.title"), {appDisplayName()}), QString(), parent), m_card(new SummaryCard), m_rows(new QVBoxLayout(m_card))
{
    // The header replaces the step heading: the badge beside the closing title.
    heading()->hide();
    auto *header = new QHBoxLayout;
    header->setSpacing(18);
    header->addWidget(new DoneBadge, 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(7);
    // The qualified call is needed: a plain title here would name the variable being declared.
    auto *title = new ThemedLabel(OnboardingPage::title(), TextStyle::title);
    title->setWeight(FontWeight::bold);
    title->setWordWrap(true);
    title->setObjectName(QStringLiteral("onboarding.done.title"));
    auto *description = new ThemedLabel(localizedText(QStringLiteral("onboarding.done.description")),
                                        TextStyle::callout, TextLevel::secondary);
    description->setWordWrap(true);
    titles->addWidget(title);
    titles->addWidget(description);
    // The stretch gives the titles all the width the badge leaves, so they wrap there.
    header->addLayout(titles, 1);
    content()->setSpacing(24);
    content()->addLayout(header);
    m_rows->setContentsMargins(cardInset, cardInset, cardInset, cardInset);
    m_rows->setSpacing(cardSpacing);
    m_card->setObjectName(QStringLiteral("onboarding.done.summary"));
    content()->addWidget(m_card);
    refresh();
}

// Searches through the row widgets too, as the items sit one level below the card. The pointers
// are valid until the next refresh(), which deletes the items.
QList<SummaryItem *> SummaryStepView::items() const
{
    return m_card->findChildren<SummaryItem *>();
}

void SummaryStepView::refresh()
{
    // takeAt() hands over the layout item but not its widget, so both are deleted, the widget
    // first while the item can still name it. Deleting a row takes its summary items along; the
    // loop ends when the layout is empty and takeAt() returns null.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const OnboardingSummary summary =
        OnboardingSummary::make(model().source(), model().projectName(), model().prefs());
    m_rows->addWidget(rowOf({&summary.storage, &summary.entry}));
    m_rows->addWidget(new SeparatorLine);
    m_rows->addWidget(rowOf({&summary.schedule}));
    m_rows->addWidget(new SeparatorLine);
    m_rows->addWidget(rowOf({&summary.menuBarTime, &summary.menuBarClick}));
    if (summary.hasLastRow()) {
        m_rows->addWidget(new SeparatorLine);
        // Either entry may be absent: with a project but no hot key, the project fills the row
        // alone.
        m_rows->addWidget(rowOf({summary.hotKey ? &*summary.hotKey : nullptr, summary.project ? &*summary.project : nullptr}));
    }
}
