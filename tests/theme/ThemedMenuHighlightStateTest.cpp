/*
 * Checks which menu row counts as highlighted and how a row is then painted. A highlight state is
 * built from a presentation and an opening point, is fed pointer moves, key use and hovered rows,
 * and is asked about its mode and about single rows. The row look is worked out separately from
 * four flags and then turned into colours with a theme. Table-driven tests come in pairs: Qt Test
 * runs the slot ending in _data first to fill the table, then calls its partner once per table
 * row, on a fresh state where the test uses one.
 */
#include "TestRegistry.h"
#include "theme/SemanticColors.h"
#include "theme/Theme.h"
#include "theme/ThemedMenuHighlightState.h"
#include "theme/ThemedMenuRowLook.h"

#include <QSignalSpy>
#include <QTest>

// Lets QVariant carry these types. The test tables store their cells as QVariant, so addColumn and
// QFETCH would not compile for them without it.
Q_DECLARE_METATYPE(ThemedMenuPresentation)
Q_DECLARE_METATYPE(ThemedMenuHighlightState::Mode)
Q_DECLARE_METATYPE(ThemedMenuRowLook::Background)
Q_DECLARE_METATYPE(ThemedMenuRowLook::Text)

namespace {

// Not the origin, so a distance wrongly measured from (0, 0) would show up as a move in the tests
// that expect waiting.
const QPointF opening(100, 100);

// One step of the pointer or the keyboard: a move to a location, or a key ("key").
struct Step {
    // Only "key" is compared against; a step with any other text is replayed as a move.
    QString kind;
    // An absolute location, not an offset from the opening point. It is ignored for a key step.
    QPointF location;
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class ThemedMenuHighlightStateTest : public QObject
{
    Q_OBJECT

private slots:
    void modes_data()
    {
        QTest::addColumn<ThemedMenuPresentation>("presentation");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<ThemedMenuHighlightState::Mode>("mode");
        using Mode = ThemedMenuHighlightState::Mode;
        const auto pointer = ThemedMenuPresentation::pointer;
        const auto keyboard = ThemedMenuPresentation::keyboard;
        const Step key{QStringLiteral("key"), {}};
        // Takes an offset and stores the absolute location: move(1.5, 0) becomes (101.5, 100).
        auto move = [](double dx, double dy) { return Step{QStringLiteral("move"), opening + QPointF(dx, dy)}; };
        QTest::newRow("a pointer opening waits") << pointer << QList<Step>{} << Mode::waiting;
        QTest::newRow("a keyboard opening") << keyboard << QList<Step>{} << Mode::keyboard;
        // The threshold is exclusive: exactly 1 px away still counts as resting, so tiny jitter
        // does not select a row.
        QTest::newRow("a move of exactly 1 px keeps waiting") << pointer << QList<Step>{move(1, 0)} << Mode::waiting;
        // The distance is the straight line: 0.7 and 0.7 give about 0.99, under the threshold,
        // although the two offsets add up to 1.4.
        QTest::newRow("diagonally within 1 px") << pointer << QList<Step>{move(0.7, 0.7)} << Mode::waiting;
        QTest::newRow("1.5 px is the pointer") << pointer << QList<Step>{move(1.5, 0)} << Mode::pointer;
        QTest::newRow("a key") << pointer << QList<Step>{key} << Mode::keyboard;
        QTest::newRow("a key after the pointer") << pointer << QList<Step>{move(5, 5), key} << Mode::keyboard;
        // The last location is 4.5 px from the one before the key but 0.5 px from the opening
        // point. The second distance decides, so the keyboard keeps control.
        QTest::newRow("after a key, near the opening point is no move")
            << pointer << QList<Step>{move(5, 0), key, move(0.5, 0)} << Mode::keyboard;
        // The opposite case: a step of 0.5 px from the previous location, yet 5.5 px from the
        // opening point, hands control to the pointer.
        QTest::newRow("after a key, the distance counts from the opening point")
            << pointer << QList<Step>{move(5, 0), key, move(5.5, 0)} << Mode::pointer;
        QTest::newRow("a keyboard opening gives way to the pointer")
            << keyboard << QList<Step>{move(0, 3)} << Mode::pointer;
        // Going back to the opening point gives distance 0, but the pointer mode stays. Waiting is
        // left once and not entered again.
        QTest::newRow("waiting never returns") << pointer << QList<Step>{move(3, 0), move(0, 0)} << Mode::pointer;
    }
    void modes()
    {
        QFETCH(ThemedMenuPresentation, presentation);
        QFETCH(QList<Step>, steps);
        QFETCH(ThemedMenuHighlightState::Mode, mode);
        ThemedMenuHighlightState state(presentation, opening);
        for (const Step &step : steps) {
            if (step.kind == QLatin1String("key"))
                state.useKeyboardSelection();
            else
                state.pointerMoved(step.location);
        }
        QCOMPARE(state.mode(), mode);
        // The opening point must survive all the moves, since later distances are still measured
        // from it.
        QCOMPARE(state.openingPointerLocation(), opening);
    }

    // Counts the signal after each group of calls. A call that leaves the state as it was must
    // stay silent, so that rows are not repainted for every pixel of movement: 0 after the small
    // move, 1 after two larger ones, 2 after two keys, 3 after hovering the same row twice.
    void redrawsOnlyOnAChange()
    {
        ThemedMenuHighlightState state(ThemedMenuPresentation::pointer, opening);
        QSignalSpy changed(&state, &ThemedMenuHighlightState::changed);
        state.pointerMoved(opening + QPointF(1, 0));
        QCOMPARE(changed.size(), 0);
        state.pointerMoved(opening + QPointF(4, 0));
        state.pointerMoved(opening + QPointF(8, 0));
        QCOMPARE(changed.size(), 1);
        state.useKeyboardSelection();
        state.useKeyboardSelection();
        QCOMPARE(changed.size(), 2);
        // A plain QObject is enough as a row, because the state compares addresses. The hover
        // below is announced even though the keyboard is in control at this point.
        QObject row;
        state.setHoveredRow(&row);
        state.setHoveredRow(&row);
        QCOMPARE(changed.size(), 3);
        QCOMPARE(state.hoveredRow(), &row);
    }

    void highlightedRow()
    {
        QObject row;
        QObject other;
        ThemedMenuHighlightState state(ThemedMenuPresentation::pointer, opening);
        state.setHoveredRow(&row);
        // Waiting: nothing, hovered or active.
        QVERIFY(!state.isHighlighted(&row, true, false, true));
        state.pointerMoved(opening + QPointF(10, 0));
        // The row must be the hovered one, the first flag must be true and the second false. The
        // lines after this break one of these conditions at a time.
        QVERIFY(state.isHighlighted(&row, true, false, false));
        // The last flag marks the menu's active row. It has no say while the pointer is in
        // control.
        QVERIFY(!state.isHighlighted(&other, true, false, true));
        QVERIFY(!state.isHighlighted(&row, false, false, false));
        QVERIFY(!state.isHighlighted(&row, true, true, false));
        // Keyboard: the menu's active row, whatever the pointer is on.
        state.useKeyboardSelection();
        // The pointer has not left this row, but hovering no longer counts after a key.
        QVERIFY(!state.isHighlighted(&row, true, false, false));
        QVERIFY(state.isHighlighted(&other, true, false, true));
        QVERIFY(!state.isHighlighted(&other, false, false, true));
    }

    void openElsewhere_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("submenuOpen");
        QTest::addColumn<QString>("hovered");
        QTest::addColumn<bool>("openElsewhere");
        // A closed submenu is never open elsewhere, whatever the pointer is on.
        QTest::newRow("closed submenu") << false << false << QStringLiteral("other") << false;
        QTest::newRow("pointer in the submenu") << false << true << QStringLiteral("other") << true;
        QTest::newRow("pointer nowhere") << false << true << QString() << true;
        QTest::newRow("pointer on the row itself") << false << true << QStringLiteral("row") << false;
        // With the pointer in control, hovering the row itself would give false; in keyboard mode
        // the hover is disregarded.
        QTest::newRow("keyboard, even on the row") << true << true << QStringLiteral("row") << true;
    }
    void openElsewhere()
    {
        QFETCH(bool, keyboard);
        QFETCH(bool, submenuOpen);
        QFETCH(QString, hovered);
        QFETCH(bool, openElsewhere);
        QObject row;
        QObject other;
        ThemedMenuHighlightState state(ThemedMenuPresentation::pointer, opening);
        // Leaves the waiting mode, so that the table compares pointer and keyboard control.
        state.pointerMoved(opening + QPointF(10, 10));
        if (keyboard)
            state.useKeyboardSelection();
        // "row" means the row being asked about, an empty text no row at all, and other text a
        // different row.
        state.setHoveredRow(hovered == QLatin1String("row") ? &row : hovered.isEmpty() ? nullptr : &other);
        QCOMPARE(state.submenuIsOpenElsewhere(&row, submenuOpen), openElsewhere);
    }

    // The state does not own its rows and a menu may destroy one under the pointer. After the
    // reset the stored address would dangle, so it has to read as null.
    void hoveredRowIsForgottenWhenItGoes()
    {
        ThemedMenuHighlightState state(ThemedMenuPresentation::pointer, opening);
        auto row = std::make_unique<QObject>();
        state.setHoveredRow(row.get());
        row.reset();
        QCOMPARE(state.hoveredRow(), nullptr);
    }

    // Fixes the order of precedence. For the background, open elsewhere beats highlighted. For the
    // text, the accent colour needs a highlight that is not overruled, and disabled beats
    // destructive.
    void rowLook_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<bool>("openElsewhere");
        QTest::addColumn<ThemedMenuRowLook::Background>("background");
        QTest::addColumn<ThemedMenuRowLook::Text>("text");
        using B = ThemedMenuRowLook::Background;
        using T = ThemedMenuRowLook::Text;
        QTest::newRow("plain") << true << false << false << false << B::none << T::label;
        QTest::newRow("destructive") << true << true << false << false << B::none << T::destructive;
        QTest::newRow("highlighted") << true << false << true << false << B::accent << T::onAccent;
        QTest::newRow("highlighted destructive") << true << true << true << false << B::accent << T::onAccent;
        QTest::newRow("disabled") << false << false << false << false << B::none << T::disabled;
        QTest::newRow("disabled destructive") << false << true << false << false << B::none << T::disabled;
        QTest::newRow("open elsewhere") << true << false << false << true << B::unemphasized << T::label;
        QTest::newRow("open elsewhere wins over highlighted")
            << true << true << true << true << B::unemphasized << T::destructive;
        QTest::newRow("open elsewhere, disabled") << false << false << false << true << B::unemphasized << T::disabled;
    }
    void rowLook()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, destructive);
        QFETCH(bool, highlighted);
        QFETCH(bool, openElsewhere);
        QFETCH(ThemedMenuRowLook::Background, background);
        QFETCH(ThemedMenuRowLook::Text, text);
        // Four booleans in a row: swapping two still compiles, so keep them in the order of the
        // table's columns.
        const ThemedMenuRowLook look = ThemedMenuRowLook::of(enabled, destructive, highlighted, openElsewhere);
        QCOMPARE(look.background, background);
        QCOMPARE(look.text, text);
    }

    void rowColours()
    {
        Theme theme = Theme::defaultTheme();
        // Sets its own accent pair, so the expected colours do not depend on the default theme.
        theme.accent = QColor(250, 220, 40);
        theme.onAccent = Qt::black;
        const SemanticColors &dark = SemanticColors::of(ColorScheme::dark);
        // Also destructive, to show that the text on an accent background is not red.
        const auto highlighted = ThemedMenuRowLook::of(true, true, true, false);
        QCOMPARE(highlighted.backgroundColor(theme, ColorScheme::dark), theme.accent);
        QCOMPARE(highlighted.textColor(theme, ColorScheme::dark), QColor(Qt::black));
        QCOMPARE(ThemedMenuRowLook::of(true, true, false, false).textColor(theme, ColorScheme::dark), dark.red);
        QCOMPARE(ThemedMenuRowLook::of(true, false, false, true).backgroundColor(theme, ColorScheme::dark),
                 dark.unemphasizedSelection);
        // A light accent rings a highlighted project dot in black, a dark one in white.
        QCOMPARE(ThemedMenuRowLook::projectDotRing(theme), QColor(Qt::black));
        // onAccent is still black here, so the white ring shows that the ring follows the accent
        // itself.
        theme.accent = QColor(20, 30, 90);
        QCOMPARE(ThemedMenuRowLook::projectDotRing(theme), QColor(Qt::white));
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is defined in a source file;
// without it the meta-object code would be missing at link time.
TICKWELL_TEST(ThemedMenuHighlightStateTest)

#include "ThemedMenuHighlightStateTest.moc"
