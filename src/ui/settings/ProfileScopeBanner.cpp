/*
 * Paints a tinted band and keeps its title in step with the profile scope. The constructor creates
 * its own ProfileScope, connects its changed signal to refresh and calls refresh once for the
 * first text. The description is fixed at construction, so refresh rewrites only the title and
 * then copies both texts into the accessibility properties. Colours are looked up on each paint,
 * so no theme colour is stored.
 */
#include "ProfileScopeBanner.h"

#include "settings/ProfileScope.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int horizontalInset = 14;
constexpr int verticalInset = 10;
constexpr int spacing = 10;
constexpr int lineSpacing = 2;
constexpr double symbolSide = 14;
constexpr double tintOpacity = 0.08;

} // namespace

ProfileScopeBanner::ProfileScopeBanner(AppModel &model, QWidget *parent)
    : QWidget(parent),
      m_scope(new ProfileScope(model, this)),
      m_title(new ThemedLabel(TextStyle::caption)),
      m_description(new ThemedLabel(ProfileScope::bannerDescription(), TextStyle::caption, TextLevel::secondary))
{
    setObjectName(QStringLiteral("settings.profileScopeBanner"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    layout->setSpacing(spacing);
    auto *symbol = new SymbolView(QStringLiteral("square.stack.3d.up"), symbolSide, TextLevel::secondary);
    symbol->setContentsMargins(0, 1, 0, 0);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(lineSpacing);
    m_title->setWeight(FontWeight::bold);
    // The title can contain a profile name, which must not be interpreted as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    lines->addWidget(m_title);
    lines->addWidget(m_description);
    layout->addLayout(lines, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    connect(m_scope, &ProfileScope::changed, this, &ProfileScopeBanner::refresh);
    refresh();
}

QString ProfileScopeBanner::title() const
{
    return m_title->text();
}

// The accessible name and description are read back from the labels, so what a screen reader gets
// is the text on screen.
void ProfileScopeBanner::refresh()
{
    m_title->setText(m_scope->bannerTitle());
    setAccessibleName(m_title->text());
    setAccessibleDescription(m_description->text());
}

void ProfileScopeBanner::paintEvent(QPaintEvent *)
{
    const SemanticColors &colors = SemanticColors::of(themeOf(this).scheme());
    QColor tint = colors.secondaryLabel;
    // Scales the colour's own alpha instead of replacing it: an opaque label colour ends at 0.08,
    // one with alpha 0.5 at 0.04.
    tint.setAlphaF(float(tint.alphaF() * tintOpacity));
    QPainter painter(this);
    painter.fillRect(rect(), tint);
    // Drawn after the tint so that it lies on top, in the last pixel row: y = 39 for a height of
    // 40.
    painter.fillRect(QRect(0, height() - 1, width(), 1), colors.separator);
}
