/*
 * Exercises the profile list of the settings: rows that mirror the model, row heights, accent
 * colour, creating, renaming and keyboard use. Each Scene holds two profiles, the fixture's own at
 * row 0 and "Work" at row 1. Changes go either through the model, which the rows must follow, or
 * through the fields, which must end up in the model. Several results are polled for, because
 * layout, focus and menus may settle only once events have run.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "settings/ProfileSettingsModel.h"
#include "ui/settings/ProfileRowView.h"
#include "ui/settings/ProfileSettings.h"
#include "ui/settings/SettingsPanel.h"
#include "ui/theme/AddFieldRow.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedMenuButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

const QDateTime now(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

struct Scene {
    Scene()
    {
        // The tab is a member and already exists here, so "Work" reaches it as a change of the
        // model, not as part of its first filling.
        app.model.addSyncProfile(QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local);
        tab.resize(540, 600);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
    }
    // Looks the row up anew on each call, so a test sees the current list after profiles come or
    // go. The index must be within it.
    ProfileRowView *row(int index) const { return tab.rowViews().at(index); }

    FixedClock clock{now};
    AppModelFixture app;
    ProfileSettings tab{app.model};
};

} // namespace

class ProfileSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheModel()
    {
        Scene s;
        QCOMPARE(s.tab.rowViews().size(), 2);
        // Row 0 is the profile in use, so it has nothing to switch to and hides its button.
        QVERIFY(!s.row(0)->switchButton()->isVisible());
        QVERIFY(s.row(1)->switchButton()->isVisible());
        QCOMPARE(s.row(1)->menuButton()->objectName(), QStringLiteral("profile.menu.Work"));
        QCOMPARE(s.row(1)->switchButton()->accessibleName(), QStringLiteral("Switch to Work"));
        s.app.model.addSyncProfile(QUuid::createUuid(), QStringLiteral("Third"), SyncProviderKind::local);
        QCOMPARE(s.tab.rowViews().size(), 3);
        // Marking a profile as being deleted keeps its row but disables both buttons, so it can be
        // neither switched to nor edited meanwhile.
        s.app.model.setDeletingProfileIDs({s.app.model.profiles().at(1).id});
        QVERIFY(!s.row(1)->switchButton()->isEnabled());
        QVERIFY(!s.row(1)->menuButton()->isEnabled());
    }

    // A tall tab gives its spare height to the space under the list, never to the rows.
    void rowsKeepTheirHeightWhateverTheirNumber()
    {
        Scene s;
        auto *panel = s.tab.findChild<SettingsPanel *>();
        QVERIFY(panel);
        const int rowHeight = s.row(0)->height();
        const int panelHeight = panel->height();
        QCOMPARE(rowHeight, s.row(0)->sizeHint().height());
        // Keeps the list of two so that it can be put back below. The panel must grow for the
        // third row and return to exactly its former height.
        const QList<StoreProfile> two = s.app.model.profiles();
        s.app.model.addSyncProfile(QUuid::createUuid(), QStringLiteral("Third"), SyncProviderKind::local);
        QTRY_COMPARE(s.row(2)->height(), rowHeight);
        QCOMPARE(s.row(0)->height(), rowHeight);
        QVERIFY(panel->height() > panelHeight);
        s.app.model.setProfiles(two);
        QTRY_COMPARE(panel->height(), panelHeight);
    }

    // The readable accent: a red too dark for the dark scheme gives way to the primary colour.
    void switchFollowsTheAccentOfTheTheme()
    {
        Scene s;
        Theme theme = Theme::defaultTheme();
        for (const QColor &accent : {QColor(0xd0, 0x30, 0x30), QColor(0x20, 0x90, 0x50)}) {
            // Two accents are applied in turn to the same tab, so the button has to follow a later
            // change of theme too. The expected colour comes from the theme itself: this tests
            // that the button uses it, not how it is worked out.
            theme.accent = accent;
            applyThemeRoot(&s.tab, theme);
            QCOMPARE(s.row(1)->switchButton()->palette().color(QPalette::ButtonText),
                     theme.readableAccent(theme.scheme()));
        }
    }

    void returnCreatesAProfileAndEmptiesTheField()
    {
        Scene s;
        QLineEdit *field = s.tab.creationRow()->lineEdit();
        field->setFocus();
        // Blanks around a name are trimmed, so this creates "Side". A name of blanks alone, typed
        // further down, trims to nothing and creates no profile.
        QTest::keyClicks(field, QStringLiteral("  Side  "));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(s.app.model.profiles().size(), 3);
        QCOMPARE(s.app.model.profiles().last().name, QStringLiteral("Side"));
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(field, QStringLiteral("   "));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(s.app.model.profiles().size(), 3);
    }

    void renameCommitsOnReturnAndEscapeKeepsTheOldName()
    {
        Scene s;
        const QUuid work = s.app.model.profiles().at(1).id;
        s.tab.profiles().startRename(work);
        QLineEdit *field = s.row(1)->renameField();
        // Typing has to wait until the rename field has the focus, which may arrive only after
        // events have run.
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->text(), QStringLiteral("Work"));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Lost"));
        QTest::keyClick(field, Qt::Key_Escape);
        // Escape ends the rename and nothing more: the tab stays visible and the typed "Lost" is
        // dropped.
        QVERIFY(!s.tab.profiles().renamingID());
        QVERIFY(s.tab.isVisible());
        QCOMPARE(s.app.model.profiles().at(1).name, QStringLiteral("Work"));
        s.tab.profiles().startRename(work);
        QTRY_VERIFY(field->hasFocus());
        // The field opens with the current name in it, so the text is selected first and " Office
        // " replaces it; the name is stored trimmed.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral(" Office "));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(s.app.model.profiles().at(1).name, QStringLiteral("Office"));
    }

    void switchAndMenuAreTabStops()
    {
        Scene s;
        s.row(1)->switchButton()->setFocus();
        // Tab is sent to whichever widget really has the focus, so the test fails if the switch
        // button did not accept it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.row(1)->menuButton());
    }

    void theMenuOpensFromTheKeyboard()
    {
        Scene s;
        ThemedMenuButton *menu = s.row(1)->menuButton();
        menu->setFocus();
        QTest::keyClick(menu, Qt::Key_Down, Qt::AltModifier);
        // The menu may open only after events have run, so it is polled for, then closed so that
        // no popup outlives the test.
        QTRY_VERIFY(menu->openMenu());
        menu->openMenu()->close();
    }
};

TICKWELL_TEST(ProfileSettingsTest)
#include "ProfileSettingsTest.moc"
