/*
 * Places seven labels as column headings, worded by the model and fitted to the cells of a look.
 * The constructor makes the labels once; they stay blank until rebuild() finds both a look from
 * setLook() and a month in the model. refresh() rebuilds only when the locale or first weekday
 * differs from what was built, while a new look or layout direction rebuilds regardless. The model
 * is held by reference and must outlive the row.
 */
#include "CalendarWeekdayRow.h"

#include "AccessibleTexts.h"
#include "ThemeFonts.h"
#include "ThemeRoot.h"
#include "theme/CalendarPickerModel.h"
#include "theme/SemanticColors.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <cmath>

namespace {

// A name that does not fit shrinks down to this share of its size before it is cut short.
constexpr double minimumTextScale = 0.75;

} // namespace

CalendarWeekdayRow::CalendarWeekdayRow(const CalendarPickerModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        m_labels.append(label);
    }
}

void CalendarWeekdayRow::setLook(const CalendarPickerLook &look)
{
    m_look = look;
    rebuild();
}

QString CalendarWeekdayRow::shownFor() const
{
    return m_model.locale().name() + QString::number(m_model.calendar().firstWeekday());
}

void CalendarWeekdayRow::refresh()
{
    if (shownFor() != m_builtFor)
        rebuild();
}

void CalendarWeekdayRow::rebuild()
{
    const auto &month = m_model.month();
    // m_builtFor stays untouched here, so a row not built yet still differs at the next refresh()
    // and is tried again.
    if (!m_look || !month)
        return;
    m_builtFor = shownFor();
    const CalendarPickerLook &look = *m_look;
    const Theme theme = themeOf(this);
    setFixedSize(int(std::ceil(look.gridWidth())), int(CalendarPickerLook::weekdayRowHeight));
    const FontSpec spec = theme.font(TextStyle::caption, FontWeight::medium);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, SemanticColors::of(theme.scheme()).secondaryLabel);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    const QList<int> weekdays = month->weekdayIndices();
    for (int column = 0; column < 7; ++column) {
        QLabel *label = m_labels[column];
        const QString text = m_model.labels().shortWeekday(weekdays[column]);
        QFont font = ThemeFonts::toQFont(spec);
        const double natural = QFontMetricsF(font).horizontalAdvance(text);
        if (natural > look.cellSize()) {
            // In a cell of 40, a name 50 wide is scaled by 0.8 and fits; one 80 wide would need
            // 0.5, stops at 0.75 and is elided below.
            const double scale = std::max(minimumTextScale, look.cellSize() / natural);
            font.setPointSizeF(font.pointSizeF() * scale);
        }
        label->setFont(font);
        label->setPalette(palette);
        // Named first: a label without a name tells of every text as its name.
        AccessibleTexts::setName(label, m_model.labels().longWeekday(weekdays[column]));
        label->setText(QFontMetricsF(font).elidedText(text, Qt::ElideRight, look.cellSize()));
        // Only the column's x and width are used; the label takes the row's full height.
        const QRect cell = look.cellRect(column, 0, mirrored);
        label->setGeometry(cell.x(), 0, cell.width(), height());
    }
}

void CalendarWeekdayRow::changeEvent(QEvent *event)
{
    // The labels are positioned by hand, not by a layout, so nothing else would mirror them.
    if (event->type() == QEvent::LayoutDirectionChange)
        rebuild();
    QWidget::changeEvent(event);
}
