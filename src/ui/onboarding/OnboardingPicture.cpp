/*
 * Keeps painted pictures out of the accessibility tree and repaints them on a theme change. The
 * first picture made installs one accessibility factory for the whole application, so Qt also
 * consults it for other objects.
 */
#include "OnboardingPicture.h"

#include "ui/theme/ThemeRoot.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class HiddenPictureAccessible : public QAccessibleWidget
{
public:
    explicit HiddenPictureAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface *hiddenPicture(const QString &, QObject *object)
{
    // The cast matches subclasses too, such as QuickEntryPreview. Null for other objects lets Qt
    // go on to its other factories.
    if (auto *picture = qobject_cast<OnboardingPicture *>(object))
        return new HiddenPictureAccessible(picture);
    return nullptr;
}

} // namespace

OnboardingPicture::OnboardingPicture(QWidget *parent) : QWidget(parent)
{
    // A function-local static runs its initialiser once, so many pictures still install a single
    // factory.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(hiddenPicture);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool OnboardingPicture::event(QEvent *event)
{
    if (event->type() == themeChangeEvent())
        update();
    return QWidget::event(event);
}
