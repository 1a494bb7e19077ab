/*
 * Stacks two labels in a column without margins of its own, so the page around it decides the
 * distance to the edges.
 */
#include "StepHeading.h"

#include "ui/theme/ThemedLabel.h"

#include <QVBoxLayout>

namespace {

constexpr int spacing = 7;

} // namespace

StepHeading::StepHeading(const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent),
      m_title(new ThemedLabel(title, TextStyle::title2)),
      m_description(new ThemedLabel(description, TextStyle::body, TextLevel::secondary))
{
    m_title->setWeight(FontWeight::bold);
    m_title->setObjectName(QStringLiteral("onboarding.heading.title"));
    for (ThemedLabel *label : {m_title, m_description}) {
        label->setWordWrap(true);
        // Shows the text literally, so a title holding < or & is not read as markup.
        label->setTextFormat(Qt::PlainText);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
}
