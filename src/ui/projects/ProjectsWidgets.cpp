/*
 * Supplies the helpers the project views share: Tab order for views added to a block, section
 * headings, a themed error line and a question before deleting. The Tab helper rewires Qt's focus
 * chain, while the visual pieces take their colours and fonts from the theme of the widget they
 * sit in. The question returns at once and delivers a yes through a callback.
 */
#include "ProjectsWidgets.h"

#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/ThemeRoot.h"

#include <QEvent>
#include <QPushButton>

namespace ProjectsWidgets {

namespace {

constexpr double sectionTracking = 0.6;

// Tests the Tab bit alone, so Qt::StrongFocus counts as a stop and Qt::ClickFocus does not. Hidden
// or disabled widgets count too, since only the policy is read.
bool isTabStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

} // namespace

void placeTabStops(QWidget *block, const QList<QWidget *> &views)
{
    if (!block || views.isEmpty())
        return;
    // The stop before the block: the chain runs in the order widgets were made, which for the
    // block and what stands above it is the order they show in.
    QWidget *previous = block->previousInFocusChain();
    // The focus chain is a ring, so reaching the window is what ends the walk when no stop
    // precedes the block. Stops inside the block are passed over because they may be the ones
    // about to be reordered.
    while (previous != block->window() && (!isTabStop(previous) || block->isAncestorOf(previous)))
        previous = previous->previousInFocusChain();
    if (previous == block->window())
        previous = nullptr;
    for (QWidget *view : views) {
        QList<QWidget *> stops = view->findChildren<QWidget *>();
        stops.prepend(view);
        for (QWidget *stop : std::as_const(stops)) {
            if (!isTabStop(stop))
                continue;
            if (previous)
                QWidget::setTabOrder(previous, stop);
            // Each stop becomes the anchor for the next: two rows with a field and a button each
            // give field 1, button 1, field 2, button 2. With no anchor at first, the first stop
            // is only remembered.
            previous = stop;
        }
    }
}

ThemedLabel *sectionLabel(const QString &key, QWidget *parent)
{
    auto *label = new ThemedLabel(localizedText(key).toUpper(), TextStyle::caption2, TextLevel::secondary, parent);
    label->setWeight(FontWeight::semibold);
    label->setTracking(sectionTracking);
    label->setTextFormat(Qt::PlainText);
    return label;
}

ErrorLine::ErrorLine(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    applyTheme();
    hide();
}

void ErrorLine::showError(const QString &text)
{
    setText(text);
    setAccessibleName(text);
    setVisible(!text.isEmpty());
}

bool ErrorLine::event(QEvent *event)
{
    // A new parent can bring another theme, so moving the label restyles it just as a theme change
    // does.
    if (event->type() == themeChangeEvent() || event->type() == QEvent::ParentChange)
        applyTheme();
    return QLabel::event(event);
}

void ErrorLine::applyTheme()
{
    setFont(themeFont(this, TextStyle::caption));
    QPalette palette;
    palette.setColor(QPalette::WindowText, SemanticColors::of(themeOf(this).scheme()).red);
    setPalette(palette);
}

QMessageBox *askToDelete(QWidget *asker, const QString &titleKey, const QString &message, const QString &confirmName,
                         std::function<void()> confirm)
{
    auto *box =
        new QMessageBox(QMessageBox::Warning, localizedText(titleKey), message, QMessageBox::NoButton, asker->window());
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *remove = box->addButton(localizedText(QStringLiteral("common.delete")), QMessageBox::DestructiveRole);
    remove->setObjectName(confirmName);
    QPushButton *cancel = box->addButton(localizedText(QStringLiteral("common.cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // A dialog is a window of its own and inherits no palette: it would be light over a dark window.
    applyThemeRoot(box, themeOf(asker));
    QObject::connect(remove, &QPushButton::clicked, asker, std::move(confirm));
    keepCentredOverItsWindow(*box);
    // open() does not block, so the caller goes on before an answer exists. The returned pointer
    // is good only until the box closes and deletes itself.
    box->open();
    return box;
}

} // namespace ProjectsWidgets
