/*
 * Builds a question box in make and shows it in open, with the callback connected in between. The
 * two are tied by a property on each button holding its index in the caller's list, so the answer
 * does not depend on the order in which the platform lays the buttons out.
 */
#include "SyncAlert.h"

#include "ui/theme/AlertText.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"

#include <QPushButton>

namespace {

// Each button's place in the list it was made from.
constexpr const char *indexProperty = "syncAlertIndex";

} // namespace

QMessageBox *SyncAlert::make(QWidget *parent, const QString &name, const QString &title, const QString &message,
                             const QList<Button> &buttons)
{
    auto *box = new QMessageBox(parent ? parent->window() : nullptr);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    setAlertText(*box, title, message);
    widenAlert(*box);
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        const Button &button = buttons.at(index);
        QPushButton *pushButton = box->addButton(button.text, button.role);
        pushButton->setObjectName(button.name);
        pushButton->setProperty(indexProperty, int(index));
        // If several buttons had the reject role, the last would become the default and the escape
        // button.
        if (button.role == QMessageBox::RejectRole) {
            box->setDefaultButton(pushButton);
            box->setEscapeButton(pushButton);
        }
    }
    if (const ThemeManager *themes = ThemeManager::instance())
        bindThemeRoot(box, *themes);
    return box;
}

QMessageBox *SyncAlert::open(QMessageBox *box, std::function<void(int)> answered)
{
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)] {
        // A dismissal without a click counts as the escape button, Cancel.
        const QAbstractButton *pressed = box->clickedButton() ? box->clickedButton() : box->escapeButton();
        // With Cancel second in the list, pressing it or dismissing the box answers 1; -1 means
        // there was neither a clicked nor an escape button. A button that make did not tag would
        // read as 0.
        answered(pressed ? pressed->property(indexProperty).toInt() : -1);
    });
    keepCentredOverItsWindow(*box);
    box->open();
    return box;
}
