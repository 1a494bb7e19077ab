/*
 * Builds a caption with a scrolling strip of chips beside it, and fills the strip from the model.
 * The constructor sets up the fixed parts once; refresh() then replaces the buttons and the
 * caption's font, so no chip exists before its first call. A click hands the chip back to the
 * model, which does the opening.
 */
#include "WeekUntimedRow.h"

#include "platform/LocalizedText.h"
#include "text/UuidText.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "week/WeekContentModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

WeekUntimedRow::WeekUntimedRow(WeekContentModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_label(new QLabel(localizedText(QStringLiteral("week.timeline.untimed")), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_label);
    auto *scroll = new QScrollArea(this);
    // The chips are the Tab stops; the row scrolls to the focused one by itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *chips = new QWidget(scroll);
    chips->setAutoFillBackground(false);
    m_chipLayout = new QHBoxLayout(chips);
    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    m_chipLayout->addStretch(1);
    scroll->setWidget(chips);
    scroll->setFixedHeight(32);
    layout->addWidget(scroll, 1);
}

void WeekUntimedRow::refresh()
{
    qDeleteAll(m_chips);
    m_chips.clear();
    m_label->setFont(themeFont(this, TextStyle::caption));
    for (const WeekUntimedChip &chip : m_model.untimedChips()) {
        auto *button = new ThemedButton(chip.text, ThemedButtonStyle::plain(5), this);
        button->setObjectName(QStringLiteral("week.untimed.") + uuidUpper(chip.entryID));
        // Captured by value, as the loop's reference is gone by the time of a click.
        connect(button, &QAbstractButton::clicked, this, [this, chip] { m_model.openUntimed(chip); });
        // The last item is the stretch that keeps the chips at the left: with two chips count() is
        // 3, so the third goes in at index 2.
        m_chipLayout->insertWidget(m_chipLayout->count() - 1, button);
        m_chips.append(button);
    }
}
