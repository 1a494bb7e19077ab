/*
 * Shows a warning symbol beside a wrapping text and hides itself when there is none. setError
 * updates the text, the accessible name and the visibility together, and raises an alert only for
 * news.
 */
#include "ErrorLine.h"

#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int symbolSide = 13;

} // namespace

ErrorLine::ErrorLine(QWidget *parent)
    : QWidget(parent),
      m_symbol(new SymbolView(QStringLiteral("exclamationmark.triangle"), symbolSide)),
      m_label(new QLabel)
{
    m_label->setWordWrap(true);
    // Messages are shown literally, even if they contain something that looks like markup.
    m_label->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
    applyColor();
    hide();
}

QString ErrorLine::text() const
{
    return m_label->text();
}

void ErrorLine::setError(const std::optional<QString> &text)
{
    // This has to be worked out before the label is overwritten. Repeating a visible message gives
    // false and stays silent. isHidden reports the line's own state, even while its parent is not
    // on screen.
    const bool changed = text.value_or(QString()) != m_label->text() || isHidden() == text.has_value();
    m_label->setText(text.value_or(QString()));
    AccessibleTexts::setName(this, m_label->text());
    setVisible(text.has_value());
    if (text && changed) {
        QAccessibleEvent alert(m_label, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void ErrorLine::applyColor()
{
    const QColor red = SemanticColors::of(themeOf(this).scheme()).red;
    m_symbol->setColor(red);
    m_label->setFont(themeFont(this, TextStyle::caption));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, red);
    m_label->setPalette(palette);
}

bool ErrorLine::event(QEvent *event)
{
    // The colours and font are stored in the child widgets, so a new theme has to be applied
    // again.
    if (event->type() == themeChangeEvent())
        applyColor();
    return QWidget::event(event);
}
