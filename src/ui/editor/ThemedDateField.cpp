/*
 * Shows a day as text on a field-shaped button and lets the user change it in a calendar popup. A
 * click goes through togglePicker, and openPicker builds a new popup each time. A day picked there
 * is stored with setDate and then reported with dateChosen; setDate called from outside emits
 * nothing. Whether the calendar is open is read from m_popup, a guarded pointer that turns null
 * when the popup is deleted.
 */
#include "ThemedDateField.h"

#include "FieldWell.h"
#include "theme/SemanticColors.h"
#include "time/DateFormatter.h"
#include "time/LocalCalendar.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/PopoverOnScreen.h"
#include "ui/theme/PopupAccessibility.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedCalendarPicker.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double horizontalPadding = 10;
constexpr double verticalPadding = 8;
constexpr double spacing = 8;
constexpr double buttonRadius = 6;

} // namespace

ThemedDateField::ThemedDateField(QWidget *parent) : ThemedButton(ThemedButtonStyle::plain(buttonRadius), parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &ThemedDateField::togglePicker);
}

ThemedDateField::~ThemedDateField()
{
    // Deleted while this object is still whole. As a child widget the popup would otherwise go in
    // the QWidget destructor, after m_popup itself is gone.
    delete m_popup;
}

void ThemedDateField::setDate(QDate date)
{
    // The date starts out null, so setting a null date on a new field does nothing.
    if (date == m_date)
        return;
    m_date = date;
    const QString text = fullDateFormatter().format(LocalCalendar::startOfDay(date));
    setText(text);
    // Named by its label ("Date"), the field tells screen readers its day here.
    setAccessibleDescription(text);
    update();
}

QSize ThemedDateField::sizeHint() const
{
    const QFontMetricsF metrics(themeFont(this, TextStyle::body));
    const double line = metrics.height();
    // Each icon is given a full line height plus the spacing, though it is drawn smaller. A line
    // of 20 and a text 100 wide give 20 + 2 × 28 + 100 = 176, and a height of 20 + 16 = 36.
    const double width = 2 * horizontalPadding + 2 * (line + spacing) + metrics.horizontalAdvance(text());
    return QSizeF(width, line + 2 * verticalPadding).toSize();
}

QSize ThemedDateField::minimumSizeHint() const
{
    // At a height of 36 the field may shrink to a width of 108, whatever the length of its text.
    return {sizeHint().height() * 3, sizeHint().height()};
}

QRectF ThemedDateField::focusRingRect() const
{
    return QRectF(rect()).adjusted(1, 1, -1, -1);
}

QColor ThemedDateField::focusRingFill(const Theme &theme, const ThemedButtonLook &) const
{
    return theme.fieldBackground(theme.scheme());
}

void ThemedDateField::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const QColor secondary = SemanticColors::of(theme.scheme()).secondaryLabel;
    const QRectF well = QRectF(rect());
    FieldWell::paint(painter, well, theme, isPickerShown());

    const QRectF content = well.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QFont body = themeFont(this, TextStyle::body);
    const double line = QFontMetricsF(body).height();
    const double iconSide = std::round(line * 0.85);
    SymbolIconPainter::paint(painter, QRectF(content.left(), content.center().y() - iconSide / 2, iconSide, iconSide),
                             QStringLiteral("calendar"), secondary);
    const double chevronSide = std::round(QFontMetricsF(themeFont(this, TextStyle::caption)).height() * 0.9);
    SymbolIconPainter::paint(
        painter,
        QRectF(content.right() - chevronSide, content.center().y() - chevronSide / 2, chevronSide, chevronSide),
        QStringLiteral("chevron.up.chevron.down"), secondary);
    painter.setFont(body);
    painter.setPen(palette().color(QPalette::WindowText));
    // With a line height of 20 the icon is 17 wide, so the text starts at 10 + 17 + 8 = 35.
    const double textLeft = content.left() + iconSide + spacing;
    painter.drawText(
        QRectF(textLeft, content.top(), content.right() - chevronSide - spacing - textLeft, content.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(content.width())));
}

void ThemedDateField::togglePicker()
{
    if (isPickerShown())
        closePicker();
    else
        openPicker();
}

void ThemedDateField::openPicker()
{
    // WA_DeleteOnClose deletes a closed popup only later, from the event loop, so the last one may
    // still exist here. Deleting a null pointer does nothing.
    delete m_popup;
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("editor.datePicker"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // A click on the field closes the calendar; it must not open it again.
    popup->setAttribute(Qt::WA_NoMouseReplay);
    PopupAccessibility::attach(popup);
    AccessibleTexts::setName(popup, accessibleName());
    applyThemeRoot(popup, themeOf(this));
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    // The popup keeps to the calendar's size hint, also when that changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *picker = new ThemedCalendarPicker(LocalCalendar::startOfDay(m_date), popup);
    layout->addWidget(picker);
    connect(picker, &ThemedCalendarPicker::daySelected, this, [this](const QDateTime &start) {
        const QDate day = LocalCalendar::localDate(start);
        // Stored before the signal, so a slot that reads date() sees the new day, and one that
        // calls setDate with the same day changes nothing.
        setDate(day);
        emit dateChosen(day);
    });
    connect(picker, &ThemedCalendarPicker::done, popup, &QWidget::close);
    popup->installEventFilter(this);
    m_popup = popup;
    // Sized before it is placed and placed before it is shown, so the position can rest on its
    // real size.
    popup->adjustSize();
    placePopover(*popup, *this);
    popup->show();
    // The well's border depends on isPickerShown, which has just become true.
    update();
}

void ThemedDateField::closePicker()
{
    // Goes through close(), as the calendar's Done does, so the repaint and the return of the
    // focus stay in eventFilter.
    if (m_popup)
        m_popup->close();
}

bool ThemedDateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup && event->type() == QEvent::Close) {
        // The popup is still visible when its Close event arrives. update() only queues a paint,
        // which finds isPickerShown false once the popup is hidden.
        update();
        setFocus(Qt::PopupFocusReason);
    }
    return ThemedButton::eventFilter(watched, event);
}
