#include "WeekdayChipRow.h"

#include "WeekdayChip.h"

#include <QHBoxLayout>

namespace {

constexpr int chipSpacing = 6;
constexpr int dayCount = 7;

} // namespace

WeekdayChipRow::WeekdayChipRow(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(chipSpacing);
    // Made at once, so the chips take their place in the Tab order with the row.
    for (int i = 0; i < dayCount; ++i) {
        auto *chip = new WeekdayChip(this);
        layout->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, chip] { emit toggled(chip->weekday()); });
        m_chips << chip;
    }
}

void WeekdayChipRow::setChips(const QList<GoalSettingsModel::WeekdayChip> &chips)
{
    Q_ASSERT(chips.size() == m_chips.size());
    for (qsizetype i = 0; i < std::min(chips.size(), m_chips.size()); ++i)
        m_chips.at(i)->setChip(chips.at(i));
}
