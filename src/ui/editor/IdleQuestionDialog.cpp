/*
 * Asks what to do with the time a timer kept running while the user was away, with one card button
 * per answer. showQuestion fills the labels and buttons from m_question, and followQuestion
 * listens to the model, closing the dialog or showing the question anew when it changes. answer
 * and reject stop listening before they touch the model, so their own change is not taken for a
 * withdrawn question; a refused answer starts it again. The wrapped texts need a height that fits
 * the fixed width, so fitHeight runs on showing and after changes to the open dialog.
 */
#include "IdleQuestionDialog.h"

#include "QuestionKeyGuard.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeFollower.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int padding = 20;
constexpr int spacing = 16;
constexpr double choiceRadius = 10;
constexpr double choiceInset = 10;
constexpr double iconWidth = 22;
constexpr double iconSpacing = 10;

// One answer: a symbol in the readable accent, the title and a wrapping detail line, on a faint rounded card.
class IdleChoiceButton : public ThemedButton
{
public:
    // The name, title and detail are also set as object name and accessible texts, since the
    // visible texts are only painted. showQuestion finds the answer to refocus by that object
    // name.
    IdleChoiceButton(const IdleQuestion::Choice &choice, QWidget *parent)
        : ThemedButton(ThemedButtonStyle::plain(choiceRadius), parent), m_choice(choice)
    {
        setObjectName(choice.identifier);
        setAccessibleName(choice.title);
        setAccessibleDescription(choice.detail);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The height is for the width the button has now; a layout asks heightForWidth for the width
    // it is about to give.
    QSize sizeHint() const override { return {IdleQuestionDialog::fixedWidth - 2 * padding, heightFor(width())}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(width); }

protected:
    // The inner block ends this painter before the base class paints, because a widget can have
    // only one active painter at a time.
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const Theme theme = themeOf(this);
            const SemanticColors &colors = SemanticColors::of(theme.scheme());
            const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.setBrush(theme.cardBackground(theme.scheme()));
            painter.setPen(QPen(colors.quaternaryLabel, 1));
            painter.drawRoundedRect(card, choiceRadius, choiceRadius);
        }
        ThemedButton::paintEvent(event);
    }

    // The ring runs inside the card's 1 px border, on the card.
    QRectF focusRingRect() const override { return QRectF(rect()).adjusted(1, 1, -1, -1); }
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &) const override
    {
        return theme.cardBackground(theme.scheme());
    }

    // The text width here must equal the one in heightFor, or the detail wraps into more lines
    // than the height allows. Both come to the width less 60: insets of 10 + 10, the icon's 22,
    // its spacing of 10 and 8 at the right.
    void paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &) override
    {
        const Theme theme = themeOf(this);
        const SemanticColors &colors = SemanticColors::of(theme.scheme());
        const QRectF inner = QRectF(rect()).adjusted(choiceInset, choiceInset, -choiceInset, -choiceInset);
        SymbolIconPainter::paint(painter,
                                 QRectF(inner.left(), inner.center().y() - iconWidth / 2, iconWidth, iconWidth),
                                 m_choice.symbol, theme.readableAccent(theme.scheme()));
        const double left = inner.left() + iconWidth + iconSpacing;
        const QFont title = themeFont(this, TextStyle::callout, FontWeight::semibold);
        const QFont detail = themeFont(this, TextStyle::caption);
        const double titleHeight = QFontMetricsF(title).height();
        const double textWidth = inner.right() - 8 - left;
        const double detailHeight = detailHeightFor(textWidth);
        // Centres title, a gap of 1 and detail as one block: heights of 18 and 28 make 47, so the
        // title starts 23.5 above the middle.
        double y = inner.center().y() - (titleHeight + 1 + detailHeight) / 2;
        painter.setFont(title);
        painter.setPen(colors.label);
        painter.drawText(QRectF(left, y, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_choice.title);
        y += titleHeight + 1;
        painter.setFont(detail);
        painter.setPen(colors.secondaryLabel);
        painter.drawText(QRectF(left, y, textWidth, detailHeight), Qt::AlignLeft | Qt::TextWordWrap, m_choice.detail);
    }

private:
    // Measures with practically no height limit; the width stays at 1 or more, as a layout may ask
    // about very narrow widths.
    double detailHeightFor(double textWidth) const
    {
        return QFontMetricsF(themeFont(this, TextStyle::caption))
            .boundingRect(QRectF(0, 0, std::max(1.0, textWidth), 1e6), Qt::TextWordWrap, m_choice.detail)
            .height();
    }

    // The icon sets the least height: a text block of 33 gives 33 + 20 = 53, while one shorter
    // than 22 would still give 42.
    int heightFor(int width) const
    {
        const double textWidth = width - 2 * choiceInset - iconWidth - iconSpacing - 8;
        const double text = QFontMetricsF(themeFont(this, TextStyle::callout, FontWeight::semibold)).height() + 1
                            + detailHeightFor(textWidth);
        return int(std::ceil(std::max(text, iconWidth) + 2 * choiceInset));
    }

    // A copy, so the button does not depend on m_question, which followQuestion replaces.
    IdleQuestion::Choice m_choice;
};

// Plain text, because a label left to guess would render an entry name that looks like markup.
ThemedLabel *centredLabel(const QString &text, TextStyle style, TextLevel level, QWidget *parent)
{
    auto *label = new ThemedLabel(text, style, level, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

IdleQuestionDialog::IdleQuestionDialog(AppModel &app, const IdleEvent &event, QWidget *parent)
    : QDialog(parent), m_app(app), m_question(app, event)
{
    setObjectName(QStringLiteral("idle.question"));
    setWindowModality(Qt::WindowModal);
    // Named in the window list and the title bar, as the alerts are; not the application's name.
    setWindowTitle(localizedText(QStringLiteral("idle.question.title")));
    setFixedWidth(fixedWidth);
    // A window of its own inherits no palette from the window it asks over.
    ThemeFollower::follow(this, parent);
    setAccessibleName(localizedText(QStringLiteral("idle.question.timer_kept_running")));
    // Asked at launch or on a return, it may take the focus while the user types for another window.
    new QuestionKeyGuard(*this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(2);
    m_duration = new QLabel(this);
    m_duration->setObjectName(QStringLiteral("idle.duration"));
    m_duration->setAlignment(Qt::AlignHCenter);
    QFont big = themeFont(this, TextStyle::body, FontWeight::bold, true);
    big.setPixelSize(40);
    m_duration->setFont(big);
    heading->addWidget(m_duration);
    m_context = centredLabel(QString(), TextStyle::callout, TextLevel::secondary, this);
    m_context->setObjectName(QStringLiteral("idle.context"));
    heading->addWidget(m_context);
    layout->addLayout(heading);

    auto *ask = centredLabel(localizedText(QStringLiteral("idle.question.timer_kept_running")), TextStyle::headline,
                             TextLevel::primary, this);
    layout->addWidget(ask);
    m_entry = centredLabel(QString(), TextStyle::callout, TextLevel::secondary, this);
    m_entry->setObjectName(QStringLiteral("idle.entry"));
    layout->addWidget(m_entry);
    // Stays empty here; showQuestion fills it and empties it again on each later call.
    m_choices = new QVBoxLayout;
    m_choices->setSpacing(8);
    layout->addLayout(m_choices);
    m_refusal = centredLabel(QString(), TextStyle::callout, TextLevel::primary, this);
    m_refusal->setObjectName(QStringLiteral("idle.refusal"));
    // Hidden until an answer is refused, so it takes no space in the layout.
    m_refusal->setVisible(false);
    layout->addWidget(m_refusal);
    // Needs the labels and the choices layout above. Listening starts last, so no change can reach
    // a half-built dialog.
    showQuestion();
    followQuestion();
}

void IdleQuestionDialog::showQuestion()
{
    m_duration->setText(m_question.durationText());
    m_context->setText(m_question.contextText());
    const auto entry = m_question.projectAndTaskText();
    m_entry->setText(entry.value_or(QString()));
    m_entry->setVisible(entry.has_value());
    // The answers offered and their details follow the time away; the focus stays on the same answer.
    const QWidget *focused = focusWidget();
    // The name is kept, not the pointer, because the button is deleted just below.
    const QString focusedAnswer = focused && focused->parentWidget() == this ? focused->objectName() : QString();
    // takeAt hands over the layout item but not its widget, so both are deleted here.
    while (QLayoutItem *item = m_choices->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget *refocus = nullptr;
    for (const IdleQuestion::Choice &choice : m_question.choices()) {
        auto *button = new IdleChoiceButton(choice, this);
        connect(button, &QAbstractButton::clicked, this, [this, answer = choice.answer] { this->answer(answer); });
        m_choices->addWidget(button);
        // The first button is a fallback that a match replaces: with B focused before, A is taken,
        // then B. If B is no longer offered, A keeps the focus; if no answer had it, the focus is
        // left alone.
        if (!focusedAnswer.isEmpty() && (!refocus || choice.identifier == focusedAnswer))
            refocus = button;
    }
    if (refocus)
        refocus->setFocus();
}

void IdleQuestionDialog::followQuestion()
{
    // Its question replaced or gone, what it shows is no longer asked: no key or click may answer it.
    // Still asked, it shows the question as it now stands (a timer's start moved into its time away).
    m_followsQuestion = connect(&m_app, &AppModel::pendingChanged, this, [this] {
        // Has to come first, since the lines below dereference the pending idle event.
        if (!IdleQuestion::isAsked(m_app, m_question.event())) {
            disconnect(m_followsQuestion);
            // Calls QDialog::done directly because reject would also tell the model to keep the
            // time of a question no longer asked.
            QDialog::done(QDialog::Rejected);
            return;
        }
        // The signal can come without a change to this question; the buttons are then left as they
        // are.
        if (*m_app.pending().idle == m_question.event())
            return;
        m_question = IdleQuestion(m_app, *m_app.pending().idle);
        showQuestion();
        fitHeight();
    });
}

// Empty when nothing was refused, and also while the dialog itself is hidden, as isVisible is then
// false.
QString IdleQuestionDialog::refusalText() const
{
    return m_refusal->isVisible() ? m_refusal->text() : QString();
}

void IdleQuestionDialog::answer(IdleQuestion::Answer answer)
{
    // The answer itself ends the question; the dialog closes as answered, not as replaced.
    disconnect(m_followsQuestion);
    // With the connection cut, a change signalled during this call cannot run showQuestion, which
    // would delete the button whose click is still being handled.
    const Outcome outcome = IdleQuestion::answer(m_app, m_question.event(), answer);
    if (outcome) {
        accept();
        return;
    }
    // Refused, the question stays open: listen again and show the reason below the answers.
    followQuestion();
    m_refusal->setText(outcome.reasonText());
    m_refusal->setVisible(true);
    fitHeight();
}

void IdleQuestionDialog::showEvent(QShowEvent *event)
{
    fitHeight();
    QDialog::showEvent(event);
}

// The layout is activated first so that replaced buttons and a newly shown refusal count. Fixing
// the height also keeps the user from resizing the dialog.
void IdleQuestionDialog::fitHeight()
{
    layout()->activate();
    setFixedHeight(layout()->totalHeightForWidth(fixedWidth));
}

// Escape and the window's close button end here. The result of keeping the time is deliberately
// dropped, as the dialog closes either way.
void IdleQuestionDialog::reject()
{
    disconnect(m_followsQuestion);
    // Closed without an answer: dismissed, the time stays on the timer, as kept.
    (void)m_app.keepIdleTime(m_question.event());
    QDialog::reject();
}
