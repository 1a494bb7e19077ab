/*
 * Lays out a row of day buttons between a previous and a next week button. Clicks go to the
 * strip's model, and its changed signal comes back to refresh(), which replaces the day buttons
 * only if the days themselves differ and otherwise updates them in place. The view also makes
 * keyboard focus visible on plain arrow keys and when the main window shows, and fills its
 * background only for the accent strip.
 */
#include "WeekStripView.h"

#include "WeekStripDayButton.h"
#include "WeekStripWeekButton.h"
#include "platform/LocalizedText.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/theme/ThemeRoot.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int spacing = 2;
constexpr int horizontalMargin = 4;
constexpr int verticalMargin = 8;

} // namespace

WeekStripView::WeekStripView(AppModel &app, QWidget *parent)
    : QWidget(parent),
      m_model(app),
      m_layout(new QHBoxLayout(this)),
      m_previous(new WeekStripWeekButton(QStringLiteral("chevron.left"),
                                         localizedText(QStringLiteral("commands.previous_week")), this)),
      m_next(new WeekStripWeekButton(QStringLiteral("chevron.right"),
                                     localizedText(QStringLiteral("commands.next_week")), this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout->setContentsMargins(horizontalMargin, verticalMargin, horizontalMargin, verticalMargin);
    m_layout->setSpacing(spacing);
    m_previous->setObjectName(QStringLiteral("week.previousWeek"));
    m_next->setObjectName(QStringLiteral("week.nextWeek"));
    m_layout->addWidget(m_previous);
    m_layout->addWidget(m_next);
    // Key presses go to the focused button, not to this view, so each button is watched.
    m_previous->installEventFilter(this);
    m_next->installEventFilter(this);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { m_model.stepWeek(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { m_model.stepWeek(1); });
    connect(&m_model, &WeekStripModel::changed, this, &WeekStripView::refresh);
    refresh();
}

void WeekStripView::refresh()
{
    const QList<WeekStripDay> days = m_model.days();
    bool sameDays = days.size() == m_days.size();
    // The size is compared first, so m_days is not read past its end. Order counts too: the same
    // keys in other places mean new buttons.
    for (qsizetype i = 0; sameDays && i < days.size(); ++i)
        sameDays = days[i].dayKey == m_days[i]->day().dayKey;
    if (!sameDays) {
        // Later: the click that changed the week may still be running in one of them.
        for (WeekStripDayButton *button : std::as_const(m_days)) {
            // A hidden widget takes no room in the layout, so the old days leave the row at once
            // although they are deleted later.
            button->hide();
            button->deleteLater();
        }
        m_days.clear();
        // Place 0 belongs to the previous-week button, so day i goes to i + 1. Old buttons
        // awaiting deletion are pushed behind the new ones.
        for (qsizetype i = 0; i < days.size(); ++i) {
            auto *button = new WeekStripDayButton(this);
            // Inserted before the next-week button, which stays last.
            m_layout->insertWidget(int(i) + 1, button, 1);
            button->show();
            button->installEventFilter(this);
            // The button has no day yet; the loop below sets it, so the date is read at the click.
            connect(button, &QAbstractButton::clicked, this, [this, button] { m_model.selectDay(button->day().date); });
            m_days.append(button);
        }
        updateTabOrder();
    }
    // Runs for kept and new buttons alike, so selection, totals and colours follow even when the
    // days stay the same.
    for (qsizetype i = 0; i < days.size(); ++i)
        m_days[i]->setDay(days[i], m_model.colorsOf(days[i]));

    const WeekStripColors plain = WeekStripColors::of(m_model.usesAccentStrip(), false, false);
    const auto chevron = WeekStripColors::chevron(m_model.usesAccentStrip());
    m_previous->setColors(chevron, plain.focusRing);
    m_next->setColors(chevron, plain.focusRing);
    update();
}

// Qt puts new widgets at the end of the tab chain, so without this the days would come after the
// next-week button.
void WeekStripView::updateTabOrder()
{
    QWidget *previous = m_previous;
    for (WeekStripDayButton *day : std::as_const(m_days)) {
        setTabOrder(previous, day);
        previous = day;
    }
    setTabOrder(previous, m_next);
}

void WeekStripView::mainWindowDidShow()
{
    const auto day = m_model.initialFocusDay();
    if (!day)
        return;
    for (WeekStripDayButton *button : std::as_const(m_days)) {
        if (button->day().date == *day) {
            // Switched on before the focus moves, so the day takes it with keyboard focus already
            // visible. If no button has the wanted date, nothing changes.
            KeyboardFocusVisibility::shared().setVisible(true);
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool WeekStripView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        constexpr auto chorded = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up
                           || key->key() == Qt::Key_Down;
        // Shift isn't in the mask: Shift+Left counts as moving by keyboard, Ctrl+Left doesn't. The
        // key itself is passed on untouched.
        if (arrow && !(key->modifiers() & chorded))
            KeyboardFocusVisibility::shared().setVisible(true);
    }
    return QWidget::eventFilter(watched, event);
}

void WeekStripView::paintEvent(QPaintEvent *)
{
    // Without the accent strip the colour is invalid and nothing is filled, which leaves the
    // parent's background showing.
    const QColor backdrop = focusRingBackdrop();
    if (!backdrop.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), backdrop);
}

QColor WeekStripView::focusRingBackdrop() const
{
    return m_model.usesAccentStrip() ? themeOf(this).accent : QColor();
}
