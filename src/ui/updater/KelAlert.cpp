/*
 * Builds the alert's widgets once, fills them through the chained calls and reports the answer as
 * a code. A button passes the alert to its stored action and does not close it by itself; the
 * action decides that. Codes go through QDialog::done to the finished signal, which runModal
 * awaits and beginSheet forwards to its completion. The chained calls belong before showing,
 * because showEvent settles which buttons are visible.
 */
#include "KelAlert.h"

#include "SecondaryLabel.h"
#include "WindowPlacement.h"
#include "platform/LocalizedText.h"

#include <QApplication>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int iconSize = 64;
constexpr int alertWidth = 440;

QLabel *makeLabel(QLabel *label, const QString &name)
{
    label->setObjectName(name);
    label->setWordWrap(true);
    // Plain text shows any markup in the texts literally instead of rendering it.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

KelAlert::KelAlert(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kelAlert"));
    setWindowTitle(QApplication::applicationDisplayName());
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("kelAlertIcon"));
    icon->setPixmap(QIcon(QStringLiteral(":/icons/tickwell.svg")).pixmap(iconSize, iconSize));
    icon->setFixedSize(iconSize, iconSize);

    m_title = makeLabel(new QLabel(this), QStringLiteral("kelAlertTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    // A 10 point font becomes 11.5 points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    m_subtitle = makeLabel(new QLabel(this), QStringLiteral("kelAlertSubtitle"));
    m_description = makeLabel(new SecondaryLabel(this), QStringLiteral("kelAlertDescription"));

    m_primary = new QPushButton(this);
    m_primary->setObjectName(QStringLiteral("kelAlertPrimary"));
    m_primary->setDefault(true);
    m_primary->setAutoDefault(true);
    m_secondary = new QPushButton(this);
    m_secondary->setObjectName(QStringLiteral("kelAlertSecondary"));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take Return from the primary. Turning it off here and on the tertiary leaves Return to
    // the primary.
    m_secondary->setAutoDefault(false);
    m_tertiary = new QPushButton(this);
    m_tertiary->setObjectName(QStringLiteral("kelAlertTertiary"));
    m_tertiary->setAutoDefault(false);
    connect(m_primary, &QPushButton::clicked, this, [this] { m_actionPrimary(*this); });
    connect(m_secondary, &QPushButton::clicked, this, &KelAlert::pressSecondary);
    connect(m_tertiary, &QPushButton::clicked, this, [this] {
        // Two checks: the optional may be empty, and so may the function in it. In the second case
        // the button is shown but a press does nothing.
        if (m_actionTertiary && *m_actionTertiary)
            (*m_actionTertiary)(*this);
    });

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addSpacing(4);
    texts->addWidget(m_description);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_tertiary);
    buttons->addStretch();
    buttons->addWidget(m_secondary);
    buttons->addWidget(m_primary);
    texts->addSpacing(12);
    texts->addLayout(buttons);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 16);
    row->setSpacing(16);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    setFixedWidth(alertWidth);
}

KelAlert &KelAlert::withPrimary(const QString &text, Action action)
{
    m_primary->setText(text);
    m_primary->setAccessibleName(text);
    // The primary's click handler calls the action unchecked, and calling an empty std::function
    // throws, so an empty one is replaced by one that does nothing.
    m_actionPrimary = action ? std::move(action) : Action([](KelAlert &) {});
    return *this;
}

KelAlert &KelAlert::withSecondary(bool condition, const QString &text, std::optional<Action> action)
{
    if (!condition)
        return *this;
    m_secondary->setText(text);
    m_secondary->setAccessibleName(text);
    m_actionSecondary = std::move(action);
    return *this;
}

KelAlert &KelAlert::withTertiary(bool condition, const QString &text, std::optional<Action> action)
{
    if (!condition)
        return *this;
    // An icon alone gives a screen reader nothing to say, so the help button takes its spoken name
    // from the localized texts.
    if (text.isEmpty()) {
        m_tertiary->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
        m_tertiary->setAccessibleName(localizedText(QStringLiteral("commands.help_menu")));
    } else {
        m_tertiary->setAccessibleName(text);
    }
    m_tertiary->setText(text);
    m_actionTertiary = std::move(action);
    return *this;
}

KelAlert &KelAlert::withInformation(const QString &title, const QString &subtitle, const QString &description)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
    setAccessibleName(title);
    return *this;
}

void KelAlert::showEvent(QShowEvent *event)
{
    // Decided from the actions present now, not when the builder ran.
    m_secondary->setVisible(m_actionSecondary.has_value());
    // An optional holding an empty function still counts as present here, so its button is shown.
    m_tertiary->setVisible(m_actionTertiary.has_value());
    QDialog::showEvent(event);
    m_primary->setFocus(Qt::OtherFocusReason);
}

void KelAlert::pressSecondary()
{
    // A secondary button shown without a callable action ends the alert itself, with code 1001.
    if (m_actionSecondary && *m_actionSecondary)
        (*m_actionSecondary)(*this);
    else
        finish(secondButtonCode);
}

void KelAlert::reject()
{
    // The click runs the tertiary action, which may leave the alert open. That action must end the
    // alert with finish: calling reject would lead back here and click again without end.
    if (m_tertiary->isVisible()) {
        m_tertiary->click();
        return;
    }
    // Ends with code 0, which is neither of the button codes.
    QDialog::reject();
}

void KelAlert::finish(int code)
{
    done(code);
}

QCoro::Task<int> KelAlert::runModal(KelAlertUrgency urgency)
{
    setWindowModality(Qt::ApplicationModal);
    // open returns at once, so the window can be placed while it is up; the waiting happens in the
    // co_await. The alert must stay alive until finished has been delivered.
    open();
    WindowPlacement::placeCentredRaised(*this);
    WindowPlacement::applyUrgency(*this, urgency);
    co_return co_await qCoro(this, &QDialog::finished);
}

QCoro::Task<bool> KelAlert::confirm(KelAlertUrgency urgency)
{
    // Code 1000 alone gives true; 1001 and a plain dismissal with 0 both give false.
    co_return co_await runModal(urgency) == firstButtonCode;
}

void KelAlert::beginSheet(QWidget *parent, std::function<void(int)> completion)
{
    // setParent replaces the window flags, so the present ones are passed along; without them the
    // dialog would be embedded in the parent as a child widget.
    setParent(parent, windowFlags() | Qt::Sheet);
    setWindowModality(Qt::WindowModal);
    if (completion)
        connect(this, &QDialog::finished, this, [completion = std::move(completion)](int code) { completion(code); });
    // The parent comes forward before the alert opens, so that the alert ends up in front of it.
    if (parent) {
        parent->raise();
        parent->activateWindow();
    }
    open();
}
