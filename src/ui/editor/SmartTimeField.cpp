/*
 * Builds a time input from a frameless line edit on a painted well and an echo line beneath it.
 * Typing leaves through textEdited and Return through submitted; the text, the placeholder and the
 * echo come in through the setters, and nothing here parses the text. An event filter on the line
 * edit carries its focus to the row, which paints its border from it.
 */
#include "SmartTimeField.h"

#include "FieldWell.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int spacing = 6;
constexpr int rowInset = 8;
constexpr double clockSide = 14;
constexpr double echoSymbolSide = 12;

} // namespace

// The field row on its well; the border follows the line edit's focus.
class SmartTimeField::Row : public QWidget
{
public:
    using QWidget::QWidget;
    // Written by the field's eventFilter, which must call update() afterwards: the flag alone
    // repaints nothing.
    bool focused = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        FieldWell::paint(painter, QRectF(rect()), themeOf(this), focused);
    }
};

SmartTimeField::SmartTimeField(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    m_row = new Row(this);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(rowInset, rowInset, rowInset, rowInset);
    row->setSpacing(spacing);
    row->addWidget(new SymbolView(QStringLiteral("clock"), clockSide, TextLevel::secondary, m_row));
    m_edit = new QLineEdit(m_row);
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    FocusRing::setShownByWell(*m_edit);
    // A transparent base lets the well painted by the row show through the line edit.
    QPalette clear = m_edit->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(clear);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    column->addWidget(m_row);

    auto *echoRow = new QHBoxLayout;
    echoRow->setSpacing(spacing);
    m_echoSymbol = new SymbolView(QStringLiteral("checkmark.circle"), echoSymbolSide, TextLevel::secondary, this);
    echoRow->addWidget(m_echoSymbol);
    m_echo = new ThemedLabel(TextStyle::caption, TextLevel::secondary, this);
    m_echo->setObjectName(QStringLiteral("timeField.echo"));
    // Markup characters in an echo appear as they are and are not interpreted.
    m_echo->setTextFormat(Qt::PlainText);
    // A long message wraps under the field and never widens its column.
    m_echo->setWordWrap(true);
    // This replaces the label's whole size policy, so height-for-width has to be set on it too:
    // the layout then asks how tall the wrapped echo is at the width it gets.
    QSizePolicy echoPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    echoPolicy.setHeightForWidth(true);
    m_echo->setSizePolicy(echoPolicy);
    echoRow->addWidget(m_echo, 1);
    // When the echo wraps, the symbol stays beside its first line.
    echoRow->setAlignment(m_echoSymbol, Qt::AlignTop);
    column->addLayout(echoRow);

    setFocusProxy(m_edit);
    // textChanged fires for typing and for setText, so the placeholder follows both. textEdited
    // fires only for the user's edits, so a text set by the owner does not come back to it as an
    // edit.
    connect(m_edit, &QLineEdit::textChanged, this, &SmartTimeField::showPlaceholderIfEmpty);
    connect(m_edit, &QLineEdit::textEdited, this, &SmartTimeField::textEdited);
    connect(m_edit, &QLineEdit::returnPressed, this, &SmartTimeField::submitted);
}

QString SmartTimeField::text() const
{
    return m_edit->text();
}

void SmartTimeField::setText(const QString &text)
{
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void SmartTimeField::setPlaceholder(const QString &placeholder)
{
    // Kept here because the line edit's own copy is cleared while it holds text.
    m_placeholder = placeholder;
    showPlaceholderIfEmpty();
}

void SmartTimeField::showPlaceholderIfEmpty()
{
    // Screen readers get a line edit's placeholder as its description, text or not ("Required"
    // beside "09:00"): it is given to the field only while it shows.
    const QString shown = m_edit->text().isEmpty() ? m_placeholder : QString();
    // Typing "9" into an empty field clears the edit's placeholder; deleting it puts m_placeholder
    // back.
    if (m_edit->placeholderText() != shown)
        m_edit->setPlaceholderText(shown);
}

void SmartTimeField::setEcho(const ParsedTime &echo)
{
    m_recognized = echo.recognized;
    m_echoSymbol->setSymbol(echo.recognized ? QStringLiteral("checkmark.circle")
                                            : QStringLiteral("questionmark.circle"));
    m_echo->setText(echo.echo);
}

QString SmartTimeField::echoText() const
{
    return m_echo->text();
}

bool SmartTimeField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_row->focused = event->type() == QEvent::FocusIn;
        m_row->update();
    }
    // The filter only observes: the base returns false, so the line edit still handles its focus
    // event.
    return QWidget::eventFilter(watched, event);
}
