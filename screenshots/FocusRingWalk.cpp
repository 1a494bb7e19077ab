#include "FocusRingWalk.h"

#include "FocusRingPixels.h"
#include "prefs/ThemeAccent.h"
#include "theme/KeyboardFocusVisibility.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {

// More than any window has controls: a walk that never comes back to where it began ends here.
constexpr int maximumSteps = 400;
// What the measure says of a control that draws no ring of its own.
const QLatin1String noRing("no ring drawn");
// Rings of fields are drawn by the well around the field; the comparison looks this far around.
constexpr int ringMargin = 8;

// Light accents read worst on light surfaces and dark ones on dark, mid-tones on the accent
// header; these held the lowest rings of the whole walk.
const ThemeAccent fixedAccents[] = {ThemeAccent::navy, ThemeAccent::mint, ThemeAccent::graphite, ThemeAccent::orange};

QString describe(const QWidget &control)
{
    QString text = QString::fromLatin1(control.metaObject()->className());
    if (!control.objectName().isEmpty())
        text += QLatin1Char('#') + control.objectName();
    if (!control.accessibleName().isEmpty())
        text += QStringLiteral(" '%1'").arg(control.accessibleName());
    return text;
}

// The place of `control` in its window and a little around it, as the window draws it at 1×.
QImage picture(QWidget &window, const QRect &area)
{
    QImage image(area.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::black);
    window.render(&image, QPoint(), QRegion(area));
    return image;
}

// `ringed` with every pixel that differs between two pictures taken alike put back as it was
// without the ring.
QImage steadyPart(const QImage &plain, const QImage &plainAgain, const QImage &ringed, const QImage &ringedAgain)
{
    QImage steady = ringed;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) != plainAgain.pixel(x, y) || ringed.pixel(x, y) != ringedAgain.pixel(x, y))
                steady.setPixel(x, y, plain.pixel(x, y));
        }
    }
    return steady;
}

bool takesTab(const QWidget &widget, const QWidget &window)
{
    return (widget.focusPolicy() & Qt::TabFocus) && widget.isVisible() && widget.isEnabled()
           && widget.window() == &window;
}

// Tab as the user presses it; where the control keeps the key for itself, on along the chain.
void tab(QWidget &window)
{
    QWidget *from = QApplication::focusWidget();
    QTest::keyClick(from ? from : &window, Qt::Key_Tab);
    if (QApplication::focusWidget() != from || !from)
        return;
    for (QWidget *next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if (takesTab(*next, window)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

QList<FocusRingWalk::NamedTheme> FocusRingWalk::themes()
{
    const bool all = qEnvironmentVariable("TICKWELL_RING_WALK") == QLatin1String("all");
    QList<NamedTheme> themes;
    for (const auto &[appearance, appearanceName] : RawValues<AppAppearance>::cases) {
        for (const auto &[accent, accentName] : RawValues<ThemeAccent>::cases) {
            if (!all && std::find(std::begin(fixedAccents), std::end(fixedAccents), accent) == std::end(fixedAccents))
                continue;
            Theme theme = Theme::defaultTheme();
            theme.appearance = appearance;
            theme.accent = color(accent);
            themes.append(
                {QStringLiteral("%1 %2").arg(QLatin1String(appearanceName), QLatin1String(accentName)), theme});
        }
    }
    return themes;
}

int FocusRingWalk::walkState(const QString &state, QWidget &window, const QList<NamedTheme> &themes,
                             const std::function<void(const Theme &)> &wear)
{
    KeyboardFocusVisibility &visibility = KeyboardFocusVisibility::shared();
    int problems = 0;
    for (const NamedTheme &theme : themes) {
        wear(theme.theme);
        QApplication::processEvents();
        QList<const QWidget *> walked;
        if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != &window)
            tab(window);
        for (int step = 0; step < maximumSteps; ++step) {
            QWidget *control = QApplication::focusWidget();
            if (!control || control->window() != &window || walked.contains(control))
                break;
            walked.append(control);
            const QRect area = QRect(control->mapTo(&window, QPoint()), control->size())
                                   .adjusted(-ringMargin, -ringMargin, ringMargin, ringMargin)
                                   .intersected(window.rect());
            visibility.setVisible(false);
            const QImage plain = picture(window, area);
            visibility.setVisible(true);
            const QImage ringed = picture(window, area);
            QString problem = FocusRingPixels::ringProblem(plain, ringed);
            if (!problem.isEmpty() && problem != noRing) {
                // Judged again without the pixels that change from one picture to the next whatever
                // the ring (a translucent layer redrawn a shade apart): they are not the ring. Taken
                // in the other order, so a layer that alternates is caught too.
                const QImage ringedAgain = picture(window, area);
                visibility.setVisible(false);
                const QImage plainAgain = picture(window, area);
                problem = FocusRingPixels::ringProblem(plain, steadyPart(plain, plainAgain, ringed, ringedAgain));
            }
            // Controls that draw no ring of their own (a scrolling area) are not this walk's to judge.
            if (!problem.isEmpty() && problem != noRing) {
                std::fprintf(stderr, "%s %s: %s: %s\n", qPrintable(state), qPrintable(theme.name),
                             qPrintable(describe(*control)), qPrintable(problem));
                ++problems;
            }
            tab(window);
        }
    }
    visibility.setVisible(false);
    return problems;
}
