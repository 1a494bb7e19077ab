/*
 * Sets a window's title and keeps its background colour across theme changes. apply finds or
 * creates a keeper object for the window, which stores the wanted colour and filters the window's
 * events to paint it again.
 */
#include "WindowChrome.h"

#include "ThemeRoot.h"

#include <QEvent>
#include <QWidget>

namespace {

const QString keeperName = QStringLiteral("tickwellWindowChrome");

// Paints the window's background again after its root wears a new theme, which resets the palette.
class BackgroundKeeper : public QObject
{
public:
    explicit BackgroundKeeper(QWidget *window) : QObject(window), m_window(window)
    {
        // The keeper is a child of the window and is destroyed with it; the name is how apply
        // finds it again.
        setObjectName(keeperName);
        window->installEventFilter(this);
    }

    void setBackground(const std::optional<QColor> &background)
    {
        m_background = background;
        paint();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == themeChangeEvent())
            paint();
        // Never consumes the event, so the window still handles it.
        return false;
    }

private:
    void paint()
    {
        const QColor colour = m_background.value_or(themeOf(m_window).windowBackground());
        if (m_window->palette().color(QPalette::Window) == colour && m_window->autoFillBackground())
            return;
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, colour);
        m_window->setPalette(palette);
        m_window->setAutoFillBackground(true);
    }

    QWidget *m_window;
    std::optional<QColor> m_background;
};

} // namespace

void WindowChrome::apply(QWidget *window, const std::optional<QColor> &background, const std::optional<QString> &title)
{
    if (!window)
        return;
    if (title)
        window->setWindowTitle(*title);
    // The keeper class has no Q_OBJECT, so it is found by name and checked with dynamic_cast.
    auto *keeper =
        dynamic_cast<BackgroundKeeper *>(window->findChild<QObject *>(keeperName, Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new BackgroundKeeper(window);
    keeper->setBackground(background);
}
