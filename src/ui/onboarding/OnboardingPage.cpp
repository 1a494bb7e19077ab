/*
 * Lays out a wizard page as a heading with the page's own content under it, and supplies the
 * tinted box that groups controls. Subclasses add widgets to the content layout and connect
 * themselves to the model objects recorded in m_followed. When the run ends, detach cuts those
 * connections in one place, so subclasses need no teardown of their own for them.
 */
#include "OnboardingPage.h"

#include "OnboardingPainting.h"
#include "StepHeading.h"
#include "core/AppModel.h"
#include "onboarding/OnboardingModel.h"
#include "prefs/Preferences.h"
#include "sync/SyncModel.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int headingSpacing = 22;
constexpr double boxFillOpacity = 0.07;

} // namespace

OnboardingPage::OnboardingPage(OnboardingModel &model, const QString &title, const QString &description,
                               QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_followed{&model, &model.app(), &model.prefs(), &model.sync()},
      m_heading(new StepHeading(title, description)),
      m_content(new QVBoxLayout)
{
    setMaximumWidth(maximumWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(headingSpacing);
    layout->addWidget(m_heading);
    m_content->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_content);
    // Takes up spare height, so the heading and content stay at the top of a tall page.
    layout->addStretch();
}

void OnboardingPage::detach()
{
    // The guarded pointers turn null when a sender is destroyed, and such a sender is skipped.
    // Connections from the page's own controls are not touched, so the page is also disabled and
    // hidden to stop further user input.
    for (const QPointer<QObject> &sender : std::as_const(m_followed)) {
        if (sender)
            disconnect(sender, nullptr, this, nullptr);
    }
    setEnabled(false);
    hide();
}

QString OnboardingPage::title() const
{
    return m_heading->titleLabel()->text();
}

OnboardingBox::OnboardingBox(double cornerRadius, int inset, int spacing, QWidget *parent)
    : QWidget(parent), m_radius(cornerRadius), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(inset, inset, inset, inset);
    m_layout->setSpacing(spacing);
}

QColor OnboardingBox::focusRingBackdrop() const
{
    // Painting and the focus rings both take the colour from here, which keeps the rings matched
    // to the real fill.
    return withOpacity(SemanticColors::of(themeOf(this).scheme()).secondaryLabel, boxFillOpacity);
}

void OnboardingBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A transparent border of width 0 makes fillCard skip the outline.
    OnboardingPainting::fillCard(painter, QRectF(rect()), m_radius, focusRingBackdrop(), Qt::transparent, 0);
}
