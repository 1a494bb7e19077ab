/*
 * Builds the density and accent choices and keeps them in step with the preferences. A click only
 * writes through OnboardingAppearancePage; the change signals of Preferences then call refresh(),
 * which reads the selection back and hands it to both groups. Cards and swatches have an empty
 * nextCheckState(), so a press doesn't check them by itself. Buttons join a group in the order in
 * which refresh() lists their states, because the states are matched by position.
 */
#include "AppearanceStepView.h"

#include "AccentSwatch.h"
#include "ChoiceGroup.h"
#include "DensityCard.h"
#include "core/AppModel.h"
#include "onboarding/OnboardingAppearancePage.h"
#include "onboarding/OnboardingModel.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "ui/theme/ThemedLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace {

constexpr int cardSpacing = 14;
constexpr int gridRowSpacing = 8;

ThemedLabel *sectionLabel(const char *key)
{
    auto *label = new ThemedLabel(localizedText(QString::fromLatin1(key)), TextStyle::callout);
    label->setWeight(FontWeight::semibold);
    return label;
}

} // namespace

AppearanceStepView::AppearanceStepView(OnboardingModel &model, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.appearance.title")),
                     localizedText(QStringLiteral("onboarding.appearance.description")), parent),
      m_densityGroup(new ChoiceGroup(ChoiceGroup::Arrows::horizontal, 1, this)),
      m_swatchGroup(new ChoiceGroup(ChoiceGroup::Arrows::both, OnboardingAppearancePage::gridColumns, this))
{
    content()->setSpacing(14);
    content()->addWidget(sectionLabel("onboarding.appearance.density"));
    auto *cardRow = new QWidget;
    auto *cards = new QHBoxLayout(cardRow);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(cardSpacing);
    // Comfortable first, then compact: refresh() passes {!compact, compact} by position, so
    // swapping this order would mark the wrong card.
    for (const bool compact : {false, true}) {
        const QString key = compact ? QStringLiteral("onboarding.appearance.compact")
                                    : QStringLiteral("onboarding.appearance.comfortable");
        auto *card = new DensityCard(compact, localizedText(key), localizedText(key + QStringLiteral(".description")),
                                     cardRow);
        card->setObjectName(key);
        cards->addWidget(card, 1);
        m_cards << card;
        m_densityGroup->add(card);
        // `this->model()` is spelled out because plain `model` names the constructor's parameter,
        // which the lambda doesn't capture.
        connect(card, &QAbstractButton::clicked, this,
                [this, compact] { OnboardingAppearancePage(this->model().prefs()).chooseCompactRows(compact); });
    }
    content()->addWidget(cardRow);
    content()->addSpacing(4);
    content()->addWidget(sectionLabel("onboarding.appearance.accent"));

    auto *grid = new QWidget;
    grid->setAccessibleName(localizedText(QStringLiteral("onboarding.appearance.accent")));
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setVerticalSpacing(gridRowSpacing);
    const int columns = OnboardingAppearancePage::gridColumns;
    const auto swatches = OnboardingAppearancePage(model.prefs()).swatches();
    for (int index = 0; index < swatches.size(); ++index) {
        auto *swatch = new AccentSwatch(swatches.at(index).accent, swatches.at(index).accessibleName, grid);
        // Filled row by row with the same column count the swatch group got, so Up and Down reach
        // the swatch right above or below. With 6 columns, index 8 goes to row 1, column 2.
        cells->addWidget(swatch, index / columns, index % columns, Qt::AlignCenter);
        m_swatches << swatch;
        m_swatchGroup->add(swatch);
        connect(swatch, &QAbstractButton::clicked, this, [this, accent = swatch->accent()] {
            OnboardingAppearancePage(this->model().prefs()).chooseAccent(accent);
        });
    }
    content()->addWidget(grid);

    Preferences &prefs = model.prefs();
    // The braced list compiles only while these signals share one signature.
    for (const auto signal : {&Preferences::compactRowsChanged, &Preferences::accentChoiceChanged,
                              &Preferences::customAccentHexChanged})
        connect(&prefs, signal, this, &AppearanceStepView::refresh);
    // The signals report later changes only, so the first selection is read here, once the buttons
    // are in their groups.
    refresh();
}

QWidget *AppearanceStepView::firstFocus() const
{
    // Null when no density card is enabled.
    return m_densityGroup->tabStop();
}

void AppearanceStepView::refresh()
{
    const OnboardingAppearancePage rules(model().prefs());
    const bool compact = rules.isCompactSelected();
    m_densityGroup->setChecked({!compact, compact});
    QList<bool> selected;
    for (const OnboardingAppearancePage::Swatch &swatch : rules.swatches())
        selected << swatch.selected;
    m_swatchGroup->setChecked(selected);
}
