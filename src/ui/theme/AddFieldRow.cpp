/*
 * A text field with a plus symbol and an add button inside one painted well. Whether the text can
 * be added is decided by canAdd, which the button, the Return key and the painting all ask, so
 * they agree. A click on the button or Return in the field only emits addRequested; adding the
 * text and clearing the field are left to the receiver.
 */
#include "AddFieldRow.h"

#include "SymbolView.h"
#include "ThemeRoot.h"
#include "ThemedButton.h"
#include "platform/LocalizedText.h"
#include "theme/AddFieldRowLook.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr double plusSide = 16;

} // namespace

AddFieldRow::AddFieldRow(const QString &placeholder, QWidget *parent)
    : QWidget(parent),
      m_plus(new SymbolView(QStringLiteral("plus.circle.fill"), plusSide)),
      m_edit(new QLineEdit),
      m_add(new ThemedButton(localizedText(QStringLiteral("common.add")), ThemedButtonStyle::bordered()))
{
    m_edit->setPlaceholderText(placeholder);
    // The placeholder is also the object name, so looking the field up by name depends on its
    // wording.
    m_edit->setObjectName(placeholder);
    m_edit->setAccessibleName(placeholder);
    m_edit->setFrame(false);
    // Plain: the row's well is the field's background.
    QPalette plain;
    plain.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(plain);

    auto *layout = new QHBoxLayout(this);
    const int horizontal = int(AddFieldRowLook::horizontalPadding);
    const int vertical = int(AddFieldRowLook::verticalPadding);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->setSpacing(int(AddFieldRowLook::spacing));
    // The layout makes this row the parent of the three widgets, which were created without one.
    layout->addWidget(m_plus);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_add);

    // Runs for typed text and for setText alike. The button is updated before the signal goes out,
    // so receivers find it matching the new text.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        showAddable();
        emit textChanged(text);
    });
    m_edit->installEventFilter(this);
    connect(m_add, &QAbstractButton::clicked, this, &AddFieldRow::addRequested);
    showAddable();
}

QString AddFieldRow::text() const
{
    return m_edit->text();
}

void AddFieldRow::setText(const QString &text)
{
    m_edit->setText(text);
}

bool AddFieldRow::canAdd() const
{
    return AddFieldRowLook::canAdd(m_edit->text());
}

void AddFieldRow::showAddable()
{
    const Theme theme = themeOf(this);
    const bool addable = canAdd();
    m_plus->setColor(AddFieldRowLook::resolve(theme, theme.scheme(), addable).symbol);
    m_add->setEnabled(addable);
}

void AddFieldRow::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const AddFieldRowLook look = AddFieldRowLook::resolve(theme, theme.scheme(), canAdd());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving in by half a pixel puts the 1-pixel border on whole pixels inside the widget; the
    // radius shrinks by the same half, so the border's outer edge keeps the full corner radius.
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = AddFieldRowLook::cornerRadius - 0.5;
    painter.setPen(QPen(look.border, 1));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(edge, radius, radius);
}

bool AddFieldRow::eventFilter(QObject *watched, QEvent *event)
{
    // Return adds and goes no further (a dialog's default button would take it too); without
    // text to add it goes on as usual.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries the keypad modifier, which is masked out so that it adds
        // too. With Shift, Ctrl or Alt held the key passes through.
        if (isReturn && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && canAdd()) {
            emit addRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool AddFieldRow::event(QEvent *event)
{
    // The symbol keeps the colour it was given, so a new theme has to set it again; paintEvent
    // looks its colours up each time.
    if (event->type() == themeChangeEvent())
        showAddable();
    return QWidget::event(event);
}
