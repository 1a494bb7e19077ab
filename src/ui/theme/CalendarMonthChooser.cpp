/*
 * Lays out one button per month of the model's year and passes a click on to the model as the
 * chosen month. setLook must come first, as no cell is built without it; refresh then rebuilds
 * when the months or the locale differ from those last built, and otherwise updates the cells in
 * place. The model is held by reference and must outlive the chooser.
 */
#include "CalendarMonthChooser.h"

#include "CalendarMonthCell.h"
#include "theme/CalendarPickerModel.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int columns = 3;

} // namespace

CalendarMonthChooser::CalendarMonthChooser(CalendarPickerModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_grid(new QGridLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addLayout(m_grid);
    layout->addStretch();
    m_grid->setSpacing(int(CalendarPickerLook::monthGap));
    // Equal stretch, with cells that ignore their width hint, makes the columns equally wide.
    for (int column = 0; column < columns; ++column)
        m_grid->setColumnStretch(column, 1);
}

void CalendarMonthChooser::setLook(const CalendarPickerLook &look)
{
    m_look = look;
    rebuild();
}

void CalendarMonthChooser::refresh()
{
    // Changes made while the chooser is hidden are not picked up, so it needs another refresh once
    // shown.
    if (isHidden())
        return;
    if (m_model.monthsInYear() != m_builtMonths || m_model.locale() != m_builtLocale) {
        rebuild();
        return;
    }
    for (CalendarMonthCell *cell : std::as_const(m_cells))
        cell->refresh();
}

void CalendarMonthChooser::rebuild()
{
    for (CalendarMonthCell *cell : std::as_const(m_cells)) {
        m_grid->removeWidget(cell);
        // Out of the tree at once, deleted once the event that may have come from it is over.
        cell->hide();
        cell->setParent(nullptr);
        cell->deleteLater();
    }
    m_cells.clear();
    if (!m_look)
        return;
    setFixedWidth(int(std::ceil(m_look->gridWidth())));
    setMinimumHeight(int(std::ceil(m_look->chooserMinimumHeight())));
    const QList<CalendarPickerMonth> months = m_model.monthsInYear();
    m_builtMonths = months;
    m_builtLocale = m_model.locale();
    for (qsizetype i = 0; i < months.size(); ++i) {
        auto *cell = new CalendarMonthCell(m_model, months[i], this);
        connect(cell, &CalendarMonthCell::clicked, this, [this, month = months[i]] { m_model.chooseMonth(month); });
        // Index 7 goes to row 2, column 1.
        m_grid->addWidget(cell, int(i / columns), int(i % columns));
        m_cells.append(cell);
    }
}
