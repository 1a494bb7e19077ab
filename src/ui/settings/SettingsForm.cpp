/*
 * Stacks sections and other widgets in one scrolling column that ends in a stretch. The
 * constructor creates the content widget and its layout, and later additions go in just above the
 * stretch. It also listens to focus changes of the whole application to keep the focused control
 * in sight.
 */
#include "SettingsForm.h"

#include "SettingsSection.h"
#include "settings/SettingsFormLook.h"

#include <QApplication>
#include <QVBoxLayout>

namespace Look = SettingsFormLook;

SettingsForm::SettingsForm(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The controls are the Tab stops, never the scrolling area around them.
    setFocusPolicy(Qt::NoFocus);
    // The content takes the viewport's width, which suits a form without a horizontal scroll bar.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window's background shows through.
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(Look::formHorizontalMargin, Look::formTopMargin, Look::formHorizontalMargin,
                                 Look::formBottomMargin);
    m_layout->setSpacing(Look::sectionSpacing);
    // Takes up the spare height, so a short form stays at the top.
    m_layout->addStretch();
    setWidget(content);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepInView(now); });
}

SettingsForm::~SettingsForm() = default;

SettingsSection *SettingsForm::addSection(const QString &title)
{
    auto *section = new SettingsSection(title);
    addWidget(section);
    return section;
}

void SettingsForm::addWidget(QWidget *widget)
{
    // Before the closing stretch.
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

void SettingsForm::keepInView(QWidget *focused)
{
    // The signal reports focus anywhere in the application, and null when no widget has it, so
    // other widgets are filtered out.
    if (focused && widget()->isAncestorOf(focused))
        ensureWidgetVisible(focused, 0, Look::focusMargin);
}
