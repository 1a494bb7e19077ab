#include "NotesWell.h"

#include "FieldWell.h"
#include "NotesResizeHandle.h"
#include "NotesTextEdit.h"
#include "ui/theme/ThemeRoot.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Inside the focus border, so the text never covers it.
constexpr int borderInset = 2;

} // namespace

NotesWell::NotesWell(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(borderInset, borderInset, borderInset, borderInset);
    m_edit = new NotesTextEdit(this);
    layout->addWidget(m_edit);
    m_handle = new NotesResizeHandle(this);
    m_handle->raise();
    // The scroller ends above the handle's corner instead of running under it.
    auto *handleRoom = new QWidget;
    handleRoom->setObjectName(QStringLiteral("editor.notesHandleRoom"));
    handleRoom->setFixedHeight(NotesResizeHandle::side - borderInset);
    m_edit->addScrollBarWidget(handleRoom, Qt::AlignBottom);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NotesWell::setWellHeight(double height)
{
    if (std::abs(height - m_height) <= 0.5)
        return;
    m_height = height;
    setFixedHeight(int(std::round(height)));
    m_handle->setNotesHeight(height);
}

void NotesWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FieldWell::paint(painter, QRectF(rect()), themeOf(this), m_edit->hasFocus());
}

void NotesWell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_handle->move(width() - m_handle->width(), height() - m_handle->height());
}

bool NotesWell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}
