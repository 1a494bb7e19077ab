/*
 * Lets the user record the quick-entry shortcut and shows how registering it went. A recorded
 * combination is written to Preferences; the change signal from there, like the model's
 * registration signal, leads back to refresh, which fills the recorder and the two message lines.
 * On a separate path, starting and stopping a recording pauses and resumes the global grab, with
 * m_paused keeping those two calls paired up to the destructor.
 */
#include "HotKeyStepView.h"

#include "ErrorLine.h"
#include "core/AppModel.h"
#include "core/HotKeyGrabbing.h"
#include "onboarding/OnboardingHotKeyPage.h"
#include "onboarding/OnboardingModel.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"
#include "ui/theme/HotKeyRecorder.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QVBoxLayout>

namespace {

constexpr int symbolSide = 54;

} // namespace

HotKeyStepView::HotKeyStepView(OnboardingModel &model, HotKeyGrabbing *grab, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.hotkey.title")),
                     localizedText(QStringLiteral("onboarding.hotkey.description")), parent),
      m_grab(grab),
      m_symbol(new SymbolView(OnboardingHotKeyPage::symbol(), symbolSide)),
      m_recorder(new HotKeyRecorder),
      m_inUse(new ErrorLine),
      m_unsupported(new ThemedLabel(TextStyle::caption, TextLevel::secondary))
{
    auto *card = new OnboardingBox(14, 22, 20);
    QVBoxLayout *box = card->boxLayout();
    m_symbol->setObjectName(QStringLiteral("onboarding.hotkey.symbol"));
    applySymbolColor();
    box->addSpacing(8);
    box->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_recorder->setObjectName(QStringLiteral("onboarding.hotkey.recorder"));
    m_recorder->setAccessibleName(localizedText(QStringLiteral("settings.general.global_shortcut")));
    box->addWidget(m_recorder, 0, Qt::AlignHCenter);
    m_inUse->setObjectName(QStringLiteral("onboarding.hotkey.in_use"));
    box->addWidget(m_inUse);
    m_unsupported->setObjectName(QStringLiteral("onboarding.hotkey.registration"));
    m_unsupported->setWordWrap(true);
    m_unsupported->setAlignment(Qt::AlignHCenter);
    box->addWidget(m_unsupported);
    auto *note = new ThemedLabel(localizedText(QStringLiteral("onboarding.hotkey.note"), {appDisplayName()}),
                                 TextStyle::callout, TextLevel::secondary);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter);
    box->addWidget(note);
    content()->addWidget(card);

    Preferences &prefs = model.prefs();
    connect(m_recorder, &HotKeyRecorder::comboChanged, this,
            [&prefs](const std::optional<HotKeyCombo> &combo) { prefs.setQuickEntryHotKey(combo); });
    connect(m_recorder, &HotKeyRecorder::recordingChanged, this, &HotKeyStepView::setRecording);
    // Both senders are among the objects OnboardingPage::detach disconnects, so a detached page no
    // longer refreshes from them.
    connect(&prefs, &Preferences::quickEntryHotKeyChanged, this, &HotKeyStepView::refresh);
    connect(&model.app(), &AppModel::hotKeyRegistrationChanged, this, &HotKeyStepView::refresh);
    refresh();
}

HotKeyStepView::~HotKeyStepView()
{
    // A page destroyed in mid-recording would otherwise leave the grab paused. The grab is not
    // owned and is called here, so it has to outlive the page.
    setRecording(false);
}

void HotKeyStepView::applySymbolColor()
{
    // The symbol is handed a finished colour, so this runs again on each theme change, not just at
    // construction.
    const Theme theme = themeOf(this);
    m_symbol->setColor(theme.readableAccent(theme.scheme()));
}

bool HotKeyStepView::event(QEvent *event)
{
    // The page is built before it joins the wizard, and the theme may change while it shows.
    if (event->type() == themeChangeEvent())
        applySymbolColor();
    return OnboardingPage::event(event);
}

void HotKeyStepView::setRecording(bool recording)
{
    // Repeated values are dropped: a second true in a row causes no second pauseGrab, and the
    // destructor's false does nothing unless a pause is open.
    if (!m_grab || recording == m_paused)
        return;
    m_paused = recording;
    if (recording)
        m_grab->pauseGrab();
    else
        m_grab->resumeGrab();
}

void HotKeyStepView::refresh()
{
    // A registration or preference signal can arrive during a recording; setting the stored
    // combination then would overwrite what the user is entering.
    if (!m_recorder->isRecording())
        m_recorder->setCombo(model().prefs().quickEntryHotKey());
    // Where this desktop offers no grab at all, it is said before any registration.
    const auto registration = m_grab && !m_grab->canGrab() ? std::optional(HotKeyRegistration::unsupported)
                                                           : model().app().hotKeyRegistration();
    // A grab that cannot work overrides the model's answer with unsupported; with a null grab the
    // model's answer stands. The text also depends on whether a shortcut is set.
    const auto line =
        OnboardingHotKeyPage::registrationText(registration, model().prefs().quickEntryHotKey().has_value());
    const bool inUse = registration == HotKeyRegistration::inUse;
    // The one text ends up in one visible place: for inUse the error line takes it and the caption
    // is hidden, otherwise the error is cleared and the caption shows it, or hides when there is
    // no text.
    m_inUse->setError(inUse ? line : std::nullopt);
    m_unsupported->setText(line.value_or(QString()));
    m_unsupported->setVisible(line && !inUse);
}
