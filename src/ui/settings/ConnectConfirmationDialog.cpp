/*
 * Asks a question in a window-modal dialog and passes the user's choice to the confirmation object
 * that supplied the texts and buttons. Those are read once, in the constructor. A button, plain
 * Return on the default and Escape all lead to answer(), which marks the question as answered
 * before it closes the dialog. When the pending connection ends by other means, the dialog closes
 * without giving an answer.
 */
#include "ConnectConfirmationDialog.h"

#include "sync/SyncModel.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int padding = 20;
constexpr int spacing = 10;

// Plain text format shows characters that look like markup, in a server line for example, as they
// are.
ThemedLabel *wrappingLabel(const QString &text, TextStyle style, TextLevel level, QWidget *parent)
{
    auto *label = new ThemedLabel(text, style, level, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The destructive role is tested first, so a destructive button keeps its warning look even when
// it is the default.
ThemedButtonStyle styleOf(const ConnectConfirmation::Button &button)
{
    if (button.role == ConnectConfirmation::Role::destructive)
        return ThemedButtonStyle::destructive();
    return button.isDefault ? ThemedButtonStyle::prominent() : ThemedButtonStyle::bordered();
}

QString identifierOf(ConnectConfirmation::Answer answer)
{
    switch (answer) {
    case ConnectConfirmation::Answer::keep:
        return QStringLiteral("sync.confirm.keep");
    case ConnectConfirmation::Answer::startFresh:
        return QStringLiteral("sync.confirm.startFresh");
    case ConnectConfirmation::Answer::connect:
        return QStringLiteral("sync.confirm.connect");
    case ConnectConfirmation::Answer::cancel:
        return QStringLiteral("sync.confirm.cancel");
    }
    Q_UNREACHABLE();
}

} // namespace

ConnectConfirmationDialog::ConnectConfirmationDialog(SyncModel &sync, QWidget *parent)
    : QDialog(parent), m_confirmation(sync)
{
    setObjectName(QStringLiteral("sync.confirm"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(fixedWidth);
    setWindowTitle(m_confirmation.title());
    setAccessibleName(m_confirmation.title());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);

    auto *title = wrappingLabel(m_confirmation.title(), TextStyle::headline, TextLevel::primary, this);
    title->setObjectName(QStringLiteral("sync.confirm.title"));
    layout->addWidget(title);
    auto *message = wrappingLabel(m_confirmation.message(), TextStyle::body, TextLevel::primary, this);
    message->setObjectName(QStringLiteral("sync.confirm.message"));
    layout->addWidget(message);
    auto *server = wrappingLabel(m_confirmation.serverLine(), TextStyle::callout, TextLevel::secondary, this);
    server->setObjectName(QStringLiteral("sync.confirm.server"));
    server->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(server);
    layout->addSpacing(spacing);

    // Cancel leads unless it is the default; the default sits at the trailing edge.
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    QList<ConnectConfirmation::Button> buttons = m_confirmation.buttons();
    // The default is tested before the role, so a Cancel that is the default ranks 2 and goes
    // last. Buttons given as default, plain, cancel rank 2, 1, 0 and appear as cancel, plain,
    // default.
    const auto rank = [](const ConnectConfirmation::Button &button) {
        if (button.isDefault)
            return 2;
        return button.role == ConnectConfirmation::Role::cancel ? 0 : 1;
    };
    // A stable sort keeps buttons of equal rank in the order the confirmation gave them.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [&rank](const auto &a, const auto &b) { return rank(a) < rank(b); });
    for (const ConnectConfirmation::Button &choice : buttons) {
        auto *button = new ThemedButton(choice.label, styleOf(choice), this);
        button->setObjectName(identifierOf(choice.answer));
        // The answer is captured by value because `choice` refers to a list that is gone when the
        // click comes. The capture hides the method of the same name, hence `this->`.
        connect(button, &QAbstractButton::clicked, this, [this, answer = choice.answer] { this->answer(answer); });
        m_buttons.insert(choice.answer, button);
        row->addWidget(button);
        if (choice.isDefault)
            m_defaultAnswer = choice.answer;
    }
    layout->addLayout(row);

    // Anything else ending the pending connection (a profile switch, say) closes the question.
    connect(&sync, &SyncModel::pendingServerConnectionChanged, this, [this] {
        if (!m_confirmation.isPresented() && isVisible()) {
            // Marks the question as settled and calls the base class, so closing here does not
            // send a Cancel for a connection that is no longer pending.
            m_answered = true;
            QDialog::reject();
        }
    });
}

void ConnectConfirmationDialog::answer(ConnectConfirmation::Answer answer)
{
    // Set before the confirmation acts, so that a reject() arriving in the meantime closes the
    // dialog without sending a second answer.
    m_answered = true;
    m_confirmation.answer(answer);
    // Only Cancel ends with the rejected result; the other choices, starting fresh included, count
    // as accepted.
    if (answer == ConnectConfirmation::Answer::cancel)
        QDialog::reject();
    else
        accept();
}

void ConnectConfirmationDialog::reject()
{
    // Escape or the window's close: the same as Cancel, once.
    if (!m_answered)
        answer(ConnectConfirmation::Answer::cancel);
    else
        QDialog::reject();
}

void ConnectConfirmationDialog::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return with a modifier held, or with no default button, is left to QDialog.
    if (isReturn && event->modifiers() == Qt::NoModifier && m_defaultAnswer) {
        answer(*m_defaultAnswer);
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConnectConfirmationDialog::showEvent(QShowEvent *event)
{
    fitHeight();
    QDialog::showEvent(event);
    // The lookup cannot miss: the constructor stores the default answer and its button in the same
    // pass of its loop.
    if (m_defaultAnswer)
        m_buttons.value(*m_defaultAnswer)->setFocus(Qt::OtherFocusReason);
}

void ConnectConfirmationDialog::fitHeight()
{
    // Wrapped text makes the height depend on the width, so the layout is brought up to date and
    // asked for its height at the fixed width. Fixing the result keeps the user from resizing the
    // dialog.
    layout()->activate();
    setFixedHeight(layout()->totalHeightForWidth(fixedWidth));
}
