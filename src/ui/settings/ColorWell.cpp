/*
 * Paints a button filled with a colour and runs at most one colour dialog for it. A click leads to
 * openDialog(), which brings an open dialog to the front or creates one starting at the current
 * colour. What the user picks is only signalled: the well keeps its own colour until the owner
 * calls setColor().
 */
#include "ColorWell.h"

#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"

#include <QColorDialog>
#include <QPainter>

namespace {

constexpr int wellWidth = 44;
constexpr int wellHeight = 24;
constexpr double cornerRadius = 6;
constexpr double swatchInset = 3;

} // namespace

ColorWell::ColorWell(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openDialog);
}

// Emits nothing, so an owner can call it in answer to colorPicked without causing a loop.
void ColorWell::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize ColorWell::sizeHint() const
{
    return {wellWidth, wellHeight};
}

void ColorWell::openDialog()
{
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    auto *dialog = new QColorDialog(m_color, window());
    dialog->setObjectName(QStringLiteral("settings.colorDialog"));
    // Closing deletes the dialog, and the QPointer then turns null by itself, so the next click
    // creates a new one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // This replaces the whole set of options, which leaves the alpha channel off.
    dialog->setOptions(QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(accessibleName());
    // Picking while the settings stay usable: not modal.
    dialog->setWindowModality(Qt::NonModal);
    if (const ThemeManager *themes = ThemeManager::instance())
        bindThemeRoot(dialog, *themes);
    // With the well as context, the connection ends if the well is destroyed before the dialog,
    // which belongs to the window.
    connect(dialog, &QColorDialog::currentColorChanged, this, [this](const QColor &picked) {
        if (picked.isValid())
            emit colorPicked(picked);
    });
    connect(dialog, &QDialog::rejected, this, &ColorWell::cancelled);
    m_dialog = dialog;
    // Sent after m_dialog is set and before the dialog shows, so a listener can reach it through
    // dialog() before the user picks anything.
    emit dialogOpened();
    dialog->show();
}

void ColorWell::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.fieldBorder(scheme), 1));
    painter.setBrush(theme.fieldBackground(scheme));
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    const QRectF swatch = frame.adjusted(swatchInset, swatchInset, -swatchInset, -swatchInset);
    // The radius shrinks by the inset, 6 - 3 = 3, to keep the inner corners parallel to the
    // frame's.
    painter.drawRoundedRect(swatch, cornerRadius - swatchInset, cornerRadius - swatchInset);
    if (isDown()) {
        painter.setBrush(withOpacity(SemanticColors::of(scheme).label, 0.15));
        painter.drawRoundedRect(swatch, cornerRadius - swatchInset, cornerRadius - swatchInset);
    }
    if (FocusRing::isShown(*this))
        FocusRing::paintInField(painter, *this, cornerRadius);
}
