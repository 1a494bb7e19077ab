/*
 * Shows a centred row of tab buttons and paints one indicator behind the selected one, sliding it
 * when the selection changes. Clicks and arrow keys both end in setSelection, which notes where
 * the indicator stands, changes m_selection and has showSelection start the slide or place the
 * indicator at once. The buttons keep no selection of their own but ask the bar. The indicator's
 * place is worked out from the buttons' geometry at each paint, so a moved tab needs only a
 * repaint. A new transition generation counts for the next showSelection only, so it must be set
 * before the selection change it belongs to.
 */
#include "GlassTabBar.h"

#include "SymbolIconPainter.h"
#include "ThemeManager.h"
#include "ThemeRoot.h"
#include "ThemedButton.h"
#include "WindowDragRegion.h"
#include "theme/GlassTabBarRules.h"
#include "theme/SemanticColors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace Rules = GlassTabBarRules;

namespace {

constexpr int slideMilliseconds = 220;

} // namespace

// One tab: a plain themed button (hover, press and focus feedback in the indicator's shape) whose
// face is the symbol above the title.
class GlassTabButton : public ThemedButton
{
public:
    GlassTabButton(GlassTabBar &bar, const GlassTabBarItem &item)
        : ThemedButton(ThemedButtonStyle::plain(Rules::cornerRadius)), m_bar(bar), m_item(item)
    {
        // Set here, not by the base: a text set there has Qt make and keep a plain button's
        // accessible interface before this class exists, and the tab would never be a page tab.
        setText(item.title);
        setSymbol(item.symbol);
        setAccessibleName(item.title);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    const GlassTabBarItem &item() const { return m_item; }
    bool isSelected() const { return m_bar.selection() == m_item.id; }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(titleFont());
        const QSizeF size = Rules::tabSize({metrics.horizontalAdvance(text()), metrics.height()});
        // Rounded up, so that a fraction of a pixel is not cut off the title: a width of 50.2
        // becomes 51.
        return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Left and Right move to the neighbouring tab and select it, as in every tab list.
    void keyPressEvent(QKeyEvent *event) override
    {
        // Arrows of the numeric keypad carry KeypadModifier and count as plain; with Ctrl, Shift
        // or Alt the key goes to the base class.
        const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
        if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
            // Steps count in list order, which the layout mirrors for right-to-left: there Right
            // gives -1, the previous tab, which lies to the right.
            const int step = (event->key() == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight) ? 1 : -1;
            // The key is used up even at either end of the row, where selectNeighbour does
            // nothing.
            m_bar.selectNeighbour(*this, step);
            return;
        }
        ThemedButton::keyPressEvent(event);
    }

    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &) override
    {
        const Theme theme = themeOf(this);
        const ColorScheme scheme = theme.scheme();
        const QColor color = isSelected() ? theme.readableAccent(scheme) : SemanticColors::of(scheme).secondaryLabel;
        const QRectF label = rect.adjusted(0, Rules::tabVerticalPadding, 0, -Rules::tabVerticalPadding);
        QRectF symbolRect(0, 0, Rules::symbolSize, Rules::symbolSize);
        // The symbol is centred in a frame of fixed height and the title starts below that frame,
        // so the titles of all tabs line up.
        symbolRect.moveCenter(QPointF(label.center().x(), label.top() + Rules::symbolFrameHeight / 2));
        SymbolIconPainter::paint(painter, symbolRect, symbol(), color);
        const double titleTop = label.top() + Rules::symbolFrameHeight + Rules::symbolTitleSpacing;
        painter.setFont(titleFont());
        painter.setPen(color);
        painter.drawText(QRectF(label.left(), titleTop, label.width(), label.bottom() - titleTop),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
    }

private:
    QFont titleFont() const { return themeFont(this, TextStyle::callout); }

    GlassTabBar &m_bar;
    GlassTabBarItem m_item;
};

namespace {

// Presents a tab as a page tab whose selected state is read from the bar at each query, so it
// cannot lag behind the selection.
class TabAccessible : public QAccessibleWidget
{
public:
    explicit TabAccessible(GlassTabButton *tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<GlassTabButton *>(widget())->isSelected();
        return state;
    }

    // Pressing is the one action offered; it goes through click(), and so through the same
    // setSelection as a pointer's click.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<GlassTabButton *>(widget())->click();
    }
};

// Tabs are found by dynamic_cast because GlassTabButton has no Q_OBJECT, which also means that the
// class name passed in would not tell them apart. Null leaves any other object to the remaining
// factories.
QAccessibleInterface *tabBarAccessible(const QString &, QObject *object)
{
    if (auto *tab = dynamic_cast<GlassTabButton *>(object))
        return new TabAccessible(tab);
    if (auto *bar = qobject_cast<GlassTabBar *>(object))
        return new QAccessibleWidget(bar, QAccessible::PageTabList);
    return nullptr;
}

} // namespace

GlassTabBar::GlassTabBar(QWidget *parent) : QWidget(parent), m_dragRegion(new WindowDragRegion(false, this))
{
    // Runs once, with the first bar and so before any of its tabs exists: an interface made before
    // the factory is installed would lack the tab role.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(tabBarAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, int(Rules::topPadding), 0, int(Rules::bottomPadding));
    layout->setSpacing(int(Rules::tabSpacing));
    // Two stretches, one for each side: setTabs puts the tabs between them.
    layout->addStretch();
    layout->addStretch();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Behind the tabs, so a press outside them drags the window.
    m_dragRegion->lower();

    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    m_slide.setDuration(slideMilliseconds);
    // The animation runs over a plain fraction, which indicatorRect turns into a place between the
    // two ends.
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(1.0);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Once the animation has stopped, indicatorRect returns the target itself; this repaint shows
    // it there.
    connect(&m_slide, &QAbstractAnimation::finished, this, [this] { update(); });
}

void GlassTabBar::setTabs(const QList<GlassTabBarItem> &tabs)
{
    if (tabs == m_tabs)
        return;
    m_tabs = tabs;
    // A deleted button leaves the layout too, so only the two stretches remain in the row.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    auto *row = static_cast<QHBoxLayout *>(layout());
    for (const GlassTabBarItem &item : m_tabs) {
        auto *button = new GlassTabButton(*this, item);
        // The id is captured by value, as `item` is a reference that ends with the loop's turn.
        connect(button, &QAbstractButton::clicked, this, [this, id = item.id] { setSelection(id); });
        // The indicator is painted behind it: it follows the tab wherever the layout moves it.
        button->installEventFilter(this);
        // Before the closing stretch: with the two stretches alone the first tab goes in at 1, the
        // next at 2, which keeps the order of m_tabs.
        row->insertWidget(row->count() - 1, button);
        m_buttons.append(button);
    }
    // No starting place, so the indicator does not slide between old and new tabs. The selected id
    // is kept.
    showSelection({});
}

void GlassTabBar::setSelection(const QString &id)
{
    if (id == m_selection)
        return;
    // Must be read before m_selection changes, since indicatorRect depends on it. In the middle of
    // a slide it gives the place reached so far, and the next slide goes on from there without a
    // jump. A bar hidden or not yet painted gives an empty rectangle, hence no slide.
    const QRectF from = m_painted && isVisible() ? indicatorRect() : QRectF();
    m_selection = id;
    showSelection(from);
    emit selectionChanged(m_selection);
}

void GlassTabBar::selectNeighbour(const GlassTabButton &from, int step)
{
    const qsizetype index = m_buttons.indexOf(&from);
    const qsizetype next = index + step;
    // The row does not wrap around: a step past either end leaves focus and selection alone.
    if (index < 0 || next < 0 || next >= m_buttons.size())
        return;
    GlassTabButton *target = m_buttons.at(next);
    target->setFocus(Qt::TabFocusReason);
    setSelection(target->item().id);
}

void GlassTabBar::setTransitionGeneration(int generation)
{
    if (generation == m_generation)
        return;
    m_generation = generation;
    m_generationChanged = true;
}

void GlassTabBar::showSelection(const QRectF &from)
{
    const ThemeManager *manager = ThemeManager::instance();
    // Without a manager, motion counts as not reduced.
    const bool slides = Rules::indicatorSlides(!from.isEmpty() && !targetRect().isEmpty(), m_generationChanged,
                                               manager && manager->reducesMotion());
    m_generationChanged = false;
    // A slide still running is ended in either case, so that without a new one the indicator
    // stands at its target.
    m_slide.stop();
    if (slides) {
        m_slideFrom = from;
        m_slide.start();
    }
    // The tab selected before is not known here, so each one is repainted and announced. The event
    // says only that `selected` may have changed; its value comes from TabAccessible::state.
    for (GlassTabButton *button : std::as_const(m_buttons)) {
        button->update();
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

QRectF GlassTabBar::targetRect() const
{
    const auto index = Rules::indicatorIndex(m_tabs, m_selection);
    if (!index)
        return {};
    // One button is appended for each tab in the same order, so an index into m_tabs holds for
    // m_buttons.
    return QRectF(m_buttons.at(*index)->geometry());
}

QRectF GlassTabBar::indicatorRect() const
{
    const QRectF target = targetRect();
    if (m_slide.state() != QAbstractAnimation::Running || target.isEmpty())
        return target;
    const double t = m_slide.currentValue().toDouble();
    // Each edge moves on its own, so the width changes along the way too: a left edge going from
    // 10 to 110 is at 60 when t is 0.5. The target is read anew each time, so a slide still ends
    // on a tab that the layout moves meanwhile.
    const auto mix = [t](double from, double to) { return from + (to - from) * t; };
    return QRectF(QPointF(mix(m_slideFrom.left(), target.left()), mix(m_slideFrom.top(), target.top())),
                  QPointF(mix(m_slideFrom.right(), target.right()), mix(m_slideFrom.bottom(), target.bottom())));
}

QColor GlassTabBar::focusRingBackdropUnder(const QWidget &child) const
{
    const auto *tab = dynamic_cast<const GlassTabButton *>(&child);
    // An invalid colour makes FocusRing::surfaceOf look further up, as nothing is painted behind
    // an unselected tab here.
    if (!tab || !tab->isSelected())
        return {};
    const Theme theme = themeOf(this);
    return Rules::indicatorFill(theme, theme.scheme());
}

void GlassTabBar::paintEvent(QPaintEvent *)
{
    // Set even when there is no indicator to draw: from the first paint on, a change of selection
    // may slide.
    m_painted = true;
    const QRectF indicator = indicatorRect();
    if (indicator.isEmpty())
        return;
    const Theme theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Rules::indicatorFill(theme, theme.scheme()));
    painter.drawRoundedRect(indicator, Rules::cornerRadius, Rules::cornerRadius);
}

void GlassTabBar::resizeEvent(QResizeEvent *event)
{
    // The region is in no layout, so it is stretched over the whole bar by hand.
    m_dragRegion->setGeometry(rect());
    QWidget::resizeEvent(event);
}

bool GlassTabBar::eventFilter(QObject *watched, QEvent *event)
{
    const auto isTab = [watched](const GlassTabButton *button) { return button == watched; };
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && std::any_of(m_buttons.begin(), m_buttons.end(), isTab))
        update();
    // The event is only observed: the tab still gets its move or resize.
    return QWidget::eventFilter(watched, event);
}
