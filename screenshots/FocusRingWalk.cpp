#include "FocusRingWalk.h"

#include "FocusRingPixels.h"
#include "InkPixels.h"
#include "prefs/ThemeAccent.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemedButton.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {

// More than any window has controls: a walk that never comes back to where it began ends here.
constexpr int maximumSteps = 400;
// Set on the widgets of markAsCover.
const char coverProperty[] = "focusRingWalkCover";
// Rings of fields are drawn by the well around the field; the comparison looks this far around.
constexpr int ringMargin = 8;
// Marks on the accent are judged three times as large, where their strokes cover whole pixels;
// a surface is at least this many pixels across at 1×.
constexpr int inkScale = 3;
constexpr int surfaceSide = 4;

// A light accent reads worst on light surfaces and on the accent header: every state is walked in
// this one, which held the most faults of a walk in every accent.
const ThemeAccent fixedAccents[] = {ThemeAccent::mint};
// Of the others, this many more per state and appearance, turning from state to state: with the
// few hundred states there are, each accent is walked in every appearance many times a run.
constexpr int turningAccents = 1;

QString describe(const QWidget &control)
{
    QString text = QString::fromLatin1(control.metaObject()->className());
    if (!control.objectName().isEmpty())
        text += QLatin1Char('#') + control.objectName();
    if (!control.accessibleName().isEmpty())
        text += QStringLiteral(" '%1'").arg(control.accessibleName().replace(QLatin1Char('\n'), QLatin1String(" / ")));
    return text;
}

// `area` of the window as the window draws it at `scale`.
QImage picture(QWidget &window, const QRect &area, int scale = 1)
{
    QImage image(area.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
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

// `area` with `control` not focused: the focus nowhere in the window, then given back.
QImage pictureWithoutFocus(QWidget &window, QWidget &control, const QRect &area)
{
    control.clearFocus();
    QApplication::processEvents();
    const QImage image = picture(window, area);
    control.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return image;
}

// `area` with `control` keeping the focus but every ring hidden, as after a click.
QImage pictureWithoutRings(QWidget &window, const QRect &area)
{
    KeyboardFocusVisibility &visibility = KeyboardFocusVisibility::shared();
    visibility.setVisible(false);
    const QImage image = picture(window, area);
    visibility.setVisible(true);
    return image;
}

// Whether some pixel of two pictures of one place differs by more than the eye can tell.
bool visiblyDiffer(const QImage &one, const QImage &other)
{
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            if (FocusRingPixels::distance(one.pixelColor(x, y), other.pixelColor(x, y)) > FocusRingPixels::unseenChange)
                return true;
        }
    }
    return false;
}

// Why the focus on `control` does not show in `area`; empty when it does. Judged again without
// the pixels that change from one picture to the next whatever the focus (a translucent layer
// redrawn a shade apart): they are not the ring. Taken in the other order, so a layer that
// alternates is caught too. A control that leaves a state with the focus (a recorder stops
// recording) cannot be pictured in that state without the focus: it is judged against itself
// focused with the rings hidden, which it is pictured in before the focus is taken away.
QString focusProblem(QWidget &window, QWidget &control, const QRect &area)
{
    const QImage focused = picture(window, area);
    const QImage withoutRings = pictureWithoutRings(window, area);
    const QImage unfocused = pictureWithoutFocus(window, control, area);
    const QString problem = FocusRingPixels::ringProblem(unfocused, focused);
    if (problem.isEmpty())
        return problem;
    const QImage unfocusedAgain = pictureWithoutFocus(window, control, area);
    const QImage focusedAgain = picture(window, area);
    if (visiblyDiffer(focused, focusedAgain))
        return FocusRingPixels::ringProblem(withoutRings, focused);
    return FocusRingPixels::ringProblem(unfocused, steadyPart(unfocused, unfocusedAgain, focused, focusedAgain));
}

// A symbol alone (a themed button without text, a symbol view) needs 3:1 to be seen; text 4.5:1.
double minimumContrastAt(const QWidget &window, const QPoint &position)
{
    const QWidget *widget = window.childAt(position);
    if (const auto *button = qobject_cast<const ThemedButton *>(widget))
        return !button->symbol().isEmpty() && button->text().isEmpty() ? InkPixels::symbolContrast
                                                                       : InkPixels::textContrast;
    return qobject_cast<const SymbolView *>(widget) ? InkPixels::symbolContrast : InkPixels::textContrast;
}

// A mark on the accent that does not read: the kind of control under it, and why.
struct Mark {
    QString control;
    QString why;
};

// What the window draws on surfaces of the accent that does not read there, the rings hidden.
QList<Mark> unreadableMarks(QWidget &window, const QColor &accent)
{
    KeyboardFocusVisibility::shared().setVisible(false);
    const QRect bounds = InkPixels::accentSurfaceBounds(picture(window, window.rect()), accent, surfaceSide);
    QList<Mark> marks;
    if (bounds.isEmpty())
        return marks;
    // A little around the surfaces, so that marks at their edge are not cut off by the picture's.
    const QRect area = bounds.adjusted(-surfaceSide, -surfaceSide, surfaceSide, surfaceSide).intersected(window.rect());
    const QImage large = picture(window, area, inkScale);
    for (const InkPixels::Finding &finding :
         InkPixels::unreadable(large, large.rect(), accent, surfaceSide * inkScale, [&](const QRect &where) {
             return minimumContrastAt(window, area.topLeft() + where.center() / inkScale);
         })) {
        const QPoint at = area.topLeft() + finding.where.topLeft() / inkScale;
        const QWidget *under = window.childAt(area.topLeft() + finding.where.center() / inkScale);
        marks.append({QString::fromLatin1((under ? under : &window)->metaObject()->className()),
                      QStringLiteral("mark at %1,%2: %3").arg(at.x()).arg(at.y()).arg(finding.describe())});
    }
    return marks;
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

// The state's covers hidden while it lives, shown again after.
class LiftedCovers
{
public:
    explicit LiftedCovers(QWidget &window)
    {
        for (QWidget *widget : window.findChildren<QWidget *>()) {
            if (widget->property(coverProperty).toBool() && widget->isVisible()) {
                m_covers.append(widget);
                widget->hide();
            }
        }
        QApplication::processEvents();
    }
    ~LiftedCovers()
    {
        for (QWidget *cover : std::as_const(m_covers))
            cover->show();
        QApplication::processEvents();
    }
    LiftedCovers(const LiftedCovers &) = delete;
    LiftedCovers &operator=(const LiftedCovers &) = delete;

private:
    QList<QWidget *> m_covers;
};

} // namespace

void FocusRingWalk::markAsCover(QWidget &cover)
{
    cover.setProperty(coverProperty, true);
}

int FocusRingWalk::seed()
{
    bool given = false;
    const int seed = qEnvironmentVariableIntValue("TICKWELL_RING_WALK_SEED", &given);
    return given ? seed : int(QDate::currentDate().toJulianDay());
}

QList<FocusRingWalk::NamedTheme> FocusRingWalk::themes(int stateIndex, int seed)
{
    const bool all = qEnvironmentVariable("TICKWELL_RING_WALK") == QLatin1String("all");
    QList<ThemeAccent> turning;
    for (const auto &[accent, name] : RawValues<ThemeAccent>::cases) {
        if (std::find(std::begin(fixedAccents), std::end(fixedAccents), accent) == std::end(fixedAccents))
            turning.append(accent);
    }
    const qsizetype count = turning.size();
    QList<NamedTheme> themes;
    qsizetype appearanceIndex = 0;
    for (const auto &[appearance, appearanceName] : RawValues<AppAppearance>::cases) {
        // Consecutive states take the next accents, each appearance from another place in the
        // list: over a run's states every accent is walked in every appearance.
        const qsizetype first =
            ((qsizetype(stateIndex) * turningAccents + appearanceIndex++ * count / 3 + seed) % count + count) % count;
        for (const auto &[accent, accentName] : RawValues<ThemeAccent>::cases) {
            const qsizetype turn = turning.indexOf(accent);
            if (!all && turn >= 0 && (turn - first + count) % count >= turningAccents)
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

FocusRingWalk::Tally FocusRingWalk::walkState(const QString &state, QWidget &window,
                                              const QList<NamedTheme> &themes, const QSet<QString> &known,
                                              const std::function<void(const Theme &)> &wear)
{
    KeyboardFocusVisibility &visibility = KeyboardFocusVisibility::shared();
    Tally tally;
    const auto report = [&](const NamedTheme &theme, const QString &control, const QString &kind,
                            const QString &where, const QString &problem) {
        const QString key = QStringList{state, control, kind}.join(QLatin1Char('|'));
        ++tally.problems;
        // Known faults are counted, not printed: the list names them.
        if (known.contains(key)) {
            ++tally.known;
            return;
        }
        std::fprintf(stderr, "%s %s: %s: %s [%s]\n", qPrintable(state), qPrintable(theme.name), qPrintable(where),
                     qPrintable(problem), qPrintable(key));
    };
    for (const NamedTheme &theme : themes) {
        wear(theme.theme);
        QApplication::processEvents();
        for (const Mark &mark : unreadableMarks(window, theme.theme.accent))
            report(theme, mark.control, QStringLiteral("on the accent"), QStringLiteral("on the accent"), mark.why);
        const LiftedCovers lifted(window);
        visibility.setVisible(true);
        QList<const QWidget *> walked;
        const auto judge = [&](QWidget &control) {
            walked.append(&control);
            const QRect area = QRect(control.mapTo(&window, QPoint()), control.size())
                                   .adjusted(-ringMargin, -ringMargin, ringMargin, ringMargin)
                                   .intersected(window.rect());
            if (const QString problem = focusProblem(window, control, area); !problem.isEmpty())
                report(theme, QString::fromLatin1(control.metaObject()->className()),
                       problem.startsWith(QLatin1String("no visible change")) ? QStringLiteral("no visible change")
                                                                          : QStringLiteral("ring under 3:1"),
                       describe(control), problem);
        };
        // A focus the state left scrolled out of view (as a user can leave it) shows nowhere to
        // judge: the walk starts from the next control, and Tab brings that one into view on its
        // way round like every other.
        if (const QWidget *start = QApplication::focusWidget();
            !start || start->window() != &window || start->visibleRegion().isEmpty())
            tab(window);
        for (int step = 0; step < maximumSteps; ++step) {
            QWidget *control = QApplication::focusWidget();
            if (!control || control->window() != &window || walked.contains(control))
                break;
            judge(*control);
            tab(window);
        }
        // Controls that take the focus by Tab but that Tab did not reach (a chain that skips them,
        // a view that keeps the key) can still be given it: their focus must show too.
        for (QWidget *control : window.findChildren<QWidget *>()) {
            if (walked.contains(control) || !takesTab(*control, window) || control->visibleRegion().isEmpty())
                continue;
            control->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            if (QApplication::focusWidget() == control)
                judge(*control);
        }
    }
    visibility.setVisible(false);
    return tally;
}
