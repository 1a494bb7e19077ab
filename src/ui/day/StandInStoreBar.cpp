/*
 * Lays out a sign, a wrapping text and a button in one row over a translucent tint, with the texts
 * coming from setValues and the button's click passed on as restoreRequested for the owner to act
 * on.
 */
#include "StandInStoreBar.h"

#include "text/ColorHelpers.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// The orange of the offline banner, a shade stronger: this one tells of data that will go.
const QColor tint(255, 149, 0);
constexpr double tintOpacity = 0.16;
constexpr double signSide = 14;

} // namespace

StandInStoreBar::StandInStoreBar(QWidget *parent)
    : QWidget(parent),
      m_label(new ThemedLabel(TextStyle::caption, TextLevel::primary, this)),
      m_restore(new ThemedButton(QString(), ThemedButtonStyle::bordered(), this))
{
    setObjectName(QStringLiteral("standin.bar"));
    m_label->setObjectName(QStringLiteral("standin.bar.text"));
    // Plain text shows characters such as angle brackets as they are, instead of reading them as
    // markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_restore->setObjectName(QStringLiteral("standin.bar.restore"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), signSide, TextLevel::secondary, this), 0,
        Qt::AlignTop);
    // The stretch gives the text all spare width, so it wraps while the button keeps its own size.
    row->addWidget(m_label, 1);
    row->addWidget(m_restore, 0, Qt::AlignVCenter);
    connect(m_restore, &QAbstractButton::clicked, this, &StandInStoreBar::restoreRequested);
}

void StandInStoreBar::setValues(const StandInBarValues &values)
{
    m_label->setText(values.text);
    m_restore->setText(values.restoreTitle);
    // The bar is announced with the same text it shows, so both are set together.
    setAccessibleName(values.text);
}

QString StandInStoreBar::text() const
{
    return m_label->text();
}

void StandInStoreBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(tint, tintOpacity));
}
