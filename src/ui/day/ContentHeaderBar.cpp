/*
 * Paints the title in the middle of a fixed-height bar and places its buttons by arithmetic rather
 * than a layout. The step buttons sit right beside the title, so new values, resizing, a theme
 * change and a new hours button all lead to placeControls. Icon colours travel through the
 * buttons' palettes in applyColors. Part of the bar also acts as a window title bar for moving and
 * maximising.
 */
#include "ContentHeaderBar.h"

#include "ContentColors.h"
#include "platform/LocalizedText.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {
constexpr int buttonSide = 28;
constexpr int stepSpacing = 10;
constexpr int trailingPadding = 8;
constexpr int trailingSpacing = 8;
constexpr int dragInset = 80;

ThemedButton *iconButton(const QString &symbol, QWidget *parent)
{
    auto *button = new ThemedButton(ThemedButtonStyle::plain(7), parent);
    button->setSymbol(symbol);
    button->setFixedSize(buttonSide, buttonSide);
    return button;
}
} // namespace

ContentHeaderBar::ContentHeaderBar(ContentPresentation presentation, QWidget *parent)
    : QWidget(parent),
      m_presentation(presentation),
      m_previous(iconButton(QStringLiteral("chevron.left"), this)),
      m_next(iconButton(QStringLiteral("chevron.right"), this)),
      m_info(iconButton(QStringLiteral("info.circle"), this))
{
    setObjectName(QStringLiteral("header"));
    setFixedHeight(height);
    m_info->setObjectName(QStringLiteral("header.info"));
    m_info->setToolTip(localizedText(QStringLiteral("summary.title")));
    connect(m_previous, &QAbstractButton::clicked, this, &ContentHeaderBar::previousRequested);
    connect(m_next, &QAbstractButton::clicked, this, &ContentHeaderBar::nextRequested);
    connect(m_info, &QAbstractButton::clicked, this, &ContentHeaderBar::summaryRequested);
    // Applies default values at once, so visibility and names are settled before the first real
    // ones arrive.
    setValues({});
}

void ContentHeaderBar::setValues(const HeaderValues &values)
{
    m_values = values;
    m_previous->setVisible(values.hasSteps);
    m_next->setVisible(values.hasSteps);
    m_previous->setToolTip(values.previousTooltip);
    m_previous->setObjectName(values.previousIdentifier);
    m_next->setToolTip(values.nextTooltip);
    m_next->setObjectName(values.nextIdentifier);
    AccessibleTexts::setName(this, values.title);
    // Null until setHoursButton is called, which then applies the stored flag itself.
    if (m_hours)
        m_hours->setVisible(values.showsHoursButton);
    placeControls();
    update();
}

void ContentHeaderBar::setHoursButton(QWidget *button)
{
    m_hours = button;
    // Reparenting hides a widget, so the visibility has to be set after this call.
    button->setParent(this);
    button->setVisible(m_values.showsHoursButton);
    applyColors();
    placeControls();
}

QRect ContentHeaderBar::dragRegion() const
{
    const int width = int(headerDragRegionWidth(m_presentation, this->width()));
    // An empty rectangle contains no point, so a presentation without a drag region turns off both
    // moving and maximising.
    if (width <= 0)
        return {};
    return QRect(dragInset, 0, width, height);
}

void ContentHeaderBar::placeControls()
{
    const int y = (height - buttonSide) / 2;
    m_info->move(width() - trailingPadding - buttonSide, y);
    if (m_hours) {
        // No layout enforces the button's limits, and its left edge is worked out from this size.
        // A hint of 60 with a maximum of 50 counts as 50.
        const QSize size = m_hours->sizeHint().expandedTo(m_hours->minimumSize()).boundedTo(m_hours->maximumSize());
        m_hours->setGeometry(m_info->x() - trailingSpacing - size.width(), (height - size.height()) / 2, size.width(),
                             size.height());
    }
    // Must be measured in the font that paintEvent draws with, or the step buttons would overlap
    // the title or stand off from it.
    const int titleWidth = QFontMetrics(themeFont(this, TextStyle::headline)).horizontalAdvance(m_values.title);
    // In a bar 600 wide, a title of 100 starts at 250, the previous button at 250 - 10 - 28 = 212
    // and the next one at 360.
    const int x = (width() - titleWidth) / 2;
    m_previous->move(x - stepSpacing - buttonSide, y);
    m_next->move(x + titleWidth + stepSpacing, y);
}

void ContentHeaderBar::applyColors()
{
    const QColor color = ContentColors::header(this);
    for (QWidget *button : {static_cast<QWidget *>(m_previous), static_cast<QWidget *>(m_next),
                            static_cast<QWidget *>(m_info), m_hours}) {
        // The hours button is optional, so its place in the list may be null.
        if (!button)
            continue;
        // Starts from the button's own palette so that only the two text roles change.
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, color);
        palette.setColor(QPalette::WindowText, color);
        button->setPalette(palette);
    }
}

QColor ContentHeaderBar::focusRingBackdrop() const
{
    const Theme theme = themeOf(this);
    return theme.headerBackground(theme.scheme());
}

void ContentHeaderBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), focusRingBackdrop());
    // The background is already filled by now, so an empty title still leaves a complete bar.
    if (m_values.title.isEmpty())
        return;
    painter.setFont(themeFont(this, TextStyle::headline));
    painter.setPen(ContentColors::header(this));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_values.title);
}

void ContentHeaderBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void ContentHeaderBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && dragRegion().contains(event->position().toPoint())) {
        // The handle is null while the window has no native counterpart. The press is consumed
        // either way and does not reach the base class.
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ContentHeaderBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!dragRegion().contains(event->position().toPoint()))
        return QWidget::mouseDoubleClickEvent(event);
    QWidget *top = window();
    top->isMaximized() ? top->showNormal() : top->showMaximized();
}

bool ContentHeaderBar::event(QEvent *event)
{
    // Polish comes before the first show and gives the step and info buttons their first colours,
    // which the constructor does not set. The event still goes on to QWidget, which does its own
    // handling.
    if (event->type() == themeChangeEvent() || event->type() == QEvent::Polish) {
        applyColors();
        placeControls();
    }
    return QWidget::event(event);
}
