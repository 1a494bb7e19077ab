/*
 * Pins down which controls AccessibilityAudit::findings reports and how it words them. Each test
 * fills an AuditWindow, whose findings() shows the window and runs the audit on it, then compares
 * the list with what it expects. Toolkit widgets cover the ordinary cases. For the rest, Described
 * carries its accessible traits as dynamic properties, and a factory gives it a
 * DescribedAccessible that reads them back when asked. Tests set those properties before calling
 * findings().
 */
#include "AccessibilityAudit.h"
#include "TestRegistry.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A control whose accessible interface is set up by its properties: "role" (QAccessible::Role),
// "name", "value", "description", "checkable", "selected", "focused"; "steps" for the increase and
// decrease actions, "numeric" for a value interface.
class Described : public QWidget
{
    Q_OBJECT

public:
    Described(QAccessible::Role role, const QString &name, QWidget *parent = nullptr) : QWidget(parent)
    {
        // The role is read once, when the accessible interface is constructed, so it has to be
        // there from the start. The other properties are read at each query and may be set later.
        setProperty("role", int(role));
        setProperty("name", name);
        // Makes the control a focus stop by default. Tests that want only the role to count turn
        // this off again.
        setFocusPolicy(Qt::StrongFocus);
    }
};

// Derives from the value interface at all times but admits to it only through interface_cast, so
// one class serves controls with and without a numeric value.
class DescribedAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit DescribedAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Role(widget->property("role").toInt()))
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters because the result travels as a void pointer: with two base classes,
        // the value interface does not sit at the same address as the object, and a plain this
        // would point at the wrong part.
        if (type == QAccessible::ValueInterface && widget()->property("numeric").toBool())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The numbers are constants, 75 in a range of 0 to 100, and setting is ignored: the tests vary
    // whether the interface exists, not what it holds.
    QVariant currentValue() const override { return 75; }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        // The two step actions replace the base class's list rather than add to it.
        if (widget()->property("steps").toBool())
            return {increaseAction(), decreaseAction()};
        return QAccessibleWidget::actionNames();
    }

    QString text(QAccessible::Text kind) const override
    {
        // These three come from the properties alone, so a name set with setAccessibleName would
        // not show up on a Described. A property that was not set reads as an empty string.
        switch (kind) {
        case QAccessible::Name:
            return widget()->property("name").toString();
        case QAccessible::Value:
            return widget()->property("value").toString();
        case QAccessible::Description:
            return widget()->property("description").toString();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        // The base supplies the remaining flags, such as whether the control can take the focus.
        // The three below are overwritten even when their property is unset, so real keyboard
        // focus in the shown window cannot make a control count as focused.
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = widget()->property("checkable").toBool();
        state.selected = widget()->property("selected").toBool();
        state.focused = widget()->property("focused").toBool();
        return state;
    }
};

QAccessibleInterface *describedAccessible(const QString &className, QObject *object)
{
    // Qt passes the class name from the meta-object, so Described needs its Q_OBJECT: without it
    // the name would be that of QWidget. Returning null leaves other classes to the toolkit's own
    // interfaces.
    if (className == QLatin1String("Described"))
        return new DescribedAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// A shown window to put controls in.
struct AuditWindow {
    AuditWindow()
    {
        // A function-local static, so the factory is installed once per process, by the first
        // AuditWindow and before any control is added to it.
        static const bool installed = [] {
            QAccessible::installFactory(describedAccessible);
            return true;
        }();
        Q_UNUSED(installed);
        // This name heads the path in each finding, which the first test checks.
        window.setObjectName(QStringLiteral("window"));
        window.resize(300, 200);
    }

    template <typename T>
    T *add(T *widget)
    {
        // The layout makes the widget a child of the window, which deletes it. Returning the
        // widget with its own type lets a caller chain a setter onto the call.
        layout->addWidget(widget);
        return widget;
    }

    QStringList findings()
    {
        window.show();
        // A window that never appears becomes a finding of its own, so a test that expects none
        // fails with a readable reason.
        if (!QTest::qWaitForWindowExposed(&window))
            return {QStringLiteral("window not shown")};
        return AccessibilityAudit::findings(&window);
    }

    QWidget window;
    // Has to stay below the window, since members are initialised in order of declaration and this
    // one is built on the window's address.
    QVBoxLayout *layout = new QVBoxLayout(&window);
};

} // namespace

class AccessibilityAuditTest : public QObject
{
    Q_OBJECT

private slots:
    void focusableAndActionableControlsNeedAName()
    {
        AuditWindow w;
        w.add(new QPushButton(QStringLiteral("Save")));
        w.add(new QPushButton)->setObjectName(QStringLiteral("nameless"));
        auto *actionOnly = w.add(new QPushButton);
        actionOnly->setObjectName(QStringLiteral("pressable"));
        // Without focus the button can still be pressed, and that alone obliges it to have a name.
        actionOnly->setFocusPolicy(Qt::NoFocus);
        // Hidden explicitly, so showing the window later does not bring it up, and its missing
        // name is not reported.
        w.add(new QPushButton)->hide();
        // An empty label neither takes the focus nor offers an action, so it needs no name.
        w.add(new QLabel);
        auto *iconWithName = w.add(new QPushButton);
        iconWithName->setAccessibleName(QStringLiteral("Delete"));
        // A container the focus passes by is no control; one that takes the focus to scroll is a
        // stop a screen reader must be able to name.
        w.add(new QScrollArea)->setFocusPolicy(Qt::NoFocus);
        w.add(new QScrollArea)->setAccessibleName(QStringLiteral("Week"));
        w.add(new QScrollArea)->setObjectName(QStringLiteral("scrollStop"));

        const QStringList findings = w.findings();
        // Of the nine widgets only nameless, pressable and scrollStop are reported, in the order
        // they were added; the checks below rely on that order.
        QCOMPARE(findings.size(), 3);
        QVERIFY(findings[0].contains(QStringLiteral("QPushButton#nameless")));
        QVERIFY(findings[0].contains(QStringLiteral("no name")));
        QVERIFY(findings[1].contains(QStringLiteral("QPushButton#pressable")));
        QVERIFY(findings[2].contains(QStringLiteral("QScrollArea#scrollStop")));
        // The path names the control's named ancestors.
        QVERIFY(findings[0].startsWith(QStringLiteral("QWidget#window")));
    }

    // A tab list, a split view and its divider are said as the focus enters them: each needs a name.
    void groupsAndDividersNeedAName()
    {
        AuditWindow w;
        auto *named = w.add(new QSplitter);
        named->setAccessibleName(QStringLiteral("Projects"));
        named->addWidget(new QLabel(QStringLiteral("List")));
        named->addWidget(new QLabel(QStringLiteral("Detail")));
        // Handle 1 lies between the first and second widget; handle 0 belongs to the first widget
        // and stays hidden.
        named->handle(1)->setAccessibleName(QStringLiteral("List width"));
        auto *nameless = w.add(new QSplitter);
        nameless->setObjectName(QStringLiteral("split"));
        nameless->addWidget(new QLabel(QStringLiteral("List")));
        nameless->addWidget(new QLabel(QStringLiteral("Detail")));
        // Taking the focus away leaves the role as the only reason to ask for a name, so this
        // checks the rule for groups and not the one for focus stops.
        w.add(new Described(QAccessible::PageTabList, QString()))->setFocusPolicy(Qt::NoFocus);
        w.add(new Described(QAccessible::PageTabList, QStringLiteral("Tabs")))->setFocusPolicy(Qt::NoFocus);

        const QStringList findings = w.findings();
        // The nameless splitter counts twice, once for itself and once for its handle; the unnamed
        // tab list is the third.
        QVERIFY2(findings.size() == 3, qPrintable(findings.join(QLatin1Char('\n'))));
        QVERIFY(findings[0].contains(QStringLiteral("QSplitter#split (Splitter")));
        // The handle's path runs through its splitter, whose empty name shows as a pair of quotes.
        // Qt ends the handle's object name with that of the widget beside it, and the label has
        // none.
        QVERIFY(findings[1].contains(
            QStringLiteral("QSplitter#split (Splitter '') > QSplitterHandle#qt_splithandle_ (Grip")));
        QVERIFY(findings[2].contains(QStringLiteral("Described (PageTabList")));
        for (const QString &finding : findings)
            QVERIFY(finding.endsWith(QStringLiteral("groups or divides controls but has no name")));
    }

    void aValueMustReachTheBridge_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<QString>("finding");
        // Held as int because the column is declared int, and Qt Test insists that each streamed
        // value has its column's type.
        const int combo = QAccessible::ComboBox;
        const int spin = QAccessible::SpinBox;
        const int check = QAccessible::CheckBox;
        // Dark appears in neither the name nor the description, so this row is reported. The next
        // two rows carry the same value and pass, because one has it as the name and the other has
        // it within the description.
        QTest::newRow("only as the Value text")
            << combo << QStringLiteral("Mode") << QStringLiteral("Dark") << QStringLiteral("") << false
            << QStringLiteral("only as the Value text");
        QTest::newRow("in the name") << combo << QStringLiteral("Dark") << QStringLiteral("Dark") << QStringLiteral("")
                                     << false << QStringLiteral("");
        QTest::newRow("in the description") << combo << QStringLiteral("Mode") << QStringLiteral("Dark")
                                            << QStringLiteral("Appearance: Dark") << false << QStringLiteral("");
        QTest::newRow("a stepper only as the Value text")
            << spin << QStringLiteral("Hours") << QStringLiteral("40 h") << QStringLiteral("") << false
            << QStringLiteral("only as the Value text");
        QTest::newRow("a check box without a checked state")
            << check << QStringLiteral("Sync") << QStringLiteral("") << QStringLiteral("") << false
            << QStringLiteral("no checked state");
        QTest::newRow("a check box") << check << QStringLiteral("Sync") << QStringLiteral("") << QStringLiteral("")
                                     << true << QStringLiteral("");
    }
    void aValueMustReachTheBridge()
    {
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, description);
        QFETCH(bool, checkable);
        QFETCH(QString, finding);
        AuditWindow w;
        auto *control = w.add(new Described(QAccessible::Role(role), name));
        control->setProperty("value", value);
        control->setProperty("description", description);
        control->setProperty("checkable", checkable);

        const QStringList findings = w.findings();
        // An empty expectation means the control has to pass; otherwise exactly one finding may
        // come, so an unrelated second complaint fails the row too.
        if (finding.isEmpty()) {
            QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(findings.size(), 1);
            QVERIFY2(findings[0].contains(finding), qPrintable(findings[0]));
        }
    }

    // A step changes a value: a control offering steps has one to read before and after.
    void whatStepsChangeIsThere_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("passes");
        // The rows cross a worded value with a value interface. The outcome follows the interface
        // alone: words such as 10:15 neither help a control that lacks it nor harm one that has
        // it.
        QTest::newRow("no value") << QString() << false << false;
        QTest::newRow("a value interface") << QString() << true << true;
        QTest::newRow("a worded value in the description only") << QStringLiteral("10:15") << false << false;
        QTest::newRow("a worded value and a value interface") << QStringLiteral("10:15") << true << true;
    }
    void whatStepsChangeIsThere()
    {
        QFETCH(QString, value);
        QFETCH(bool, numeric);
        QFETCH(bool, passes);
        AuditWindow w;
        auto *control = w.add(new Described(QAccessible::Slider, QStringLiteral("End time")));
        control->setObjectName(QStringLiteral("grip"));
        control->setProperty("steps", true);
        control->setProperty("numeric", numeric);
        control->setProperty("value", value);
        // Repeating the value in the description satisfies the rule about values given only as the
        // Value text, so the missing value interface is the one thing left to report.
        control->setProperty("description", value);

        const QStringList findings = w.findings();
        if (passes) {
            QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(findings.size(), 1);
            QVERIFY2(findings[0].contains(QStringLiteral("Described#grip")), qPrintable(findings[0]));
            QVERIFY2(findings[0].contains(QStringLiteral("has no value interface")), qPrintable(findings[0]));
        }
    }

    void theToolkitsOwnControlsPass()
    {
        AuditWindow w;
        auto *label = w.add(new QLabel(QStringLiteral("Hours")));
        // The spin box has no name of its own; it takes Hours from the label that has it as its
        // buddy.
        label->setBuddy(w.add(new QSpinBox));
        w.add(new QCheckBox(QStringLiteral("Sync")));
        // A password's masked value goes nowhere on purpose.
        auto *password = w.add(new QLineEdit(QStringLiteral("secret")));
        password->setEchoMode(QLineEdit::Password);
        password->setAccessibleName(QStringLiteral("Token"));
        QVERIFY2(w.findings().isEmpty(), qPrintable(w.findings().join(QLatin1Char('\n'))));
    }

    // A grid's value, the day under its cursor, passes on only as the name of a child that a
    // screen reader is told about: the focused or the selected one.
    void aValueThroughAChild_data()
    {
        QTest::addColumn<QString>("childState");
        QTest::addColumn<bool>("passes");
        QTest::newRow("focused") << QStringLiteral("focused") << true;
        QTest::newRow("selected") << QStringLiteral("selected") << true;
        QTest::newRow("neither") << QStringLiteral("") << false;
    }
    void aValueThroughAChild()
    {
        QFETCH(QString, childState);
        QFETCH(bool, passes);
        AuditWindow w;
        auto *grid = w.add(new Described(QAccessible::Grouping, QStringLiteral("Days")));
        grid->setProperty("value", QStringLiteral("Thursday, March 13"));
        auto *cells = new QHBoxLayout(grid);
        auto *other = new Described(QAccessible::Button, QStringLiteral("Wednesday, March 12"));
        // Selected, but named after a different day than the grid's value. In the row with neither
        // state this child is still selected, and the grid is reported all the same: the child's
        // name has to match.
        other->setProperty("selected", true);
        cells->addWidget(other);
        auto *cursor = new Described(QAccessible::Button, QStringLiteral("Thursday, March 13"));
        if (!childState.isEmpty())
            cursor->setProperty(qPrintable(childState), true);
        cells->addWidget(cursor);

        const QStringList findings = w.findings();
        QCOMPARE(findings.isEmpty(), passes);
    }
};

TICKWELL_TEST(AccessibilityAuditTest)
#include "AccessibilityAuditTest.moc"
