/*
 * Stacks the weekday header, a two-page body and the legend bar, and fills them from the model.
 * Each change signal runs refresh(), which hands the whole grid to the children and then picks the
 * body's page. Data flows one way, from the model to the widgets.
 */
#include "MonthContentView.h"

#include "MonthDayGrid.h"
#include "MonthErrorView.h"
#include "MonthLegendBar.h"
#include "MonthWeekdayHeader.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

// m_body must stay declared before m_grid and m_error: members are initialised in declaration
// order, and both take it as their parent.
MonthContentView::MonthContentView(AppModel &app, QWidget *parent)
    : QWidget(parent),
      m_model(app),
      m_header(new MonthWeekdayHeader(this)),
      m_body(new QStackedWidget(this)),
      m_grid(new MonthDayGrid(m_body)),
      m_error(new MonthErrorView(m_body)),
      m_legendBar(new MonthLegendBar(this))
{
    setObjectName(QStringLiteral("main.monthView"));
    m_body->addWidget(m_grid);
    m_body->addWidget(m_error);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body, 1);
    layout->addWidget(m_legendBar);
    connect(&m_model, &MonthContentModel::changed, this, &MonthContentView::refresh);
    // The signal tells only of later changes, so the first fill is done here.
    refresh();
}

void MonthContentView::refresh()
{
    const MonthGrid &grid = m_model.grid();
    m_header->setTitles(grid.weekdayTitles);
    m_grid->setGrid(grid);
    m_legendBar->setGrid(grid);
    const auto &error = m_model.errorText();
    m_error->setError(error.value_or(QString()), m_model.errorDetail());
    // Whether an error text is present decides the page, even if that text is empty. The cast
    // gives both branches one pointer type.
    m_body->setCurrentWidget(error ? static_cast<QWidget *>(m_error) : m_grid);
    m_legendBar->setVisible(!error);
}

void MonthContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeOf(this).windowBackground());
}
