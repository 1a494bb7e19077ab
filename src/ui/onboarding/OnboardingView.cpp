/*
 * Runs the wizard dialog as a view of the session's current model. attach() connects a run's
 * signals, refreshChrome() copies its texts and button faces into the header and footer, and
 * showStep() swaps the page in the scroll area, taking it from m_built or from makePage(). Clicks
 * go to the model as actions, and the model's signals bring the change back to the screen.
 * m_ending decides whether the dialog may close: follow() sets it once the session has no run, the
 * application-wide event filter on a quit. That filter also handles Return and Escape before the
 * focused widget gets them.
 */
#include "OnboardingView.h"

#include "CrossFade.h"
#include "OnboardingPage.h"
#include "OnboardingPages.h"
#include "core/AppModel.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingSession.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "shell/WindowFit.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/AlertText.h"
#include "ui/theme/ApplicationIcon.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/HotKeyRecorder.h"
#include "ui/theme/ScreenFit.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/WindowFrame.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int headerPaddingX = 24;
constexpr int headerPaddingY = 14;
constexpr int headerSpacing = 14;
constexpr int iconSide = 38;
constexpr int pagePadding = 32;
constexpr double badgeOpacity = 0.12;

QString text(const char *key)
{
    return localizedText(QString::fromLatin1(key));
}

// The progress badge: the caption on a faint accent capsule. A label for assistive technologies.
class ProgressBadge : public QLabel
{
public:
    // The fixed size policy holds the badge to its size hint, which includes these margins, so
    // paintEvent() has room for the capsule around the caption.
    ProgressBadge()
    {
        setObjectName(QStringLiteral("onboarding.progress"));
        setContentsMargins(10, 5, 10, 5);
        setAlignment(Qt::AlignCenter);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        applyTheme();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == themeChangeEvent())
            applyTheme();
        return QLabel::event(event);
    }
    // Replaces QLabel's own drawing altogether. The corner radius is half the height, so a badge
    // 24 high gets ends of radius 12 and becomes a capsule.
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.accent, badgeOpacity));
        const QRectF capsule = QRectF(rect());
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter.setFont(font());
        painter.setPen(theme.readableAccent(theme.scheme()));
        painter.drawText(contentsRect(), Qt::AlignCenter, this->text());
    }

private:
    void applyTheme()
    {
        setFont(themeFont(this, TextStyle::caption, FontWeight::semibold));
        update();
    }
};

// Starts at the widget itself and climbs to its window, that window included. Parents beyond the
// window are not looked at, so a dialog's owner does not count.
bool isInside(const QWidget *widget, const QMetaObject &type)
{
    for (const QWidget *ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
        if (type.cast(const_cast<QWidget *>(ancestor)))
            return true;
        if (ancestor->isWindow())
            break;
    }
    return false;
}

// These share the integer keys of m_built with the plain step values that pageKey() returns, so no
// OnboardingStep may have the value 100 or 101.
enum PageKey { harvestPage = 100, ownServerPage = 101 };

// Holds the pages with the wizard's padding, a page taking at most its maximum width from the
// leading edge.
class PageHost : public QWidget
{
public:
    PageHost() { new QVBoxLayout(this); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The spare width goes to the trailing margin. In a host 100 wider than the maximum page
        // width the margins are 32 and 68, which leaves the page exactly its maximum; below 64
        // extra both margins stay at 32 and the page shrinks.
        const int trailing = std::max(pagePadding, width() - pagePadding - OnboardingPage::maximumWidth);
        layout()->setContentsMargins(pagePadding, pagePadding, trailing, pagePadding);
    }
};

// Widgets made after their window was handed its theme learn it here.
void announceTheme(QWidget *widget)
{
    // sendEvent() delivers at once, so one event on the stack can serve the widget and all its
    // descendants, and they have handled it by the time makePage() goes on.
    QEvent changed(themeChangeEvent());
    QCoreApplication::sendEvent(widget, &changed);
    for (QWidget *child : widget->findChildren<QWidget *>())
        QCoreApplication::sendEvent(child, &changed);
}

} // namespace

// Builds the fixed frame of header, page area and footer, then attaches the session's run. m_pages
// is taken from the layout that PageHost makes in its constructor, so m_pageHost must stay
// declared before m_pages in the class, and that layout must stay a QVBoxLayout for the cast to
// hold.
OnboardingView::OnboardingView(OnboardingSession &session, OnboardingViewServices services, QWidget *owner)
    : QDialog(owner),
      m_session(&session),
      m_services(std::move(services)),
      m_title(
          new ThemedLabel(localizedText(QStringLiteral("onboarding.title"), {appDisplayName()}), TextStyle::headline)),
      m_stepName(new ThemedLabel(TextStyle::caption, TextLevel::secondary)),
      m_badge(new ProgressBadge),
      m_scroll(new QScrollArea),
      m_pageHost(new PageHost),
      m_pages(static_cast<QVBoxLayout *>(m_pageHost->layout())),
      m_left(new ThemedButton(ThemedButtonStyle::bordered())),
      m_right(new ThemedButton(ThemedButtonStyle::prominent()))
{
    setObjectName(QStringLiteral("onboarding"));
    setWindowTitle(m_title->text());
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // An action answers its shortcut in the windows of the widgets it was added to, so the modal
    // wizard needs these added to itself.
    for (QAction *action : std::as_const(m_services.actions))
        addAction(action);

    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(headerPaddingX, headerPaddingY, headerPaddingX, headerPaddingY);
    headerRow->setSpacing(headerSpacing);
    auto *icon = new QLabel;
    icon->setFixedSize(iconSide, iconSide);
    icon->setPixmap(applicationIcon().pixmap(iconSide, iconSide));
    icon->setAccessibleName(appDisplayName());
    headerRow->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title->setObjectName(QStringLiteral("onboarding.title"));
    m_stepName->setObjectName(QStringLiteral("onboarding.step"));
    titles->addWidget(m_title);
    titles->addWidget(m_stepName);
    headerRow->addLayout(titles);
    headerRow->addStretch();
    headerRow->addWidget(m_badge);

    m_scroll->setObjectName(QStringLiteral("onboarding.page"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pages->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    m_pages->setSpacing(0);
    m_pageHost->setAutoFillBackground(false);
    m_scroll->setWidget(m_pageHost);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto *footer = new QWidget;
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(headerPaddingX, headerPaddingY, headerPaddingX, headerPaddingY);
    footerRow->addWidget(m_left);
    footerRow->addStretch();
    footerRow->addWidget(m_right);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new SeparatorLine);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(new SeparatorLine);
    layout->addWidget(footer);

    // Both click handlers ask the model for the action at the moment of the click, so a new step
    // or a new run needs no reconnecting.
    connect(m_left, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->activate(m_model->leftButton().action);
    });
    connect(m_right, &QAbstractButton::clicked, this, [this] {
        if (m_model && m_model->rightButton().enabled)
            m_model->activate(m_model->rightButton().action);
    });
    connect(m_session, &OnboardingSession::modelChanged, this, &OnboardingView::follow);
    // On the application object the filter sees the events of all widgets, whichever has the
    // focus. eventFilter() therefore has to check which window a key event belongs to.
    qApp->installEventFilter(this);
    resize(preferredSize);
    // Smaller than its content wants on a small screen: the page area scrolls.
    setMinimumSize(0, 0);
    new ScreenFit(*this, preferredSize, [this] {
        if (const QWidget *parent = parentWidget())
            return windowFrame(*parent).center();
        return screen() ? screen()->availableGeometry().center() : QPoint();
    });
    // The dialog is not visible yet, so this fills only the header and footer; showEvent() builds
    // the first page.
    attach(session.model());
}

// If the model is a child of this dialog, the QWidget base destructor deletes it after m_built is
// gone. Its destroyed signal would then run dropPages() on a dead hash, which the disconnect
// prevents.
OnboardingView::~OnboardingView()
{
    qApp->removeEventFilter(this);
    // The run and its session may outlive this object's own members (the screenshots make both its
    // children); the application's session goes before the windows.
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
}

// Null when the step's page has not been built in this run. For the sync step the answer depends
// on the source chosen at the moment.
OnboardingPage *OnboardingView::page(OnboardingStep step) const
{
    return m_built.value(pageKey(step));
}

QSize OnboardingView::fittedSize(const QRect &available)
{
    // Only the size is used, so the centre of the area itself can serve as the position.
    return fittedWindowGeometry(preferredSize, available.center(), {}, available).size();
}

// The two sync pages can both exist in one run: with Harvest chosen the page is filed under 100,
// and after a change of source the lookup uses 101 and builds a second one. Without a model the
// sync step falls back to its plain value.
int OnboardingView::pageKey(OnboardingStep step) const
{
    if (step != OnboardingStep::sync || !m_model)
        return int(step);
    return m_model->source() == OnboardingSource::harvest ? harvestPage : ownServerPage;
}

// Called when the session's model changes. m_ending is set before done(), so that neither
// closeEvent() nor reject() holds the dialog open while it finishes.
void OnboardingView::follow()
{
    OnboardingModel *next = m_session ? m_session->model() : nullptr;
    if (!next) {
        // The run ended (Finish or Skip): the wizard goes with it.
        m_ending = true;
        if (m_skipBox)
            m_skipBox->done(QMessageBox::Cancel);
        done(QDialog::Accepted);
        // With the wizard and its question gone at once, the window manager may hand the keyboard
        // to another application: the window the wizard stood over takes it back.
        if (QWidget *owner = parentWidget())
            owner->window()->activateWindow();
        return;
    }
    if (next != m_model)
        attach(next);
}

// Moves the wizard from one run to another. The old model is disconnected and its pages dropped
// before m_model changes, so no signal of the old run can reach the new pages. A null model leaves
// the wizard detached until follow() brings a run, and a hidden wizard leaves its first page to
// showEvent().
void OnboardingView::attach(OnboardingModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    dropPages();
    if (m_skipBox)
        m_skipBox->done(QMessageBox::Cancel);
    m_model = model;
    if (!m_model)
        return;
    // The run may go before the wizard does (the application ending): its pages go with it.
    connect(m_model, &QObject::destroyed, this, &OnboardingView::dropPages);
    connect(m_model, &OnboardingModel::stepChanged, this, &OnboardingView::showStep);
    connect(m_model, &OnboardingModel::sourceChanged, this, &OnboardingView::refreshChrome);
    connect(m_model, &OnboardingModel::navigationChanged, this, &OnboardingView::refreshChrome);
    connect(m_model, &OnboardingModel::confirmingSkipChanged, this, &OnboardingView::refreshSkipBox);
    refreshChrome();
    if (isVisible())
        showStep();
}

void OnboardingView::dropPages()
{
    // A new run starts over with fresh pages: nothing of the last run's widgets stays. Later, as a
    // page's own button may be what ended the run.
    for (OnboardingPage *built : std::as_const(m_built)) {
        built->detach();
        built->deleteLater();
    }
    // Emptied at once although the widgets live until the event loop deletes them, so page()
    // cannot return one that is about to go. With m_current null as well, showStep() shows the
    // next page without a fade.
    m_built.clear();
    m_current = nullptr;
}

// The same two buttons serve all steps, so their object names, texts and enabled states are
// rewritten from the model's faces. The accessible name is set from the new text, or it would keep
// the wording of the step before.
void OnboardingView::refreshChrome()
{
    if (!m_model)
        return;
    m_stepName->setText(m_model->stepShortTitle());
    m_badge->setText(m_model->progressText());
    for (const auto &[button, face] :
         {std::pair{m_left, m_model->leftButton()}, std::pair{m_right, m_model->rightButton()}}) {
        button->setObjectName(face.identifier);
        button->setText(localizedText(face.textKey));
        AccessibleTexts::setName(button, button->text());
        button->setEnabled(face.enabled);
    }
}

// Needs a live m_model, which showStep() has checked. The page stays in m_built under its key
// until dropPages(), so going back to a step finds the same widgets again.
OnboardingPage *OnboardingView::makePage(OnboardingStep step)
{
    OnboardingPage *made = makeOnboardingPage(*m_model, step, m_services);
    made->setParent(m_pageHost);
    m_pages->addWidget(made, 0, Qt::AlignTop);
    announceTheme(made);
    m_built.insert(pageKey(step), made);
    return made;
}

// Does nothing when the step's page is already the current one, so a repeated signal neither fades
// nor moves the focus. A missing page also compares equal to a null m_current on the first call,
// hence the extra test of next.
void OnboardingView::showStep()
{
    if (!m_model)
        return;
    const OnboardingStep step = m_model->step();
    OnboardingPage *next = page(step);
    if (next == m_current && next)
        return;
    const bool animate = !m_model->app().systemReducesMotion();
    // Started while the old page is still showing, before it is hidden below. The first page of a
    // run has nothing to fade from.
    if (m_current)
        CrossFade::start(m_scroll, animate);
    if (!next)
        next = makePage(step);
    if (m_current)
        m_current->hide();
    m_current = next;
    // Refreshed before it is shown and before firstFocus() is asked, as the answer can depend on
    // what refresh() hides: the own-server page offers no field once connected.
    next->refresh();
    next->show();
    m_scroll->verticalScrollBar()->setValue(0);
    m_scroll->setAccessibleName(next->title());
    // The scroll area stays the same object from step to step, so assistive technologies have to
    // be told that its name is now the new page's title.
    QAccessibleEvent named(m_scroll, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    refreshChrome();

    QWidget *focus = next->firstFocus();
    // Return on the hot-key page continues rather than starting a recording; the summary finishes.
    if (step == OnboardingStep::hotkey || step == OnboardingStep::done || !focus)
        focus = m_right->isEnabled() ? m_right : m_left;
    focus->setFocus(Qt::TabFocusReason);
}

// Opens the question only while the model is confirming a skip and no box is open. The signal also
// comes when the confirming ends, and then nothing happens here.
void OnboardingView::refreshSkipBox()
{
    if (!m_model || !m_model->confirmingSkip() || m_skipBox)
        return;
    QMessageBox *box = makeSkipBox(this);
    m_skipBox = box;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Relies on makeSkipBox() making the confirming button the default one; with another default,
    // the comparison below would take the wrong answer for a yes.
    QPushButton *confirm = box->defaultButton();
    applyThemeRoot(box, themeOf(this));
    // The answer goes to the run that asked, not to whatever m_model holds by then, and is dropped
    // if that run is gone. Any ending but a click on the confirming button counts as a cancel,
    // including the done() calls in follow() and attach().
    const QPointer<OnboardingModel> model = m_model;
    connect(box, &QDialog::finished, this, [box, confirm, model] {
        if (!model)
            return;
        if (box->clickedButton() == confirm)
            model->confirmSkip();
        else
            model->cancelSkip();
    });
    keepCentredOverItsWindow(*box);
    box->open();
}

QMessageBox *OnboardingView::makeSkipBox(QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(text("onboarding.skip.title"));
    setAlertText(*box, box->windowTitle(),
                 localizedText(QStringLiteral("onboarding.skip.message"), {appDisplayName()}));
    widenAlert(*box);
    QPushButton *cancel = box->addButton(text("common.cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("onboarding.skip.cancel"));
    QPushButton *confirm = box->addButton(text("onboarding.skip"), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("onboarding.skip.confirm"));
    box->setDefaultButton(confirm);
    box->setEscapeButton(cancel);
    return box;
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The wizard is what the user answers first: it takes the input focus from its window.
    activateWindow();
    // Showing the wizard again after it was hidden keeps the page it had.
    if (!m_current)
        showStep();
}

void OnboardingView::closeEvent(QCloseEvent *event)
{
    // Only finishing or skipping ends the wizard, and quitting the application (which asks every
    // window to close first and gives up when one refuses).
    if (m_ending)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// QDialog turns Escape and its own close handling into reject(), so this guard holds even where
// closeEvent() and routeKey() are not involved.
void OnboardingView::reject()
{
    if (m_ending)
        QDialog::reject();
}

bool OnboardingView::event(QEvent *event)
{
    // Only the visible page is refreshed at once; the others are refreshed by showStep() when they
    // next appear.
    if (event->type() == themeChangeEvent() && m_current)
        m_current->refresh();
    return QDialog::event(event);
}

// Watches three things: a quit of the application, the owner window becoming active, and keys
// meant for this window. The activation is put off with a zero timer so that the owner's own
// activation finishes first. Returning true from routeKey() keeps the key from its widget.
bool OnboardingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::Quit)
        m_ending = true;
    // The window it stands over hands the input focus on to it, as to a sheet.
    if (event->type() == QEvent::WindowActivate && parentWidget() && watched == parentWidget()->window() && isVisible())
        QTimer::singleShot(0, this, [this] { activateWindow(); });
    // The type test comes first because key events also pass through objects that are not widgets,
    // for which the cast would be invalid.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *target = static_cast<QWidget *>(watched);
        if (target->window() == this)
            return routeKey(target, static_cast<QKeyEvent *>(event));
    }
    return QDialog::eventFilter(watched, event);
}

// True swallows the key, false lets the widget have it. The keypad flag is masked out so that
// Enter on the number pad counts as unmodified, while a combination such as Ctrl+Return passes
// through.
bool OnboardingView::routeKey(QWidget *target, QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers != Qt::NoModifier)
        return false;
    if (key == Qt::Key_Escape) {
        // The recorder cancels its recording; nothing else leaves or closes the wizard.
        auto *recorder = qobject_cast<HotKeyRecorder *>(target);
        // The focus may be on a child of the recorder, so the search climbs from the target until
        // it finds one or reaches the wizard.
        for (QWidget *up = target; !recorder && up && up != this; up = up->parentWidget())
            recorder = qobject_cast<HotKeyRecorder *>(up);
        return !(recorder && recorder->isRecording());
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (target == m_left || isInside(target, HotKeyRecorder::staticMetaObject))
        return false;
    // Return in a masked field is swallowed without a click, so it cannot move the wizard on.
    if (auto *field = qobject_cast<QLineEdit *>(target); field && field->echoMode() != QLineEdit::Normal)
        return true;
    // Holding Return down advances one step only, since the repeats are swallowed without a click.
    // A disabled right button swallows the key too.
    if (!event->isAutoRepeat() && m_right->isEnabled())
        m_right->click();
    return true;
}
