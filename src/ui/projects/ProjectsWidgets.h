#pragma once

#include "ui/theme/ThemedLabel.h"

#include <QMessageBox>
#include <functional>

class QWidget;

// Pieces shared by the views of the projects window.
namespace ProjectsWidgets {

// A section's header: the key's text upper-cased, caption2 semibold, spaced 0.6, secondary.
ThemedLabel *sectionLabel(const QString &key, QWidget *parent);

// The reason an edit was refused, under its field; hidden while empty.
class ErrorLine : public QLabel
{
    Q_OBJECT

public:
    explicit ErrorLine(QWidget *parent = nullptr);
    void showError(const QString &text);

protected:
    bool event(QEvent *event) override;

private:
    void applyTheme();
};

// Asks, window-modally over `asker`'s window, before a deletion: a destructive "Delete"
// (`confirmName`) that runs `confirm` while `asker` lives, and Cancel as the default and Escape
// button. Deleted when it closes.
QMessageBox *askToDelete(QWidget *asker, const QString &titleKey, const QString &message, const QString &confirmName,
                         std::function<void()> confirm);

} // namespace ProjectsWidgets
