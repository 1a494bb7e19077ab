/*
 * Paints a still picture of the entry editor: a dimmed window at the back, the editor sheet over
 * it, and the open task list on top. The order of painting is the stacking order, so each layer
 * covers what lies below. Inside the sheet a running `y` goes down from row to row, and
 * sheetHeight() adds up the same rows beforehand, because the sheet's background has to be drawn
 * before its content. Text is localized and elided to its box, and colours come from the theme at
 * each paint.
 */
#include "EntryEditorPreview.h"

#include "OnboardingPainting.h"
#include "platform/LocalizedText.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace OnboardingPainting;

namespace {

constexpr double windowInsetX = 20;
constexpr double windowInsetY = 14;
constexpr double windowRadius = 9;
constexpr double titleBarHeight = 27;
constexpr double bottomStripHeight = 20;
constexpr double sheetInsetX = 36;
constexpr double sheetTop = 24;
constexpr double sheetPadding = 12;
constexpr double sheetSpacing = 7;
constexpr double projectFieldHeight = 34;
constexpr double taskFieldHeight = 28;
// The 14 is the 7 above and below that paintEvent() takes off the box, which leaves 19 for the
// prompt.
constexpr double notesHeight = 19 + 14;
constexpr double timeBoxHeight = 19;
constexpr double buttonHeight = 24;
constexpr double taskListTop = 103;
constexpr double searchRowHeight = 22;
constexpr double taskRowHeight = 20;

QString text(const char *key)
{
    return localizedText(QString::fromLatin1(key));
}

double lineHeight(const Theme &theme, double size, FontWeight weight)
{
    return QFontMetricsF(fontOfSize(theme, size, weight)).height();
}

// Adds up the rows in the order paintEvent() draws them; a row added, removed or resized there has
// to change here too, or the buttons no longer sit at the lower padding. Padding, seven gaps and
// the fixed rows make 24 + 49 + 139 = 212. Title and date lines of 15 and 11 bring it to 238.
double sheetHeight(const Theme &theme)
{
    const double rows[] = {lineHeight(theme, 12, FontWeight::bold),
                           projectFieldHeight,
                           taskFieldHeight,
                           notesHeight,
                           lineHeight(theme, 9, FontWeight::regular),
                           timeBoxHeight,
                           1,
                           buttonHeight};
    double height = 2 * sheetPadding + sheetSpacing * (std::size(rows) - 1);
    for (const double row : rows)
        height += row;
    return height;
}

struct Colors {
    QColor window;
    QColor field;
    QColor fieldBorder;
    QColor label;
    QColor secondary;
    QColor separator;
};

// Filled by position, so the values have to stay in the order of the struct's fields.
Colors colorsOf(const Theme &theme)
{
    const ColorScheme scheme = theme.scheme();
    const SemanticColors &semantic = SemanticColors::of(scheme);
    return {pictureWindowColor(theme), theme.fieldBackground(scheme), theme.fieldBorder(scheme), semantic.label,
            semantic.secondaryLabel, semantic.separator};
}

// Draws one line, cut with an ellipsis at the rectangle's width. A rectangle as wide as the text
// itself needs a little extra, or rounding may elide it.
void drawLine(QPainter &painter, const QRectF &rect, const QFont &font, const QColor &color, const QString &value,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, alignment, QFontMetricsF(font).elidedText(value, Qt::ElideRight, rect.width()));
}

} // namespace

EntryEditorPreview::EntryEditorPreview(QWidget *parent) : OnboardingPicture(parent) {}

QRectF EntryEditorPreview::sheetRect(const QSizeF &size) const
{
    // The height depends on the theme's fonts, not on `size`; only the width follows it. A widget
    // 400 wide gets a sheet of 400 - 72 = 328, and one narrower than 72 gets a width of 0.
    return {sheetInsetX, sheetTop, std::max(0.0, size.width() - 2 * sheetInsetX), sheetHeight(themeOf(this))};
}

void EntryEditorPreview::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const Colors colors = colorsOf(theme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The main window behind, dimmed.
    const QRectF window = QRectF(rect()).adjusted(windowInsetX, windowInsetY, -windowInsetX, -windowInsetY);
    // The saved state brings back full opacity and no clip for the sheet, which must not be dimmed
    // with the window.
    painter.save();
    painter.setOpacity(0.65);
    QPainterPath clip;
    clip.addRoundedRect(window, windowRadius, windowRadius);
    painter.setClipPath(clip);
    painter.fillRect(window, colors.window);
    const QRectF titleBar(window.left(), window.top(), window.width(), titleBarHeight);
    painter.fillRect(titleBar, theme.accent);
    const QColor accentInk = inkOnAccent(theme);
    const QColor titleInk = withOpacity(accentInk, 0.78);
    double x = titleBar.left() + 9;
    painter.setPen(Qt::NoPen);
    // The factor is 0.507, and the painter's 0.65 for the whole window comes on top of it.
    painter.setBrush(withOpacity(accentInk, 0.65 * 0.78));
    for (int dot = 0; dot < 3; ++dot, x += 10)
        painter.drawEllipse(QRectF(x, titleBar.center().y() - 3, 6, 6));
    // The dots start at 9 and end at 9 + 26 = 35. The same amount comes off the right side, so the
    // title stays centred in the window.
    drawLine(painter, titleBar.adjusted(9 + 26, 0, -(9 + 26), 0), fontOfSize(theme, 9, FontWeight::bold), titleInk,
             text("common.today"), Qt::AlignCenter);
    painter.fillRect(QRectF(window.left(), titleBar.bottom(), window.width(), 1), colors.separator);
    const QRectF strip(window.left(), window.bottom() - bottomStripHeight, window.width(), bottomStripHeight);
    // The hairline sits just above the strip rather than inside it, so the strip's tint doesn't
    // cover it.
    painter.fillRect(QRectF(window.left(), strip.top() - 1, window.width(), 1), colors.separator);
    painter.fillRect(strip, withOpacity(colors.secondary, 0.04));
    // The border follows the clip's edge, where clipping would thin its antialiased corners.
    painter.setClipping(false);
    painter.setPen(QPen(withOpacity(colors.label, 0.1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(window.adjusted(0.5, 0.5, -0.5, -0.5), windowRadius, windowRadius);
    painter.restore();

    // The editor sheet.
    const QRectF sheet = sheetRect(size());
    dropShadow(painter, sheet, windowRadius, 0.17, 10, 4);
    fillCard(painter, sheet, windowRadius, colors.window, withOpacity(colors.label, 0.12), 1);
    const QRectF content = sheet.adjusted(sheetPadding, sheetPadding, -sheetPadding, -sheetPadding);
    double y = content.top();
    // Draws a box across the content at the current `y`, then moves `y` past it and the gap. Calls
    // therefore have to come in order from top to bottom. It returns the box less 8 on each side,
    // as the room for text.
    const auto field = [&](double height, double line, const QColor &border) {
        const QRectF box(content.left(), y, content.width(), height);
        fillCard(painter, box, 4, colors.field, border, line);
        y += height + sheetSpacing;
        return box.adjusted(8, 0, -8, 0);
    };
    // Draws the chevron at the right end of the box and returns the width it takes, with a gap of
    // 2, for the caller to subtract from the text's room.
    const auto chevron = [&](const QRectF &box) {
        const QFont font = fontOfSize(theme, 8, FontWeight::regular);
        const double side = QFontMetricsF(font).height();
        SymbolIconPainter::paint(painter, QRectF(box.right() - side, box.center().y() - side / 2, side, side),
                                 QStringLiteral("chevron.down"), colors.secondary);
        return side + 2;
    };

    const double titleHeight = lineHeight(theme, 12, FontWeight::bold);
    drawLine(painter, QRectF(content.left(), y, content.width(), titleHeight), fontOfSize(theme, 12, FontWeight::bold),
             colors.label, text("entry.editor.new_title"));
    y += titleHeight + sheetSpacing;

    const QRectF project = field(projectFieldHeight, 0.5, colors.fieldBorder);
    const double projectRoom = project.width() - chevron(project);
    const double clientHeight = lineHeight(theme, 8, FontWeight::regular);
    const double nameHeight = lineHeight(theme, 10, FontWeight::semibold);
    const double stackTop = project.center().y() - (clientHeight + nameHeight) / 2;
    drawLine(painter, QRectF(project.left(), stackTop, projectRoom, clientHeight),
             fontOfSize(theme, 8, FontWeight::regular), colors.secondary, text("sample.client.acme"));
    drawLine(painter, QRectF(project.left(), stackTop + clientHeight, projectRoom, nameHeight),
             fontOfSize(theme, 10, FontWeight::semibold), colors.label, text("sample.project.website"));

    // The thicker accent border marks this as the active field, the one the open list belongs to.
    const QRectF task = field(taskFieldHeight, 1.25, theme.accent);
    // The call to chevron() in the width both draws the symbol and reserves its space.
    drawLine(painter, QRectF(task.left(), task.top(), task.width() - chevron(task), task.height()),
             fontOfSize(theme, 10, FontWeight::semibold), colors.label, text("sample.task.design"));

    // From the field's inset of 8 the left edge moves back to 7; the text is aligned to the top,
    // as in a field of several lines.
    const QRectF notes = field(notesHeight, 0.5, colors.fieldBorder).adjusted(-1, 7, 0, -7);
    drawLine(painter, notes, fontOfSize(theme, 9, FontWeight::regular), colors.secondary,
             text("entry.editor.notes_prompt"), Qt::AlignLeft | Qt::AlignTop);

    const QFont small = fontOfSize(theme, 9, FontWeight::regular);
    const QFontMetricsF smallMetrics(small);
    // The same size and weight as the fifth row in sheetHeight(), so the two agree on the height
    // of the date row.
    const double rowHeight = smallMetrics.height();
    const QRectF dateRow(content.left(), y, content.width(), rowHeight);
    drawLine(painter, dateRow, small, colors.secondary, text("entry.field.date"));
    const QString today = text("common.today");
    const double calendar = rowHeight;
    const double todayWidth = smallMetrics.horizontalAdvance(today);
    // Built from the right edge: the calendar symbol, a gap of 4, then the word. The extra 1 keeps
    // drawLine() from eliding it through rounding.
    drawLine(painter, QRectF(dateRow.right() - calendar - 4 - todayWidth, y, todayWidth + 1, rowHeight), small,
             colors.label, today);
    SymbolIconPainter::paint(painter, QRectF(dateRow.right() - calendar, y, calendar, calendar),
                             QStringLiteral("calendar"), colors.label);
    y += rowHeight + sheetSpacing;

    // Two equal groups with 12 between them. In a 328 wide sheet the content is 304, each group is
    // 146, and the second one starts 158 in.
    const double groupWidth = (content.width() - 12) / 2;
    const std::pair<const char *, const char *> groups[] = {{"entry.field.start", "entry.time.now"},
                                                            {"entry.field.end", "entry.time.running"}};
    double groupLeft = content.left();
    for (const auto &[label, value] : groups) {
        const QString labelText = text(label);
        // A long translation gets half the group at most, so the box keeps some width: 146 - 73 -
        // 6 = 67 in the example above.
        const double labelWidth = std::min(smallMetrics.horizontalAdvance(labelText) + 1, groupWidth / 2);
        drawLine(painter, QRectF(groupLeft, y, labelWidth, timeBoxHeight), small, colors.secondary, labelText);
        const QRectF box(groupLeft + labelWidth + 6, y, groupWidth - labelWidth - 6, timeBoxHeight);
        fillCard(painter, box, 3, colors.field, colors.fieldBorder, 0.5);
        drawLine(painter, box.adjusted(5, 0, -5, 0), small, colors.label, text(value));
        groupLeft += groupWidth + 12;
    }
    y += timeBoxHeight + sheetSpacing;
    painter.fillRect(QRectF(content.left(), y, content.width(), 1), colors.separator);
    y += 1 + sheetSpacing;

    const QFont startFont = fontOfSize(theme, 9, FontWeight::semibold);
    const QString start = text("entry.action.start_timer");
    // Measured from the translated text, with 10 on either side. The button is anchored at the
    // right, so a longer label grows to the left and pushes Cancel along.
    const double startWidth = QFontMetricsF(startFont).horizontalAdvance(start) + 20;
    const QRectF startButton(content.right() - startWidth, y, startWidth, buttonHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.accent);
    painter.drawRoundedRect(startButton, 4, 4);
    drawLine(painter, startButton, startFont, inkOnAccent(theme), start, Qt::AlignCenter);
    const QFont cancelFont = fontOfSize(theme, 9, FontWeight::medium);
    const QString cancel = text("common.cancel");
    const double cancelWidth = QFontMetricsF(cancelFont).horizontalAdvance(cancel) + 16;
    // Touches the start button without a gap; the 8 on either side of the word gives the distance.
    drawLine(painter, QRectF(startButton.left() - cancelWidth, y, cancelWidth, buttonHeight), cancelFont, colors.label,
             cancel, Qt::AlignCenter);

    // The open task list hangs below the task field.
    const QRectF list(sheet.left() + sheetPadding, sheet.top() + taskListTop, sheet.width() - 2 * sheetPadding,
                      searchRowHeight + 1 + 2 * taskRowHeight);
    dropShadow(painter, list, 5, 0.12, 3, 1);
    fillCard(painter, list, 5, colors.window, withOpacity(colors.label, 0.16), 1);
    painter.save();
    QPainterPath listClip;
    // Inset by the border's width, so the search row and the accent row fill up to the border
    // without covering it or its round corners.
    listClip.addRoundedRect(list.adjusted(1, 1, -1, -1), 4, 4);
    painter.setClipPath(listClip);
    const QRectF search(list.left(), list.top(), list.width(), searchRowHeight);
    painter.fillRect(search, colors.field);
    // Sized by the date row's line height, which also fits here because the search text uses the
    // same small font.
    SymbolIconPainter::paint(painter, QRectF(search.left() + 7, search.center().y() - rowHeight / 2, rowHeight, rowHeight),
                             QStringLiteral("magnifyingglass"), colors.secondary);
    drawLine(painter, search.adjusted(7 + rowHeight + 5, 0, -7, 0), small, colors.secondary,
             text("project_picker.search_tasks"));
    painter.fillRect(QRectF(list.left(), search.bottom(), list.width(), 1), colors.separator);
    const QFont taskFont = fontOfSize(theme, 10, FontWeight::medium);
    double rowTop = search.bottom() + 1;
    for (const char *name : {"sample.task.design", "sample.task.development"}) {
        // True for the first row only: `rowTop` started from this very expression, so the
        // comparison is exact despite the doubles. It matches the task shown in the field above.
        const bool selected = rowTop == search.bottom() + 1;
        const QRectF row(list.left(), rowTop, list.width(), taskRowHeight);
        if (selected)
            painter.fillRect(row, theme.accent);
        const QColor ink = selected ? inkOnAccent(theme) : colors.label;
        const QRectF inner = row.adjusted(7, 0, -7, 0);
        double markWidth = 0;
        if (selected) {
            markWidth = lineHeight(theme, 8, FontWeight::bold);
            SymbolIconPainter::paint(painter,
                                     QRectF(inner.right() - markWidth, inner.center().y() - markWidth / 2, markWidth,
                                            markWidth),
                                     QStringLiteral("checkmark"), ink);
        }
        // The name ends 2 before the check mark; without a mark `markWidth` is 0 and just the 2
        // come off.
        drawLine(painter, inner.adjusted(0, 0, -markWidth - 2, 0), taskFont, ink, text(name));
        rowTop += taskRowHeight;
    }
    painter.restore();
}
