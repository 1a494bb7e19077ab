#include "PopupStage.h"

#include "FocusRingWalk.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>

namespace {

// A place well inside the offscreen screen, so no menu is pushed back from its edge.
const QPoint stagePosition(40, 40);

} // namespace

PopupStage::PopupStage(const QSize &size)
{
    setGeometry(QRect(stagePosition, size));
}

void PopupStage::capturePopups()
{
    QList<QWidget *> popups;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowType() == Qt::Popup)
            popups.append(widget);
    }
    // Submenus open to the right of their menu and are drawn over it.
    std::sort(popups.begin(), popups.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    for (QWidget *popup : popups) {
        auto *copy = new QLabel(this);
        copy->setPixmap(popup->grab());
        copy->move(mapFromGlobal(popup->pos()));
        copy->resize(popup->size());
        copy->show();
        // While the menu is open it holds the keyboard: nothing under it shows the focus.
        FocusRingWalk::markAsCover(*copy);
    }
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}
