#include "SyncAlert.h"

#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"

#include <QPushButton>

QMessageBox *SyncAlert::open(QWidget *over, const QString &name, const QString &title, const QString &message,
                             const QList<Button> &buttons, std::function<void(int)> answered)
{
    auto *box = new QMessageBox(over->window());
    box->setObjectName(name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    QList<QPushButton *> made;
    int cancel = -1;
    for (const Button &button : buttons) {
        QPushButton *pushButton = box->addButton(button.text, button.role);
        pushButton->setObjectName(button.name);
        if (button.role == QMessageBox::RejectRole)
            cancel = int(made.size());
        made.append(pushButton);
    }
    if (cancel >= 0) {
        box->setDefaultButton(made.at(cancel));
        box->setEscapeButton(made.at(cancel));
    }
    if (const ThemeManager *themes = ThemeManager::instance())
        bindThemeRoot(box, *themes);
    QObject::connect(box, &QMessageBox::finished, box, [box, made, cancel, answered = std::move(answered)] {
        const int index = int(made.indexOf(qobject_cast<QPushButton *>(box->clickedButton())));
        answered(index >= 0 ? index : cancel);
    });
    box->open();
    return box;
}
