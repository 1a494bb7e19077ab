/*
 * Builds a card for each entry of a small table and ties them to one yes-or-no answer in the
 * model. A click writes the answer to the model; the model's change signal then runs refresh(),
 * which marks the cards from the model's value. An answer changed elsewhere therefore shows here
 * too.
 */
#include "ServerDataStepView.h"

#include "ChoiceCard.h"
#include "ChoiceGroup.h"
#include "onboarding/OnboardingModel.h"
#include "platform/LocalizedText.h"

#include <QVBoxLayout>

namespace {

constexpr int cardSpacing = 12;

struct DataCard {
    bool hasData;
    const char *symbol;
    const char *title;
    const char *description;
};

// The order counts: refresh() marks the cards by position, not by hasData.
constexpr DataCard dataCards[] = {
    {true, "arrow.down.circle", "onboarding.tevra_data.existing", "onboarding.tevra_data.existing.description"},
    {false, "sparkles", "onboarding.tevra_data.fresh", "onboarding.tevra_data.fresh.description"},
};

} // namespace

ServerDataStepView::ServerDataStepView(OnboardingModel &model, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.tevra_data.title")),
                     localizedText(QStringLiteral("onboarding.tevra_data.description")), parent),
      m_group(new ChoiceGroup(ChoiceGroup::Arrows::both, 1, this))
{
    auto *cards = new QWidget;
    auto *stack = new QVBoxLayout(cards);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(cardSpacing);
    for (const DataCard &card : dataCards) {
        const QString title = localizedText(QString::fromLatin1(card.title));
        auto *button = new ChoiceCard(QString::fromLatin1(card.symbol), title,
                                      localizedText(QString::fromLatin1(card.description)), cards);
        button->setObjectName(title);
        stack->addWidget(button);
        m_group->add(button);
        // hasData is copied into the handler, but the model is held by reference and must outlive
        // the cards.
        connect(button, &QAbstractButton::clicked, this, [&model, hasData = card.hasData] { model.setTevraHasData(hasData); });
    }
    content()->addWidget(cards);
    connect(&model, &OnboardingModel::tevraHasDataChanged, this, &ServerDataStepView::refresh);
    // The signal reports later changes only, so the current answer is marked here.
    refresh();
}

QWidget *ServerDataStepView::firstFocus() const
{
    return m_group->tabStop();
}

void ServerDataStepView::refresh()
{
    // Same order as dataCards: true gives {true, false}, which marks the first card.
    m_group->setChecked({model().tevraHasData(), !model().tevraHasData()});
}
