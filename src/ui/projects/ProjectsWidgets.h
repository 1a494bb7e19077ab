#pragma once

#include "ui/theme/ThemedLabel.h"

#include <QHash>
#include <QMessageBox>
#include <QUuid>
#include <QVBoxLayout>
#include <functional>

class QWidget;

// Pieces shared by the views of the projects window.
namespace ProjectsWidgets {

// Puts the Tab stops of `views`, in their order, right after the last stop before `block` that
// holds them: a view made later would otherwise come last, after the controls below the block.
void placeTabStops(QWidget *block, const QList<QWidget *> &views);

// Brings a column of row views in line with the rows (each with an `id`), in their order: a row
// keeps its view, and with it focus and typed text; `make` builds a view for a new row; views of
// rows gone are deleted. `show` hands each view its row. Tab runs through the rows in their order.
template <typename View, typename Row, typename Make, typename Show>
void keepRowViews(QHash<QUuid, View *> &views, const QList<Row> &rows, QVBoxLayout *column, Make make, Show show)
{
    QHash<QUuid, View *> kept;
    QList<QWidget *> ordered;
    for (const Row &row : rows) {
        View *view = views.take(row.id);
        if (!view)
            view = make(row.id);
        show(*view, row);
        kept.insert(row.id, view);
        ordered.append(view);
        column->removeWidget(view);
        column->addWidget(view);
    }
    qDeleteAll(views);
    views = kept;
    placeTabStops(column->parentWidget(), ordered);
}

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
