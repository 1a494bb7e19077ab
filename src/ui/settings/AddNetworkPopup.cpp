/*
 * Couples a small popup window to a set of rows that hold the name being typed and decide whether
 * it may be added. open() first has the rows start afresh, then copies their state into the
 * widgets and places the window. While it is open, each edit goes to the rows and the Add button
 * is updated from their reply. add() hands the text over and closes the window. Every way of
 * closing passes through hideEvent(), which cancels only if the rows still count the popup as
 * open.
 */
#include "AddNetworkPopup.h"

#include "platform/LocalizedText.h"
#include "settings/WorkFromHomeRows.h"
#include "theme/SemanticColors.h"
#include "ui/theme/PopupAccessibility.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int padding = 14;
constexpr int itemSpacing = 10;
constexpr int anchorGap = 4;

} // namespace

// The rows are held by reference, so they must outlive the popup. The widgets are created without
// a parent and become the popup's children when the layout installed on it takes them in.
AddNetworkPopup::AddNetworkPopup(WorkFromHomeRows &rows, QWidget *parent)
    : QWidget(parent, Qt::Popup),
      m_rows(rows),
      m_field(new QLineEdit),
      m_note(new ThemedLabel(localizedText(QStringLiteral("settings.general.not_connected_wifi")), TextStyle::caption,
                             TextLevel::secondary)),
      m_cancel(new ThemedButton(localizedText(QStringLiteral("common.cancel")), ThemedButtonStyle::bordered())),
      m_add(new ThemedButton(localizedText(QStringLiteral("common.add")), ThemedButtonStyle::prominent()))
{
    setObjectName(QStringLiteral("settings.addNetworkPopup"));
    const QString title = localizedText(QStringLiteral("settings.general.office_network_name"));
    setAccessibleName(title);
    PopupAccessibility::attach(this);
    auto *titleLabel = new ThemedLabel(title, TextStyle::subheadline);
    titleLabel->setWeight(FontWeight::bold);
    m_field->setObjectName(QStringLiteral("settings.newSSID"));
    m_field->setPlaceholderText(localizedText(QStringLiteral("settings.general.wifi_network_name")));
    m_field->setAccessibleName(title);
    m_field->setFixedWidth(fieldWidth);
    m_note->setWordWrap(true);
    m_add->setObjectName(QStringLiteral("settings.addNetwork.add"));
    m_add->setFocusColor(ButtonFocusColor::onAccent());
    m_cancel->setObjectName(QStringLiteral("settings.addNetwork.cancel"));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(itemSpacing);
    layout->addWidget(titleLabel);
    layout->addWidget(m_field);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
    // The tab order is set after the layout has taken the widgets in, because Qt needs both
    // widgets of a pair to be in the same window.
    setTabOrder(m_field, m_cancel);
    setTabOrder(m_cancel, m_add);

    // textEdited fires for the user's typing but not for setText(), so filling the field in open()
    // does not write back to the rows. That is why open() updates the Add button itself.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_rows.setNewSSID(text);
        updateAddButton();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &AddNetworkPopup::add);
    connect(m_add, &QAbstractButton::clicked, this, &AddNetworkPopup::add);
    connect(m_cancel, &QAbstractButton::clicked, this, &QWidget::close);
}

void AddNetworkPopup::open(QWidget *anchor)
{
    // This has to come first: the name, the note's visibility and the state of Add are all read
    // from the rows below.
    m_rows.openAddPopup();
    m_field->setText(m_rows.newSSID());
    m_field->selectAll();
    m_note->setVisible(m_rows.showsNotConnectedNote());
    updateAddButton();
    applyThemeRoot(this, themeOf(anchor));
    // The size is taken once the text, the note's visibility and the theme are settled, as the
    // placement below relies on the final width and height.
    adjustSize();

    QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height() + anchorGap));
    // Within the anchor's window where it fits, so it does not hang over the window's edge.
    const QRect window(anchor->window()->mapToGlobal(QPoint(0, 0)), anchor->window()->size());
    // Only a popup that is no wider than the window is pulled back. With a window at x 100, 600
    // wide, and a popup 270 wide, the limit is 100 + 600 - 270 = 430, so an anchor at 500 gives
    // 430.
    if (width() <= window.width())
        position.setX(std::min(position.x(), window.x() + window.width() - width()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // The inner maximum keeps the upper bound from falling below the lower one on a screen
        // narrower than the popup, which std::clamp does not allow; the popup then starts at the
        // left edge.
        position.setX(
            std::clamp(position.x(), available.left(), std::max(available.left(), available.right() - width())));
        // Without room below, the popup flips above the anchor: an anchor top at 1000 and a height
        // of 160 give 1000 - 4 - 160 = 836.
        if (position.y() + height() > available.bottom())
            position.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - anchorGap - height());
    }
    move(position);
    show();
    m_field->setFocus(Qt::PopupFocusReason);
}

void AddNetworkPopup::add()
{
    m_rows.setNewSSID(m_field->text());
    // The rows must get the name before close(), since closing runs hideEvent(), which would
    // cancel an entry that is still open.
    m_rows.add();
    close();
    emit added();
}

void AddNetworkPopup::updateAddButton()
{
    m_add->setEnabled(m_rows.canAdd());
}

void AddNetworkPopup::keyPressEvent(QKeyEvent *event)
{
    // The Add button is the default: Return anywhere in the popup adds.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        add();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AddNetworkPopup::hideEvent(QHideEvent *event)
{
    // Closed without adding (Cancel, Escape, a click outside): the typed text waits.
    if (m_rows.isAddPopupOpen())
        m_rows.cancel();
    QWidget::hideEvent(event);
}

void AddNetworkPopup::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    QPainter painter(this);
    painter.fillRect(rect(), theme.windowBackground());
    // A hairline edge: without a compositor's shadow the popup would melt into the window.
    painter.setPen(QPen(colors.separator, 1));
    // The half-pixel inset centres the one-pixel pen on the outermost pixels; without it half of
    // the line would fall outside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
