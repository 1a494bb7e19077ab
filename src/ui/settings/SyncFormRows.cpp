/*
 * Builds the labels, rows and buttons that the sync forms share. The free functions return widgets
 * without a parent, which the caller has to place in a layout. SyncStatusSection adds its rows
 * once and keeps pointers to them, so show only changes texts and visibility. Colours and fonts
 * set by hand are looked up for the widget they are used on, so SyncValueLabel works them out
 * again when the theme changes.
 */
#include "SyncFormRows.h"

#include "BusyButton.h"
#include "SettingsSection.h"
#include "core/GoalStatusColors.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr double valueSymbolSide = 12;

ThemedLabel *plainLabel(const QString &text, TextLevel level)
{
    auto *label = new ThemedLabel(text, TextStyle::body, level);
    // By default a QLabel guesses whether its text is rich text; forcing plain text shows any
    // markup in it literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Secondary and red follow the widget's theme, while green and orange are the same for every
// widget. There is no default case, so a new tint needs its own case here or it runs into
// Q_UNREACHABLE.
QColor syncTintColor(const QWidget *widget, SyncTint tint)
{
    switch (tint) {
    case SyncTint::secondary:
        return textLevelColor(widget, TextLevel::secondary);
    case SyncTint::green:
        return GoalStatusColors::green();
    case SyncTint::orange:
        return GoalStatusColors::orange();
    case SyncTint::red:
        return SemanticColors::of(themeOf(widget).scheme()).red;
    }
    Q_UNREACHABLE();
}

SyncValueLabel::SyncValueLabel(QWidget *parent)
    : QWidget(parent), m_symbol(new SymbolView(QString(), valueSymbolSide)), m_text(new QLabel)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    layout->addWidget(m_text, 1);
}

void SyncValueLabel::setValue(const QString &text, const QString &symbol, SyncTint tint)
{
    m_text->setText(text);
    m_symbol->setSymbol(symbol);
    m_tint = tint;
    setAccessibleName(text);
    applyLook();
}

QString SyncValueLabel::text() const
{
    return m_text->text();
}

bool SyncValueLabel::event(QEvent *event)
{
    // PolishRequest belongs to Qt's setting up of a widget. Handling it refreshes a look that was
    // worked out before the label had its place in a form.
    if (event->type() == themeChangeEvent() || event->type() == QEvent::PolishRequest)
        applyLook();
    return QWidget::event(event);
}

void SyncValueLabel::applyLook()
{
    const QColor color = syncTintColor(this, m_tint);
    m_symbol->setColor(color);
    // Changes one role in a copy of the palette, so the text's other colours stay as they were.
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, color);
    m_text->setPalette(palette);
    m_text->setFont(themeFont(this, TextStyle::caption));
}

QWidget *syncLabelledRow(const QString &label, QWidget *value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plainLabel(label, TextLevel::primary), 0, Qt::AlignTop);
    // A QLabel takes all the spare width and wraps in it. Any other widget, SyncValueLabel
    // included, keeps to its own width, and the stretch pushes it to the right.
    if (auto *text = qobject_cast<QLabel *>(value)) {
        // A long text wraps in the room the label leaves, flush right.
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(text, 1);
    } else {
        layout->addStretch(1);
        layout->addWidget(value, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    row->setAccessibleName(label);
    return row;
}

ThemedLabel *syncValueText(const QString &name)
{
    ThemedLabel *label = plainLabel(QString(), TextLevel::secondary);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget *syncColumn(int spacing, const QList<QWidget *> &items)
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *item : items)
        layout->addWidget(item);
    return block;
}

ThemedLabel *syncFieldTitle(const QString &title)
{
    auto *label = new ThemedLabel(title, TextStyle::callout);
    label->setWeight(FontWeight::medium);
    return label;
}

BusyButton *makeSyncNowButton(const QString &name)
{
    auto *button = new BusyButton(QString(), ThemedButtonStyle::bordered());
    button->setObjectName(name);
    // The button is created without a text, so this gives it the idle title and symbol.
    showSyncNow(button, false);
    return button;
}

// Sets title, symbol, busy state and enabling from the one flag, so they cannot disagree. While
// syncing, the symbol is removed and the button is disabled, so it cannot be pressed for a second
// sync.
void showSyncNow(BusyButton *button, bool isSyncing)
{
    button->setText(syncNowTitle(isSyncing));
    button->setSymbol(isSyncing ? QString() : QStringLiteral("arrow.triangle.2.circlepath"));
    button->setBusy(isSyncing);
    button->setEnabled(!isSyncing);
}

// Being a child of the section, this object goes when the section does, along with the rows it
// points to.
SyncStatusSection::SyncStatusSection(SettingsSection *section) : QObject(section)
{
    m_state = syncValueText(QStringLiteral("sync.status.state"));
    section->addRow(syncLabelledRow(localizedText(QStringLiteral("sync.status.state")), m_state));
    m_lastSynced = syncValueText(QStringLiteral("sync.lastSynced"));
    // The row is kept besides the label, because hiding the label alone would leave its title
    // standing.
    m_lastSyncedRow = section->addRow(syncLabelledRow(localizedText(QStringLiteral("sync.last_synced")), m_lastSynced));
    m_error = new SyncValueLabel;
    m_error->setObjectName(QStringLiteral("sync.status.error"));
    m_errorRow = section->addRow(m_error);
}

// The state row always stays; the other two appear only when their value is present. With an error
// and no last sync, the section shows the state and the error.
void SyncStatusSection::show(const SyncStatusRows &rows)
{
    m_state->setText(rows.state);
    m_lastSyncedRow->setVisible(rows.lastSynced.has_value());
    m_lastSynced->setText(rows.lastSynced.value_or(QString()));
    m_errorRow->setVisible(rows.error.has_value());
    // When there is no error the label keeps its former text, unseen in the hidden row, until the
    // next error replaces it.
    if (rows.error)
        m_error->setValue(*rows.error, QStringLiteral("exclamationmark.triangle"), SyncTint::red);
}
