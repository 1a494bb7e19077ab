#include "FocusRingPixels.h"
#include "TestRegistry.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/theme/ScrollAreaFocusRing.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(AppAppearance)

namespace {

enum class Control { alertDefaultButton, alertOtherButton, scrollArea };

// A themed window whose control has the focus without a Tab pressed in it (given as the window
// opens, or by a click elsewhere followed by Tab in another window): the keyboard is in use all
// the same.
struct FocusedControl {
    std::unique_ptr<QWidget> window;
    QWidget *control = nullptr;

    FocusedControl(Control kind, const Theme &theme)
    {
        if (kind == Control::scrollArea) {
            window = std::make_unique<QWidget>();
            auto *area = new QScrollArea;
            auto *page = new QLabel(QStringLiteral("A long page.\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nThe end."));
            area->setWidget(page);
            area->setWidgetResizable(true);
            area->setFrameShape(QFrame::NoFrame);
            area->viewport()->setAutoFillBackground(false);
            area->setFocusPolicy(Qt::StrongFocus);
            ScrollAreaFocusRing::attach(*area);
            (new QVBoxLayout(window.get()))->addWidget(area);
            window->resize(240, 160);
            control = area;
        } else {
            auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Erase"), QStringLiteral("Sure?"));
            QPushButton *yes = box->addButton(QStringLiteral("Erase"), QMessageBox::AcceptRole);
            QPushButton *no = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
            box->setDefaultButton(yes);
            window.reset(box);
            control = kind == Control::alertDefaultButton ? yes : no;
        }
        applyThemeRoot(window.get(), theme);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        control->setFocus(Qt::TabFocusReason);
    }

    QImage picture(bool keyboardInUse)
    {
        KeyboardFocusVisibility::shared().setVisible(keyboardInUse);
        QApplication::processEvents();
        QImage image(window->size(), QImage::Format_RGB32);
        window->render(&image);
        KeyboardFocusVisibility::shared().setVisible(false);
        return image.copy(QRect(control->mapTo(window.get(), QPoint()), control->size()));
    }
};

} // namespace

// A control that takes the focus shows it while the keyboard is in use, wherever the focus came
// from, with a ring that stands out from what it is drawn on.
class FocusShownTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(new ThemeStyle); }

    void focusShowsAsARing_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<AppAppearance>("appearance");
        QTest::addColumn<ThemeAccent>("accent");
        const std::pair<Control, const char *> controls[] = {{Control::alertDefaultButton, "alert's default button"},
                                                             {Control::alertOtherButton, "alert's other button"},
                                                             {Control::scrollArea, "scroll area"}};
        for (const auto &[control, controlName] : controls) {
            for (const auto &[appearance, appearanceName] : RawValues<AppAppearance>::cases) {
                for (const auto &[accent, accentName] : RawValues<ThemeAccent>::cases)
                    QTest::addRow("%s, %s %s", controlName, appearanceName, accentName)
                        << control << appearance << accent;
            }
        }
    }
    void focusShowsAsARing()
    {
        QFETCH(Control, control);
        QFETCH(AppAppearance, appearance);
        QFETCH(ThemeAccent, accent);
        Theme theme = Theme::defaultTheme();
        theme.appearance = appearance;
        theme.accent = color(accent);
        FocusedControl shown(control, theme);
        QTRY_VERIFY(shown.control->hasFocus());
        const QImage mouse = shown.picture(false);
        const QImage keyboard = shown.picture(true);
        const QString problem = FocusRingPixels::ringProblem(mouse, keyboard);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Only for keyboard users: a click shows no ring.
        QCOMPARE(shown.picture(false), mouse);
    }
};

TICKWELL_TEST(FocusShownTest)
#include "FocusShownTest.moc"
