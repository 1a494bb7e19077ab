/*
 * Shows a one-line note whose text and visibility follow a ProfileScope it owns. Scope changes and
 * setPlaced both end in refresh, which is where the placed flag and the scope rule are combined.
 */
#include "ProfileScopeNote.h"

#include "settings/ProfileScope.h"
#include "ui/theme/SymbolView.h"

#include <QHBoxLayout>

namespace {

constexpr int spacing = 5;
constexpr double symbolSide = 12;

} // namespace

ProfileScopeNote::ProfileScopeNote(AppModel &model, QWidget *parent)
    : QWidget(parent),
      m_scope(new ProfileScope(model, this)),
      m_label(new ThemedLabel(TextStyle::caption, TextLevel::secondary))
{
    setObjectName(QStringLiteral("settings.profileScopeNote"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(new SymbolView(QStringLiteral("square.stack.3d.up"), symbolSide, TextLevel::secondary), 0,
                      Qt::AlignVCenter);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    layout->addWidget(m_label, 1, Qt::AlignVCenter);
    // Set before the first refresh, which copies the tooltip into the accessible description.
    setToolTip(ProfileScope::noteHelp());
    connect(m_scope, &ProfileScope::changed, this, &ProfileScopeNote::refresh);
    refresh();
    // Not shown as a window of its own before it is placed.
    if (!m_scope->holds())
        hide();
}

void ProfileScopeNote::setPlaced(bool placed)
{
    m_placed = placed;
    refresh();
}

QString ProfileScopeNote::text() const
{
    return m_label->text();
}

void ProfileScopeNote::refresh()
{
    m_label->setText(m_scope->noteText());
    setAccessibleName(m_label->text());
    setAccessibleDescription(toolTip());
    // Calling setVisible(true) on a widget without a parent would open it as a separate window, so
    // visibility is touched only once the note has a parent.
    if (parentWidget())
        setVisible(m_placed && m_scope->holds());
}
