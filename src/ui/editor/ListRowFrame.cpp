#include "ListRowFrame.h"

#include "editor/ListRowStyle.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedContextMenu.h"

#include <QKeyEvent>
#include <QPainter>

ListRowFrame::ListRowFrame(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, false);
    setMouseTracking(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    FocusRing::installRepaint();
}

void ListRowFrame::setMenuItems(std::function<QList<ThemedMenuItem>()> items)
{
    attachThemedContextMenu(this, std::move(items));
}

QSize ListRowFrame::sizeHint() const
{
    const int w = width() > 0 ? width() : 380;
    return {w, heightForWidth(w)};
}

QSize ListRowFrame::minimumSizeHint() const
{
    return {0, heightForWidth(width() > 0 ? width() : 380)};
}

int ListRowFrame::heightForWidth(int width) const
{
    return contentHeight(width) + dividerHeight;
}

QColor ListRowFrame::background() const
{
    return m_hovering ? withOpacity(SemanticColors::of(themeOf(this).scheme()).primary, ListRowStyle::hoverOpacity)
                      : QColor();
}

const ListRowFonts &ListRowFrame::fonts() const
{
    if (!m_fonts)
        m_fonts = ListRowFonts::of(this);
    return *m_fonts;
}

QColor ListRowFrame::primaryColor() const
{
    return SemanticColors::of(themeOf(this).scheme()).label;
}

QColor ListRowFrame::secondaryColor() const
{
    return SemanticColors::of(themeOf(this).scheme()).secondaryLabel;
}

void ListRowFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Theme theme = themeOf(this);
    if (const QColor fill = background(); fill.isValid() && fill.alpha() > 0)
        painter.fillRect(contentRect(), fill);
    painter.fillRect(QRect(0, height() - dividerHeight, width(), dividerHeight),
                     SemanticColors::of(theme.scheme()).separator);
    paintContent(painter);
    if (FocusRing::isShown(*this))
        FocusRing::paint(painter, QRectF(contentRect()), focusRingRadius, theme.readableAccent(theme.scheme()),
                         FocusRing::surfaceOf(*this));
}

void ListRowFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void ListRowFrame::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    update();
}

void ListRowFrame::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

void ListRowFrame::keyPressEvent(QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ListRowFrame::event(QEvent *event)
{
    if (event->type() == themeChangeEvent()) {
        m_fonts.reset();
        updateGeometry();
        layoutChildren();
        update();
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::event(event);
}
