#include "DayScene.h"
#include "FocusRingPixels.h"
#include "TestRegistry.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/day/DayListView.h"
#include "ui/editor/EntryRowView.h"
#include "ui/projects/ProjectManagerWindowView.h"
#include "ui/theme/AddFieldRow.h"
#include "ui/theme/ScrollAreaFocusRing.h"
#include "ui/theme/SettingsTimePicker.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(AppAppearance)

namespace {

enum class Control {
    alertDefaultButton,
    alertOtherButton,
    scrollArea,
    // The stop button on the accent at the end of the running entry's row.
    stopButton,
    // Fields drawn without a frame of their own: the projects' search, a settings time, the field
    // of an add row. A caret or a selection is not a ring: it blinks, or there is no text.
    projectsSearch,
    settingsTime,
    addRowField,
};

// A themed window whose control has the focus without a Tab pressed in it (given as the window
// opens, or by a click elsewhere followed by Tab in another window): the keyboard is in use all
// the same.
struct FocusedControl {
    std::unique_ptr<DayScene> day;
    std::unique_ptr<QWidget> window;
    QWidget *control = nullptr;

    FocusedControl(Control kind, const Theme &theme)
    {
        if (kind == Control::stopButton) {
            day = std::make_unique<DayScene>();
            const auto entry = day->running(DayScene::at(9));
            auto *list = new DayListView(day->model(), DayListView::Presentation::mainWindow);
            window.reset(list);
            window->resize(380, 300);
            control = list->entryRow(entry->id())->findChild<QWidget *>(QStringLiteral("entry.stop"));
        } else if (kind == Control::projectsSearch) {
            day = std::make_unique<DayScene>();
            window = std::make_unique<ProjectManagerWindowView>(day->model(), nullptr);
            window->resize(860, 560);
            control = window->findChild<QWidget *>(QStringLiteral("projects.search"));
        } else if (kind == Control::settingsTime || kind == Control::addRowField) {
            window = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(window.get());
            if (kind == Control::settingsTime) {
                auto *picker = new SettingsTimePicker(QStringLiteral("Usual start"), QStringLiteral("pref.usualStart"));
                picker->setSelection(DayScene::at(9));
                layout->addWidget(picker);
                control = picker->findChild<QTimeEdit *>();
            } else {
                auto *row = new AddFieldRow(QStringLiteral("New task name"));
                layout->addWidget(row);
                control = row->lineEdit();
            }
            layout->addStretch();
            window->resize(320, 120);
        } else if (kind == Control::scrollArea) {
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
        if (control)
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
    void initTestCase()
    {
        QApplication::setStyle(new ThemeStyle);
        // A steady caret, in both pictures alike: only the ring tells them apart.
        QApplication::setCursorFlashTime(0);
    }

    void focusShowsAsARing_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<AppAppearance>("appearance");
        QTest::addColumn<ThemeAccent>("accent");
        const std::pair<Control, const char *> controls[] = {{Control::alertDefaultButton, "alert's default button"},
                                                             {Control::alertOtherButton, "alert's other button"},
                                                             {Control::scrollArea, "scroll area"},
                                                             {Control::stopButton, "running row's stop button"},
                                                             {Control::projectsSearch, "projects' search field"},
                                                             {Control::settingsTime, "settings time field"},
                                                             {Control::addRowField, "add row's field"}};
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
        QVERIFY(shown.control);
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
