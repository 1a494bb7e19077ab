/*
 * Joins the tab list, the tab bar and the page area: a choice in the bar goes to m_tabs, whose
 * signals then refill the bar or swap the page. Dialogs all open through presentNextDialog, which
 * is called whenever one may have become due: on a change of the sync, import or pending state,
 * when the view is shown and after a dialog finishes. m_dialog keeps a second one from opening
 * meanwhile, and m_errorClaimed remembers that the pending error is to be shown here.
 */
#include "SettingsView.h"

#include "ConnectConfirmationDialog.h"
#include "InitialImportSheet.h"
#include "ProfileScopeBanner.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "settings/InitialImportSheetModel.h"
#include "settings/ProfileScope.h"
#include "settings/SettingsTabList.h"
#include "sync/SyncModel.h"
#include "ui/theme/AlertText.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/GlassTabBar.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"

#include <QApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The raw value serves as the tab's id in the bar. The selection handler turns it back with
// enumFromRaw and ignores an id that names no tab.
QString tabID(SettingsTab tab)
{
    return rawValue(tab);
}

} // namespace

SettingsView::SettingsView(AppModel &model, SettingsTabFactories factories, SyncModel *sync, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_factories(std::move(factories)),
      m_sync(sync),
      m_tabs(new SettingsTabList(model, this)),
      m_scope(new ProfileScope(model, this)),
      m_tabBar(new GlassTabBar),
      m_banner(new ProfileScopeBanner(model)),
      m_pageLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("settingsView"));
    setFixedWidth(fixedWidth);
    setMinimumHeight(minimumHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabBar->setObjectName(QStringLiteral("settings.tabs"));
    m_tabBar->setAccessibleName(localizedText(QStringLiteral("window.settings.title")));
    layout->addWidget(m_tabBar);
    layout->addWidget(new SeparatorLine);
    layout->addWidget(m_banner);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_pageLayout, 1);

    connect(m_tabBar, &GlassTabBar::selectionChanged, this, [this](const QString &id) {
        if (const auto tab = enumFromRaw<SettingsTab>(id))
            m_tabs->select(*tab);
    });
    connect(m_tabs, &SettingsTabList::visibleChanged, this, &SettingsView::updateTabs);
    connect(m_tabs, &SettingsTabList::shownChanged, this, &SettingsView::showTab);
    connect(m_scope, &ProfileScope::changed, this, &SettingsView::updateBanner);

    const auto shortcut = [this](const QKeySequence &keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::Key_Escape), [this] { window()->close(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { m_tabs->step(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), [this] { m_tabs->step(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { m_tabs->step(-1); });
    // With Shift held, Qt can report the Tab key as Key_Backtab, so stepping back is bound to both
    // forms.
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [this] { m_tabs->step(-1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [this] { m_tabs->step(-1); });

    // Without a sync model m_import stays null, and presentNextDialog tests for that before it
    // looks for an import.
    if (m_sync) {
        connect(m_sync, &SyncModel::pendingServerConnectionChanged, this, &SettingsView::presentNextDialog);
        m_import = new InitialImportSheetModel(*m_sync, this);
        connect(m_import, &InitialImportSheetModel::changed, this, &SettingsView::presentNextDialog);
    }
    connect(&model, &AppModel::pendingChanged, this, &SettingsView::pendingDidChange);

    // The signals report later changes only, so the first fill is done by hand, the tabs before
    // the page.
    updateTabs();
    showTab();
}

SettingsView::~SettingsView() = default;

bool SettingsView::showsPendingError() const
{
    return m_errorClaimed || ownsActiveWindow();
}

bool SettingsView::ownsActiveWindow() const
{
    if (!isVisible())
        return false;
    // Climbs from the active window through its parents, so a dialog opened over this window still
    // counts as this window being active.
    for (const QWidget *active = QApplication::activeWindow(); active; active = active->parentWidget()) {
        if (active == window())
            return true;
    }
    return false;
}

// A claim outlasts the loss of activity: an error that arrives while a dialog is open over this
// window is claimed at once and shown after that dialog. It is dropped only when the message is
// gone, so a message replaced by another keeps it.
void SettingsView::pendingDidChange()
{
    if (!m_model.pending().errorMessage)
        m_errorClaimed = false;
    else if (!m_errorClaimed && ownsActiveWindow())
        m_errorClaimed = true;
    presentNextDialog();
}

bool SettingsView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        // A change of parent can put the view into another window, which then needs the size
        // limits too.
        fixWindowWidth();
        // Queued, so a waiting dialog opens after the show event has been handled and not in the
        // middle of it.
        if (event->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, &SettingsView::presentNextDialog, Qt::QueuedConnection);
        break;
    case QEvent::Hide:
        endImportSheet();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void SettingsView::fixWindowWidth()
{
    // The window itself keeps the width, so its frame cannot be dragged wider or narrower.
    if (QWidget *host = window(); host != this) {
        host->setFixedWidth(fixedWidth);
        host->setMinimumHeight(minimumHeight);
    }
}

void SettingsView::updateTabs()
{
    QList<GlassTabBarItem> items;
    for (SettingsTab tab : m_tabs->visible())
        items.append({tabID(tab), SettingsTabList::title(tab), SettingsTabList::symbol(tab)});
    m_tabBar->setTabs(items);
    m_tabBar->setSelection(tabID(m_tabs->shown()));
}

void SettingsView::showTab()
{
    const SettingsTab shown = m_tabs->shown();
    m_tabBar->setSelection(tabID(shown));
    if (m_page) {
        // Later: the switch may come from inside the old view (a button of its own).
        m_page->hide();
        m_pageLayout->removeWidget(m_page);
        m_page->deleteLater();
    }
    m_page = m_factories.make(shown, m_model);
    m_page->setParent(this);
    m_page->setProperty("settingsTab", tabID(shown));
    m_pageLayout->addWidget(m_page);
    // A widget given to a parent that is already on screen stays hidden until it is shown
    // explicitly.
    m_page->show();
    updateBanner();
}

void SettingsView::updateBanner()
{
    // The answer depends on both the shown tab and the scope, so this runs after a tab switch as
    // well as after a scope change.
    m_banner->setVisible(SettingsTabList::showsBanner(m_tabs->shown(), m_scope->holds()));
}

// Opens at most one dialog, by rank: a pending server connection, then a first import, then a
// claimed error. With a connection and an error both waiting, the confirmation opens first, and
// the error gets its turn from the queued call after it. Callers need not check anything, as a
// call with nothing due or with the view hidden just returns.
void SettingsView::presentNextDialog()
{
    if (m_dialog || !isVisible())
        return;
    QDialog *dialog = nullptr;
    if (m_sync && m_sync->pendingServerConnection())
        dialog = new ConnectConfirmationDialog(*m_sync, window());
    else if (m_import && m_import->isPresented())
        dialog = new InitialImportSheet(*m_sync, window());
    else if (m_model.pending().errorMessage && m_errorClaimed)
        dialog = makeErrorAlert();
    if (!dialog)
        return;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (const ThemeManager *themes = ThemeManager::instance())
        bindThemeRoot(dialog, *themes);
    m_dialog = dialog;
    connect(dialog, &QDialog::finished, this, [this] {
        // Cleared by hand, because the finished dialog is deleted only later and the pointer would
        // still block the next one.
        m_dialog = nullptr;
        // The next dialog waits for this one's turn to end.
        QMetaObject::invokeMethod(this, &SettingsView::presentNextDialog, Qt::QueuedConnection);
    });
    keepCentredOverItsWindow(*dialog);
    dialog->open();
}

void SettingsView::endImportSheet()
{
    // The cast gives null for no dialog and for any other kind, so a confirmation or an error
    // alert is left as it is.
    if (auto *sheet = qobject_cast<InitialImportSheet *>(m_dialog.data()))
        sheet->endFromOutside();
}

QDialog *SettingsView::makeErrorAlert()
{
    auto *box = new QMessageBox(window());
    box->setObjectName(QStringLiteral("settings.errorAlert"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(localizedText(QStringLiteral("error.generic.title")));
    // Shown as stored: markup or a text that looks like a key is not interpreted.
    setAlertText(*box, box->windowTitle(), m_model.pending().errorMessage.value_or(QString()));
    widenAlert(*box);
    box->addButton(localizedText(QStringLiteral("common.ok")), QMessageBox::RejectRole);
    // Works on a copy of the pending state and resets the message alone, so its other parts are
    // kept. This slot is connected before the one in presentNextDialog and so runs first: m_dialog
    // is still set, and a change reported from setPending opens nothing yet.
    connect(box, &QDialog::finished, this, [this] {
        AppModel::PendingState next = m_model.pending();
        next.errorMessage.reset();
        m_model.setPending(next);
    });
    return box;
}
