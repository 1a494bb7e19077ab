/*
 * Puts the header, the day grid or month chooser, and the footer around one CalendarPickerModel
 * that holds the selection, the month and the choosing state. Clicks call the model, its `changed`
 * signal comes back to refresh(), and refresh() reads the widgets' texts and visibility from the
 * model again, so no copy of that state is kept here. The one thing cached is the theme:
 * followTheme() compares it with the nearest root's, hands a new look to the sub-widgets and ends
 * in refresh(). The constructor finishes with followTheme(), which therefore also fills the
 * widgets for the first time.
 */
#include "ThemedCalendarPicker.h"

#include "CalendarDayGrid.h"
#include "CalendarMonthCell.h"
#include "CalendarMonthChooser.h"
#include "CalendarTitleButton.h"
#include "CalendarWeekdayRow.h"
#include "ThemeRoot.h"
#include "ThemedButton.h"
#include "platform/LocalizedText.h"
#include "theme/CalendarPickerLook.h"
#include "theme/CalendarPickerModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Both the layout's gap between sections and the divider's place in paintEvent() come from this
// value, so the two move together.
constexpr int sectionSpacing = 14;
constexpr int headerSpacing = 8;
constexpr int weekdaySpacing = 6;

ThemedButton *stepButton(const char *objectName, QWidget *parent)
{
    auto *button = new ThemedButton(ThemedButtonStyle::plain(CalendarPickerLook::headerCornerRadius), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    const int side = int(CalendarPickerLook::stepButtonSide);
    button->setFixedSize(side, side);
    return button;
}

} // namespace

ThemedCalendarPicker::ThemedCalendarPicker(const QDateTime &selection, QWidget *parent)
    : QWidget(parent),
      m_model(new CalendarPickerModel(selection, locale(), this)),
      m_header(new QWidget(this)),
      m_title(new CalendarTitleButton(m_header)),
      m_previous(stepButton("calendar.previous", m_header)),
      m_next(stepButton("calendar.next", m_header)),
      m_days(new QWidget(this)),
      m_weekdays(new CalendarWeekdayRow(*m_model, m_days)),
      m_grid(new CalendarDayGrid(*m_model, m_days)),
      m_chooser(new CalendarMonthChooser(*m_model, this)),
      m_footer(new QWidget(this)),
      m_today(new ThemedButton(localizedText(QStringLiteral("common.today")), ThemedButtonStyle::bordered(), m_footer)),
      m_done(new ThemedButton(localizedText(QStringLiteral("common.done")), ThemedButtonStyle::prominent(), m_footer))
{
    m_title->setToolTip(localizedText(QStringLiteral("calendar.choose_month")));
    m_today->setObjectName(QStringLiteral("calendar.today"));
    m_today->setFocusColor(ButtonFocusColor::accent());
    m_done->setObjectName(QStringLiteral("calendar.done"));
    m_done->setFocusColor(ButtonFocusColor::onAccent());

    auto *layout = new QVBoxLayout(this);
    // The layout holds the picker at its size hint, so the picker takes a new size when refresh()
    // hides one section and shows another.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int padding = int(CalendarPickerLook::padding);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(sectionSpacing);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(headerSpacing);
    header->addWidget(m_title);
    header->addStretch();
    header->addWidget(m_previous);
    header->addWidget(m_next);
    layout->addWidget(m_header);
    auto *days = new QVBoxLayout(m_days);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(weekdaySpacing);
    days->addWidget(m_weekdays, 0, Qt::AlignHCenter);
    days->addWidget(m_grid, 0, Qt::AlignHCenter);
    layout->addWidget(m_days, 0, Qt::AlignHCenter);
    layout->addWidget(m_chooser, 0, Qt::AlignHCenter);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addWidget(m_today);
    footer->addStretch();
    footer->addWidget(m_done);
    // The divider is painted in the gap above the footer.
    layout->addWidget(m_footer);

    connect(m_title, &QAbstractButton::clicked, m_model, &CalendarPickerModel::toggleChoosingMonth);
    // The model is the context object, so the connection ends with the model that the lambda
    // calls.
    connect(m_previous, &QAbstractButton::clicked, m_model, [this] { m_model->step(-1); });
    connect(m_next, &QAbstractButton::clicked, m_model, [this] { m_model->step(1); });
    connect(m_today, &QAbstractButton::clicked, m_model, &CalendarPickerModel::selectToday);
    connect(m_done, &QAbstractButton::clicked, m_model, &CalendarPickerModel::finish);
    connect(m_model, &CalendarPickerModel::changed, this, &ThemedCalendarPicker::refresh);
    connect(m_model, &CalendarPickerModel::cursorChanged, m_grid, &CalendarDayGrid::announceCursor);
    connect(m_model, &CalendarPickerModel::gridFocusRequested, this, [this] {
        // After the work already queued, so that a chooser cell being hidden cannot take it back.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Looked up when the queued call runs, not when it was posted: by then the month
                // chooser may have replaced the grid, and a hidden grid must not be given the
                // focus.
                if (m_grid->isVisible())
                    m_grid->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    });
    connect(m_model, &CalendarPickerModel::daySelected, this, &ThemedCalendarPicker::daySelected);
    connect(m_model, &CalendarPickerModel::done, this, &ThemedCalendarPicker::done);
    // m_theme is still empty here and an empty optional equals no theme, so this first call cannot
    // return early.
    followTheme();
}

ThemedCalendarPicker::~ThemedCalendarPicker() = default;

QDateTime ThemedCalendarPicker::selection() const
{
    return m_model->selection();
}

void ThemedCalendarPicker::setSelection(const QDateTime &selection)
{
    m_model->setSelection(selection);
}

// Called at construction, at each show and on palette or font changes, most of which bring no new
// theme; the comparison makes those calls cheap. m_theme is stored before the work, so a change
// event raised by that work finds the themes equal and returns.
void ThemedCalendarPicker::followTheme()
{
    const Theme theme = themeOf(this);
    if (m_theme == theme)
        return;
    m_theme = theme;
    const CalendarPickerLook look(theme);
    // Rounded up so that a fractional width loses nothing: 265.2 would give 266, where truncation
    // would give 265 and cut into the content.
    setFixedWidth(int(std::ceil(look.width())));
    for (ThemedButton *button : {m_previous, m_next})
        button->setFont(themeFont(this, TextStyle::body, FontWeight::medium));
    m_weekdays->setLook(look);
    m_grid->setLook(look);
    m_chooser->setLook(look);
    refresh();
}

// Without a month all four sections are hidden; with one, the header and footer show together with
// exactly one of the day grid and the month chooser. The closing update() is for the picker's own
// painting, since paintEvent() draws the divider only while the footer is visible.
void ThemedCalendarPicker::refresh()
{
    const bool hasMonth = m_model->month().has_value();
    const bool choosing = m_model->choosingMonth();
    m_header->setVisible(hasMonth);
    m_footer->setVisible(hasMonth);
    m_days->setVisible(hasMonth && !choosing);
    m_chooser->setVisible(hasMonth && choosing);
    m_title->setText(m_model->title());
    m_title->setChevron(m_model->titleSymbol());
    updateStepButtons();
    m_weekdays->refresh();
    m_grid->refresh();
    m_chooser->refresh();
    updateTabOrder();
    update();
}

// Runs on every refresh and also alone when the layout direction changes, because the chevrons
// depend on the direction as well as on the model.
void ThemedCalendarPicker::updateStepButtons()
{
    // The backward chevron points right in a right-to-left layout.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    const QString backward = mirrored ? QStringLiteral("chevron.right") : QStringLiteral("chevron.backward");
    const QString forward = mirrored ? QStringLiteral("chevron.left") : QStringLiteral("chevron.forward");
    for (const int direction : {-1, 1}) {
        ThemedButton *button = direction < 0 ? m_previous : m_next;
        const QString text = m_model->stepText(direction);
        button->setSymbol(direction < 0 ? backward : forward);
        // Every refresh passes here, and screen readers hear a name again each time it is set. A
        // button that shows only a symbol is named after its tooltip.
        if (button->toolTip() != text)
            button->setToolTip(text);
        // A direction in which the model has no month to go to disables its button, so the click
        // cannot ask for that step.
        button->setEnabled(m_model->stepTarget(direction).has_value());
    }
}

// Links neighbours pairwise, from front to back: title to previous, then previous to next, and so
// on. The order of the calls matters, since each one places the second widget after the first. The
// grid and the chooser cells can both stand in the chain because Tab passes over hidden and
// disabled widgets.
void ThemedCalendarPicker::updateTabOrder()
{
    QList<QWidget *> chain{m_title, m_previous, m_next, m_grid};
    for (CalendarMonthCell *cell : m_chooser->cells())
        chain.append(cell);
    chain.append(m_today);
    chain.append(m_done);
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void ThemedCalendarPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The picker may have been placed under another theme root since it was built, so the theme is
    // read again before the model is told that the picker appears.
    followTheme();
    // Each time the caller opens it (not when the desktop merely shows its window again).
    if (!event->spontaneous())
        m_model->appear();
}

// Reached by keys that the focused child leaves unaccepted. Escape takes the same way as the Done
// button, through the model's finish().
void ThemedCalendarPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_model->finish();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A palette or font change is taken as a hint that the root's theme may have changed;
// followTheme() finds out whether it did.
void ThemedCalendarPicker::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        followTheme();
        break;
    case QEvent::LocaleChange:
        m_model->setLocale(locale());
        break;
    case QEvent::LayoutDirectionChange:
        updateStepButtons();
        m_title->update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void ThemedCalendarPicker::paintEvent(QPaintEvent *)
{
    const CalendarPickerLook look(themeOf(this));
    QPainter painter(this);
    painter.fillRect(rect(), look.background());
    if (!m_footer->isVisible())
        return;
    // With a spacing of 14 the line lies 14 / 2 + 1 = 8 pixels above the footer. For a footer at y
    // = 300 the gap covers rows 286 to 299 and the line fills row 292, with six free rows above it
    // and seven below.
    const int y = m_footer->y() - sectionSpacing / 2 - 1;
    const int padding = int(CalendarPickerLook::padding);
    painter.fillRect(QRect(padding, y, width() - 2 * padding, 1), look.divider());
}
