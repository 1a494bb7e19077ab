#pragma once

#include <QObject>

// The desktop's light or dark choice, and whether it asks for less motion. Implementations: the XDG
// settings portal, a settable one.
class ColorSchemeSource : public QObject
{
    Q_OBJECT

public:
    // The portal's values: 0 no preference, 1 dark, 2 light.
    enum class Scheme { noPreference, dark, light };
    Q_ENUM(Scheme)

    // Watches the application palette, the answer while the desktop states no preference.
    explicit ColorSchemeSource(QObject *parent = nullptr);

    virtual Scheme scheme() const = 0;
    // The stated scheme; without one, whether the application palette's window colour is dark.
    bool isDark() const;
    // A dark window background is what the desktop's dark appearance looks like to Qt 6.4.
    static bool paletteIsDark();
    // The desktop turned its animations off.
    virtual bool reducesMotion() const = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The answer of `isDark` may have changed.
    void schemeChanged();
    void reducesMotionChanged(bool reduces);
};
