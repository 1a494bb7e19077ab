/*
 * Shows the work-from-home settings: the auto-detect switch, the location request, the office
 * networks as chips and the current network. All rows are created once in a fixed order, and
 * refresh shows, hides and fills them by what m_rows reports. Only the chips are made anew, by
 * rebuildChips, when the list of office networks changes; it ends in refresh, so both paths leave
 * the view complete. Clicks go to m_rows, and the view follows through the signals of the
 * preferences and the service.
 */
#include "WorkFromHomeRowsView.h"

#include "AddNetworkPopup.h"
#include "FlowLayout.h"
#include "OfficeNetworkChip.h"
#include "SettingsBinder.h"
#include "core/GoalStatusColors.h"
#include "core/WorkFromHomeEditing.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "settings/SettingRow.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using Row = WorkFromHomeRows::Row;

constexpr int chipSpacing = 6;
constexpr int rowSpacing = 8;
constexpr int addPadding = 13;
constexpr double currentSymbolSide = 12;

ThemedLabel *caption(const QString &key, QWidget *parent = nullptr)
{
    auto *label = new ThemedLabel(localizedText(key), TextStyle::caption, TextLevel::secondary, parent);
    label->setWordWrap(true);
    // Plain text, so a character such as "<" is never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The add button: a plus on the same capsule as the chips.
class AddNetworkButton final : public ThemedButton
{
public:
    explicit AddNetworkButton(QWidget *parent) : ThemedButton(ThemedButtonStyle::plain(6), parent)
    {
        setSymbol(QStringLiteral("plus"));
        setFixedHeight(OfficeNetworkChip::chipHeight);
        // Padding on both sides plus half a chip's height for the plus, so the capsule stays wider
        // than its symbol.
        setMinimumWidth(2 * addPadding + OfficeNetworkChip::chipHeight / 2);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override
    {
        // The capsule goes first, since the base class then paints the symbol over it.
        paintChipCapsule(painter, *this);
        ThemedButton::paintFace(painter, rect, look);
    }
    QColor focusRingFill(const Theme &, const ThemedButtonLook &) const override { return chipCapsuleColor(*this); }
};

} // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// m_chips has to be declared before m_chipLayout and m_addButton, and m_rows and m_addButton
// before m_popup, or a pointer would be used before it is set.
WorkFromHomeRowsView::WorkFromHomeRowsView(Preferences &prefs, WorkFromHomeEditing &service, SettingsBinder &binder,
                                           QWidget *parent)
    : QWidget(parent),
      m_prefs(prefs),
      m_service(service),
      m_rows(prefs, service),
      m_autoDetect(new QCheckBox(localizedText(QStringLiteral("settings.general.wfh_auto_detect")))),
      m_manualNote(caption(QStringLiteral("settings.general.wfh_manual.description"))),
      m_allowLocation(new ThemedButton(localizedText(QStringLiteral("settings.general.allow_location")),
                                       ThemedButtonStyle::bordered())),
      m_locationNote(caption(QStringLiteral("settings.general.location_required"))),
      m_chips(new QWidget),
      m_chipLayout(new FlowLayout(chipSpacing, m_chips)),
      m_addButton(new AddNetworkButton(m_chips)),
      m_currentRow(new QWidget),
      m_currentSymbol(new SymbolView(QString(), currentSymbolSide)),
      m_currentText(new ThemedLabel(TextStyle::caption, TextLevel::secondary)),
      m_unavailableRow(new QWidget),
      m_unavailableText(new ThemedLabel(TextStyle::caption, TextLevel::secondary)),
      m_refresh(new ThemedButton(localizedText(QStringLiteral("common.refresh")), ThemedButtonStyle::bordered())),
      m_diagnostics(new ThemedLabel(TextStyle::caption2, TextLevel::tertiary)),
      // Beside the button that opens it, for a screen reader.
      m_popup(new AddNetworkPopup(m_rows, m_addButton))
{
    // The switch is tied to the preference in both directions by the row's getter, setter and
    // change signal, so this view has no click handler for it.
    binder.bind(m_autoDetect, settingRow(QStringLiteral("pref.wfhAutoDetect"), prefs, &Preferences::wfhAutoDetect,
                                         &Preferences::setWfhAutoDetect, &Preferences::wfhAutoDetectChanged));
    m_allowLocation->setObjectName(QStringLiteral("settings.general.allowLocation"));
    m_addButton->setObjectName(QStringLiteral("settings.general.addNetwork"));
    const QString addNetwork = localizedText(QStringLiteral("settings.general.add_network"));
    m_addButton->setToolTip(addNetwork);
    m_addButton->setAccessibleName(addNetwork);
    m_currentText->setObjectName(QStringLiteral("settings.general.currentNetwork"));
    // The text can hold a network's name, which may contain any characters; as plain text it is
    // shown as it is.
    m_currentText->setTextFormat(Qt::PlainText);
    m_currentText->setWordWrap(true);
    m_unavailableText->setObjectName(QStringLiteral("settings.general.networkUnavailable"));
    m_unavailableText->setWordWrap(true);
    m_refresh->setObjectName(QStringLiteral("settings.general.refreshNetwork"));
    m_diagnostics->setObjectName(QStringLiteral("settings.general.wifiDiagnostics"));
    m_diagnostics->setTextFormat(Qt::PlainText);
    m_diagnostics->setWordWrap(true);
    // Selectable by mouse and keyboard, so the details can be copied. That also makes the label a
    // stop for the keyboard, which is why rebuildChips gives it a place in the Tab order.
    m_diagnostics->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *current = new QHBoxLayout(m_currentRow);
    current->setContentsMargins(0, 0, 0, 0);
    current->setSpacing(chipSpacing);
    current->addWidget(m_currentSymbol);
    // The text takes the rest of the row, which gives its word wrap a width to work with.
    current->addWidget(m_currentText, 1);

    auto *unavailable = new QVBoxLayout(m_unavailableRow);
    unavailable->setContentsMargins(0, 0, 0, 0);
    unavailable->setSpacing(4);
    auto *status = new QHBoxLayout;
    status->addWidget(m_unavailableText, 1);
    status->addWidget(m_refresh);
    unavailable->addLayout(status);
    unavailable->addWidget(m_diagnostics);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    // Rows are added in the order they appear. refresh changes only their visibility, so a hidden
    // row comes back in its own place.
    layout->addWidget(m_autoDetect);
    layout->addWidget(m_manualNote);
    layout->addWidget(m_allowLocation, 0, Qt::AlignLeft);
    layout->addWidget(m_locationNote);
    layout->addWidget(m_chips);
    layout->addWidget(m_currentRow);
    layout->addWidget(m_unavailableRow);

    connect(m_allowLocation, &QAbstractButton::clicked, this, [this] { m_rows.allowLocation(); });
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_rows.refresh(); });
    connect(m_addButton, &QAbstractButton::clicked, this, &WorkFromHomeRowsView::openPopup);
    // Once a network is added, the keyboard goes on from the button that opened the popup.
    connect(m_popup, &AddNetworkPopup::added, this, [this] { m_addButton->setFocus(Qt::OtherFocusReason); });
    // A change of the switch or of the current network alters only which rows show and what they
    // say, so refresh is enough. A change of the office networks needs new chips as well.
    connect(&prefs, &Preferences::wfhAutoDetectChanged, this, &WorkFromHomeRowsView::refresh);
    connect(&prefs, &Preferences::officeSSIDsChanged, this, &WorkFromHomeRowsView::rebuildChips);
    connect(&service, &WorkFromHomeEditing::currentSSIDChanged, this, &WorkFromHomeRowsView::refresh);
    // Makes the first chips, puts the add button in the layout, where it has not been until now,
    // and sets the rows by way of refresh.
    rebuildChips();
}

// Reads the names from the layout, so they come in the order shown. The add button is in the same
// layout and is left out by the cast.
QStringList WorkFromHomeRowsView::chipNames() const
{
    QStringList names;
    for (int i = 0; i < m_chipLayout->count(); ++i) {
        if (auto *chip = qobject_cast<OfficeNetworkChip *>(m_chipLayout->itemAt(i)->widget()))
            names << chip->name();
    }
    return names;
}

QString WorkFromHomeRowsView::currentNetworkText() const
{
    return m_currentText->text();
}

// Empties the chip layout and fills it from m_rows, one chip per office network with the add
// button last. The add button is the same widget throughout: only its layout item is deleted, and
// it joins the layout again after the new chips.
void WorkFromHomeRowsView::rebuildChips()
{
    // A removed chip takes the focus with it: hand it to the add button.
    const bool hadFocus = m_chips->isAncestorOf(QApplication::focusWidget());
    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        // Later: the chip's own remove button may be the one whose click got here.
        if (QWidget *chip = item->widget(); chip != m_addButton) {
            // Hidden at once, as deleteLater waits for the event loop and the old chip would
            // otherwise stay visible beside the new ones.
            chip->hide();
            chip->deleteLater();
        }
        // takeAt hands the item over to the caller. Deleting it frees the layout's entry, not the
        // widget.
        delete item;
    }
    // New chips join the end of the Tab order: put them back between the rows above and below.
    QWidget *previous = m_allowLocation;
    for (const QString &name : m_rows.officeNetworks()) {
        auto *chip = new OfficeNetworkChip(name, m_chips);
        connect(chip, &OfficeNetworkChip::removeRequested, this, [this](const QString &ssid) { m_rows.remove(ssid); });
        m_chipLayout->addWidget(chip);
        // Each call links one control to the one before it. With networks A and B the order
        // becomes allow location, remove A, remove B, add, refresh, diagnostics; with none, the
        // add button follows allow location directly.
        setTabOrder(previous, chip->removeButton());
        previous = chip->removeButton();
    }
    m_chipLayout->addWidget(m_addButton);
    setTabOrder(previous, m_addButton);
    setTabOrder(m_addButton, m_refresh);
    setTabOrder(m_refresh, m_diagnostics);
    if (hadFocus)
        m_addButton->setFocus(Qt::OtherFocusReason);
    refresh();
}

// Asks m_rows once for the rows that apply and sets each row's visibility from that one list, so
// the rows can't disagree with each other.
void WorkFromHomeRowsView::refresh()
{
    const QList<Row> rows = m_rows.rows();
    m_manualNote->setVisible(rows.contains(Row::manualNote));
    m_allowLocation->setVisible(rows.contains(Row::allowLocation));
    m_locationNote->setVisible(rows.contains(Row::locationRequiredNote));
    m_chips->setVisible(rows.contains(Row::officeNetworks));
    m_currentRow->setVisible(rows.contains(Row::currentNetwork));
    m_unavailableRow->setVisible(rows.contains(Row::networkUnavailable));
    // Without a current network the symbol and text are left as they were; whether their row shows
    // was decided above.
    if (const auto current = m_rows.currentNetwork()) {
        m_currentSymbol->setSymbol(current->symbol);
        // Green marks an office network. For another one the colour is an invalid QColor, meaning
        // none of its own, beside the secondary level set next.
        m_currentSymbol->setColor(current->office ? GoalStatusColors::green() : QColor());
        m_currentSymbol->setLevel(TextLevel::secondary);
        m_currentText->setText(current->text);
    }
    // These texts are asked for only while their row shows, and stay unchanged while it is hidden.
    if (rows.contains(Row::networkUnavailable)) {
        m_unavailableText->setText(m_rows.unavailableText());
        m_diagnostics->setText(m_rows.diagnosticsText());
    }
}

void WorkFromHomeRowsView::openPopup()
{
    m_popup->open(m_addButton);
}
