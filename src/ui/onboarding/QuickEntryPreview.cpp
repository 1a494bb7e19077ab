/*
 * Paints a still picture of the quick-entry panel: a search line, a heading over sample rows, and
 * a footer hint that wraps. panelRect() adds up the height of these bands beforehand, and
 * paintEvent() then moves y down through the same constants, so a change of spacing has to be made
 * in both. The widget gives the width, the content gives the height, and the panel is centred
 * vertically. Theme and fonts are read afresh on each paint, so nothing is cached.
 */
#include "QuickEntryPreview.h"

#include "OnboardingPainting.h"
#include "platform/LocalizedText.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace OnboardingPainting;

namespace {

constexpr double sideInset = 18;
constexpr double radius = 10;
constexpr double searchHeight = 39;
constexpr double lineInset = 12;
constexpr double listInset = 9;
constexpr double listSpacing = 6;
constexpr double rowHeight = 26;
constexpr double rowInset = 7;
constexpr double rowRadius = 4;
constexpr double dot = 6;
constexpr double footerVertical = 8;
constexpr double footerSpacing = 8;
constexpr double questionSize = 11;
constexpr int rowCount = 3;

struct SampleRow {
    const char *project;
    const char *client;
};

// A null client makes paintEvent() leave out the client text and its separator. The first row is
// the one painted as highlighted.
constexpr SampleRow sampleRows[rowCount] = {
    {"sample.project.website", "sample.client.acme"},
    {"sample.project.mobile", nullptr},
    {"sample.project.internal", nullptr},
};

// An overload beside the shared headingHeight(), told apart by its parameters. panelRect() and
// paintEvent() both measure the heading here, so the reserved and the painted heights agree.
double headingHeight(const Theme &theme)
{
    return QFontMetricsF(fontOfSize(theme, 8, FontWeight::bold)).height();
}

} // namespace

QuickEntryPreview::QuickEntryPreview(QWidget *parent) : OnboardingPicture(parent) {}

// The text gets what the insets, the gap and the question mark leave: in a panel 264 wide that is
// 264 - 24 - 8 - 11 = 221. A hint lower than the symbol still reserves the symbol's 11, plus 8
// above and below.
double QuickEntryPreview::footerHeight(double panelWidth) const
{
    const Theme theme = themeOf(this);
    const double textWidth = panelWidth - 2 * lineInset - footerSpacing - questionSize;
    const double hint = wrappedHeight(fontOfSize(theme, 8, FontWeight::regular),
                                      localizedText(QStringLiteral("quick_entry.project_suggestions.footer")), textWidth);
    return 2 * footerVertical + std::max(hint, questionSize);
}

// A widget 300 wide gives a panel of 264. The three list gaps are the one under the heading and
// the two between rows, so a heading 10 high makes a list of 18 + 10 + 96 = 124. In a widget lower
// than the panel the top becomes negative and both ends are cut off equally.
QRectF QuickEntryPreview::panelRect(const QSizeF &size) const
{
    const Theme theme = themeOf(this);
    const double width = std::max(0.0, size.width() - 2 * sideInset);
    const double list = 2 * listInset + headingHeight(theme) + rowCount * (rowHeight + listSpacing);
    const double height = searchHeight + 1 + list + 1 + footerHeight(width);
    return {sideInset, (size.height() - height) / 2, width, height};
}

void QuickEntryPreview::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    // The symbol and the heading stand on the window colour, where the plain accent may not read.
    const QColor ink = theme.readableAccent(theme.scheme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF panel = panelRect(size());

    // The shadow goes first, so that the filled card covers the part of it lying under the panel.
    dropShadow(painter, panel, radius, 0.14, 12, 5);
    fillCard(painter, panel, radius, pictureWindowColor(theme), withOpacity(colors.label, 0.12), 1);

    // Search line.
    const QFont searchFont = fontOfSize(theme, 11, FontWeight::medium);
    // Both symbols are squares as high as the search font's line, so they grow with the theme's
    // font.
    const double symbol = QFontMetricsF(searchFont).height();
    double x = panel.left() + lineInset;
    const double searchMid = panel.top() + searchHeight / 2;
    SymbolIconPainter::paint(painter, QRectF(x, searchMid - symbol / 2, symbol, symbol), QStringLiteral("bolt.fill"),
                             ink);
    x += symbol + 8;
    const double trailing = panel.right() - lineInset - symbol;
    SymbolIconPainter::paint(painter, QRectF(trailing, searchMid - symbol / 2, symbol, symbol),
                             QStringLiteral("building.2.fill"), colors.secondaryLabel);
    painter.setFont(searchFont);
    painter.setPen(colors.secondaryLabel);
    // The prompt runs from 8 after the left symbol to 8 before the right one and is elided there,
    // so a long translation cannot run under the symbol.
    const QRectF prompt(x, panel.top(), trailing - 8 - x, searchHeight);
    painter.drawText(prompt, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(searchFont)
                         .elidedText(localizedText(QStringLiteral("quick_entry.search_prompt")), Qt::ElideRight,
                                     prompt.width()));

    const QColor divider = colors.separator;
    double y = panel.top() + searchHeight;
    painter.fillRect(QRectF(panel.left(), y, panel.width(), 1), divider);
    y += 1 + listInset;

    // Suggestions.
    const QRectF list(panel.left() + listInset, y, panel.width() - 2 * listInset, 0);
    const QFont headingFont = fontOfSize(theme, 8, FontWeight::bold);
    painter.setFont(headingFont);
    painter.setPen(ink);
    painter.drawText(QRectF(list.left() + rowInset, y, list.width() - 2 * rowInset, headingHeight(theme)),
                     Qt::AlignLeft | Qt::AlignVCenter, localizedText(QStringLiteral("quick_entry.suggestions")).toUpper());
    // Counts the gap under the heading, the first of the three that panelRect() reserves.
    y += headingHeight(theme) + listSpacing;

    const QFont projectFont = fontOfSize(theme, 10, FontWeight::semibold);
    const QFont clientFont = fontOfSize(theme, 9, FontWeight::regular);
    const QFont hintFont = fontOfSize(theme, 9, FontWeight::medium);
    for (int index = 0; index < rowCount; ++index) {
        const bool highlighted = index == 0;
        const QRectF row(list.left(), y, list.width(), rowHeight);
        if (highlighted) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.accent);
            painter.drawRoundedRect(row, rowRadius, rowRadius);
        }
        // On the accent fill the dot, hint and project name all take the ink made for that
        // background; elsewhere the dot carries the accent itself.
        const QColor text = highlighted ? inkOnAccent(theme) : colors.label;
        double left = row.left() + rowInset;
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlighted ? text : theme.accent);
        painter.drawEllipse(QRectF(left, row.center().y() - dot / 2, dot, dot));
        left += dot + 6;

        const QString hint = QStringLiteral("Ctrl+%1").arg(index + 1);
        const double hintWidth = QFontMetricsF(hintFont).horizontalAdvance(hint);
        // The hint is measured before the names are laid out, and they must end 2 short of it.
        const double right = row.right() - rowInset - hintWidth - 2;
        painter.setFont(hintFont);
        painter.setPen(text);
        painter.drawText(QRectF(row.right() - rowInset - hintWidth, row.top(), hintWidth, rowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, hint);

        const QString project = localizedText(QString::fromLatin1(sampleRows[index].project));
        const QString client = sampleRows[index].client
                                   ? QStringLiteral("\u00B7 ") + localizedText(QString::fromLatin1(sampleRows[index].client))
                                   : QString();
        // The width includes the gap of 6 between project and client, so the room reserved below
        // covers both.
        const double clientWidth = client.isEmpty() ? 0 : QFontMetricsF(clientFont).horizontalAdvance(client) + 6;
        // The project keeps its room first; the client gives way.
        const double projectRoom = std::max(0.0, right - left - std::min(clientWidth, (right - left) / 2));
        // The client can reserve at most half the row. With 150 between left and right, a client
        // of 90 reserves 75 and leaves the project 75, while a client of 40 leaves it 110.
        const QString projectText = QFontMetricsF(projectFont).elidedText(project, Qt::ElideRight, projectRoom);
        const double projectWidth = QFontMetricsF(projectFont).horizontalAdvance(projectText);
        painter.setFont(projectFont);
        painter.drawText(QRectF(left, row.top(), projectWidth + 1, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         projectText);
        if (!client.isEmpty()) {
            // Starts from the project's drawn width and not its room, so a short project name
            // gives the client more than its reserve. What still does not fit is elided.
            const double clientLeft = left + projectWidth + 6;
            painter.setFont(clientFont);
            painter.setPen(highlighted ? inkOnAccent(theme, 0.8) : colors.secondaryLabel);
            painter.drawText(QRectF(clientLeft, row.top(), std::max(0.0, right - clientLeft), rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(clientFont).elidedText(client, Qt::ElideRight, std::max(0.0, right - clientLeft)));
        }
        y += rowHeight + listSpacing;
    }
    // The last row has already added a gap of 6, so only 3 more are needed for the bottom inset of
    // 9.
    y += listInset - listSpacing;
    painter.fillRect(QRectF(panel.left(), y, panel.width(), 1), divider);
    y += 1;

    // Footer: the hint wraps inside the frame.
    const QRectF footer(panel.left() + lineInset, y + footerVertical, panel.width() - 2 * lineInset,
                        panel.bottom() - y - 2 * footerVertical);
    painter.setFont(fontOfSize(theme, 8, FontWeight::regular));
    painter.setPen(colors.secondaryLabel);
    // Takes 8 + 11 = 19 off the right, the width footerHeight() measured with. Another value here
    // could wrap the hint into more lines than the panel has room for.
    painter.drawText(footer.adjusted(0, 0, -(footerSpacing + questionSize), 0),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter,
                     localizedText(QStringLiteral("quick_entry.project_suggestions.footer")));
    SymbolIconPainter::paint(painter,
                             QRectF(footer.right() - questionSize, footer.center().y() - questionSize / 2, questionSize,
                                    questionSize),
                             QStringLiteral("questionmark.circle"), colors.secondaryLabel);
}
