/*
 * Builds one card per storage the model lists and keeps the cards in step with it. A click passes
 * the card's source to the model, and the model's signals lead back to refresh(), which reads the
 * list again and updates the existing cards. No cards are added or removed after construction, so
 * cards and list entries are paired by position.
 */
#include "StorageStepView.h"

#include "ChoiceCard.h"
#include "ChoiceGroup.h"
#include "onboarding/OnboardingModel.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"

#include <QVBoxLayout>

namespace {

constexpr int cardSpacing = 12;

} // namespace

StorageStepView::StorageStepView(OnboardingModel &model, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.source.title"), {appDisplayName()}),
                     localizedText(QStringLiteral("onboarding.source.description")), parent),
      m_group(new ChoiceGroup(ChoiceGroup::Arrows::both, 1, this))
{
    auto *cards = new QWidget;
    auto *stack = new QVBoxLayout(cards);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(cardSpacing);
    for (const OnboardingStorageCard &card : model.storageCards()) {
        auto *button = new ChoiceCard(card.symbol, card.title, card.description, cards);
        button->setObjectName(card.identifier);
        button->setEnabled(card.enabled);
        button->setDisabledOpacity(card.opacity);
        stack->addWidget(button);
        m_group->add(button);
        // The source is copied because card ends with its loop pass, while the handler lives as
        // long as the button.
        connect(button, &QAbstractButton::clicked, this,
                [&model, source = card.source] { model.chooseSource(source); });
    }
    content()->addWidget(cards);
    connect(&model, &OnboardingModel::sourceChanged, this, &StorageStepView::refresh);
    // A pairing link may connect the profile while the page shows.
    connect(&model, &OnboardingModel::navigationChanged, this, &StorageStepView::refresh);
    refresh();
}

QList<ChoiceCard *> StorageStepView::cards() const
{
    QList<ChoiceCard *> found;
    // The cast holds because the constructor puts nothing but ChoiceCard objects into the group.
    for (const auto &button : m_group->buttons())
        found << static_cast<ChoiceCard *>(button.data());
    return found;
}

QWidget *StorageStepView::firstFocus() const
{
    return m_group->tabStop();
}

void StorageStepView::refresh()
{
    QList<bool> checked;
    const QList<ChoiceCard *> shown = cards();
    const QList<OnboardingStorageCard> offered = model().storageCards();
    // Stops at the shorter list, so a changed count cannot index past either end. The model must
    // keep its order, or a card would take another storage's state.
    for (qsizetype i = 0; i < offered.size() && i < shown.size(); ++i) {
        const OnboardingStorageCard &card = offered.at(i);
        shown.at(i)->setEnabled(card.enabled);
        shown.at(i)->setDescription(card.description);
        checked << card.selected;
    }
    m_group->setChecked(checked);
}
