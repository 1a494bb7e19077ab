/*
 * Keeps a hexadecimal text field and a colour well in step with one model that holds the stored
 * colour. Edits in either widget go to the model, and its change signal recolours the well and,
 * unless the user is in the middle of typing, the text as well. The typing flag is what stops a
 * half-written code from being overwritten.
 */
#include "CustomAccentPicker.h"

#include "ColorWell.h"
#include "platform/LocalizedText.h"
#include "settings/CustomAccentField.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedTextFieldStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

constexpr int spacing = 10;

} // namespace

// The field and the well start without a parent; adding them to this widget's layout gives them
// one, so Qt deletes them with the row.
CustomAccentPicker::CustomAccentPicker(Preferences &prefs, QWidget *parent)
    : QWidget(parent), m_model(new CustomAccentField(prefs, this)), m_field(new QLineEdit), m_well(new ColorWell)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    const QString title = localizedText(QStringLiteral("settings.theming.custom_accent"));
    auto *label = new ThemedLabel(title, TextStyle::body);
    layout->addWidget(label);
    layout->addStretch(1);

    m_field->setObjectName(QStringLiteral("pref.customAccentHex"));
    m_field->setAccessibleName(localizedText(QStringLiteral("settings.theming.hex_code")));
    m_field->setPlaceholderText(localizedText(QStringLiteral("settings.theming.hex_placeholder")));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFixedWidth(fieldWidth);
    ThemedTextFieldStyle::apply(m_field);
    m_field->installEventFilter(this);
    layout->addWidget(m_field);

    m_well->setObjectName(QStringLiteral("pref.customAccentPicker"));
    m_well->setAccessibleName(title);
    m_well->setToolTip(localizedText(QStringLiteral("settings.theming.pick_colour")));
    layout->addWidget(m_well);

    // Only the user's own edits: `textEdited` never fires for text set here.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Set before the model is told, so that a change signal raised by this edit finds the flag
        // up and leaves the text alone.
        m_typing = true;
        m_model->userEdited(text);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &CustomAccentPicker::refill);
    connect(m_model, &CustomAccentField::colorChanged, this, [this] {
        m_well->setColor(m_model->wellColor());
        if (!(m_field->hasFocus() && m_typing))
            refill();
    });
    connect(m_well, &ColorWell::dialogOpened, this, [this] { m_hexBeforeDialog = m_model->storedHex(); });
    connect(m_well, &ColorWell::colorPicked, this, [this](const QColor &picked) {
        if (const auto text = m_model->colorPicked(picked)) {
            m_field->setText(*text);
            // The text now comes from the model, so later changes may refill the field even while
            // it has the focus.
            m_typing = false;
        }
    });
    connect(m_well, &ColorWell::cancelled, this, [this] { m_model->restore(m_hexBeforeDialog); });
    m_well->setColor(m_model->wellColor());
    refill();
}

bool CustomAccentPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut)
        refill();
    return QWidget::eventFilter(watched, event);
}

void CustomAccentPicker::refill()
{
    m_typing = false;
    const QString text = m_model->refillText();
    // Setting equal text would still move the cursor to the end and drop the undo history.
    if (m_field->text() != text)
        m_field->setText(text);
}
