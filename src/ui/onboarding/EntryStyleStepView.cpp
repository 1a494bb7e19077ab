/*
 * Builds the page where the user picks an entry style: two cards on the left, a framed picture
 * with a description on the right. A click on a card only writes the preference; the preference's
 * change signal then runs refresh, which sets the checked card, the picture and the description
 * from the stored value. A change made elsewhere takes the same path, so the page holds no choice
 * of its own.
 */
#include "EntryStyleStepView.h"

#include "ChoiceGroup.h"
#include "CrossFade.h"
#include "EntryEditorPreview.h"
#include "EntryStyleCard.h"
#include "OnboardingPicture.h"
#include "QuickEntryPreview.h"
#include "core/AppModel.h"
#include "onboarding/OnboardingModel.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>

namespace {

constexpr int columnSpacing = 20;
constexpr int cardSpacing = 10;
constexpr int previewSpacing = 14;
constexpr int frameHeight = 284;
constexpr double frameRadius = 12;

} // namespace

// The rounded, accent-tinted frame the entry previews are shown in; a picture like them.
class PreviewFrame : public OnboardingPicture
{
public:
    PreviewFrame()
    {
        setFixedHeight(frameHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawing half a pixel inside the widget keeps the border, 1 wide and centred on its path,
        // from being cut off at the edges.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient tint(frame.topLeft(), frame.bottomRight());
        tint.setColorAt(0, withOpacity(theme.accent, 0.16));
        tint.setColorAt(1, withOpacity(theme.accent, 0.045));
        painter.setBrush(tint);
        painter.setPen(QPen(withOpacity(SemanticColors::of(theme.scheme()).secondaryLabel, 0.14), 1));
        painter.drawRoundedRect(frame, frameRadius, frameRadius);
    }
};

EntryStyleStepView::EntryStyleStepView(OnboardingModel &model, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.entry.title")),
                     localizedText(QStringLiteral("onboarding.entry.description")), parent),
      m_group(new ChoiceGroup(ChoiceGroup::Arrows::both, 1, this)),
      m_frame(new PreviewFrame),
      m_quick(new QuickEntryPreview),
      m_editor(new EntryEditorPreview),
      m_description(new ThemedLabel(TextStyle::callout, TextLevel::secondary))
{
    Preferences &prefs = model.prefs();
    auto *row = new QHBoxLayout;
    row->setSpacing(columnSpacing);
    auto *options = new QWidget;
    auto *column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(cardSpacing);
    // Each card is paired with the preference value it stands for. The order also matters to
    // refresh, which passes the checked states by position: quick entry first, the window second.
    const std::pair<bool, EntryStyleCard *> cards[] = {
        {true, new EntryStyleCard(localizedText(QStringLiteral("onboarding.entry.quick.title")),
                                  localizedText(QStringLiteral("onboarding.entry.recommended")))},
        {false, new EntryStyleCard(localizedText(QStringLiteral("onboarding.entry.window.title")), QString())},
    };
    for (const auto &[quick, card] : cards) {
        card->setObjectName(quick ? QStringLiteral("onboarding.entry.quick") : QStringLiteral("onboarding.entry.classic"));
        column->addWidget(card);
        // The card's nextCheckState is empty, so a click does not check it by itself. The check
        // mark moves when refresh calls setChecked on the group. The click handler keeps a
        // reference to the preferences, which therefore have to outlive this page.
        m_group->add(card);
        // A copy: clang 14 cannot capture a structured binding.
        connect(card, &QAbstractButton::clicked, this,
                [&prefs, prefersQuick = quick] { prefs.setAlwaysPreferQuickEntry(prefersQuick); });
    }
    column->addStretch();
    row->addWidget(options, 0, Qt::AlignTop);

    // refresh fetches this layout back from the frame with an unchecked cast, so the frame's
    // layout has to stay a QStackedLayout. The first widget added becomes the current one, which
    // makes quick entry the picture until refresh decides.
    auto *pictures = new QStackedLayout(m_frame);
    pictures->addWidget(m_quick);
    pictures->addWidget(m_editor);
    m_description->setWordWrap(true);
    m_description->setObjectName(QStringLiteral("onboarding.entry.style_description"));
    auto *preview = new QVBoxLayout;
    preview->setSpacing(previewSpacing);
    preview->addWidget(m_frame);
    preview->addWidget(m_description);
    // The stretch gives the preview column the spare width; the cards have a fixed size and keep
    // theirs.
    row->addLayout(preview, 1);
    content()->addLayout(row);

    connect(&prefs, &Preferences::alwaysPreferQuickEntryChanged, this, &EntryStyleStepView::refresh);
    // Connecting emits nothing, so the first state has to be read here.
    refresh();
}

QWidget *EntryStyleStepView::firstFocus() const
{
    return m_group->tabStop();
}

void EntryStyleStepView::refresh()
{
    const bool quick = model().prefs().alwaysPreferQuickEntry();
    auto *pictures = static_cast<QStackedLayout *>(m_frame->layout());
    // The cast gives both branches a common type; the two preview pointers have none that the
    // compiler would find.
    QWidget *shown = quick ? static_cast<QWidget *>(m_quick) : m_editor;
    // The check keeps a refresh with an unchanged choice from starting a fade. The fade is started
    // before the switch, while the old picture is still the current one, and its second argument
    // is false when the system asks for reduced motion.
    if (pictures->currentWidget() != shown) {
        CrossFade::start(m_frame, !model().app().systemReducesMotion());
        pictures->setCurrentWidget(shown);
    }
    m_group->setChecked({quick, !quick});
    m_description->setText(localizedText(quick ? QStringLiteral("onboarding.entry.quick.description")
                                               : QStringLiteral("onboarding.entry.window.description")));
}
