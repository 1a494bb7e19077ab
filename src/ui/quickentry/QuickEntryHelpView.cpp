/*
 * Builds a scrolling help page out of labels and small painted widgets. rebuild asks
 * QuickEntryHelpPage for the content, stores it in m_page and makes a whole new widget tree: the
 * header, the intro, then a block per section with a line per row. Labels take their fonts and
 * colours from the theme while they are built and keep them until the next rebuild, which a
 * palette change, a font change or the task-step preference brings about. The symbols and the
 * chips' plates read their colours at each paint.
 */
#include "QuickEntryHelpView.h"

#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ScrollAreaFocusRing.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int pageInset = 24;
constexpr int blockSpacing = 22;
constexpr int sectionSpacing = 8;
constexpr int headerSpacing = 12;
constexpr int bulletSpacing = 8;
constexpr int commandSpacing = 10;
constexpr int commandSymbolColumn = 16;
constexpr int descriptionGap = 4;
constexpr double chipRadius = 6;
constexpr int chipHorizontalInset = 7;
constexpr int chipVerticalInset = 3;

// A symbol in the readable accent, centred in its box.
class HelpSymbol : public QWidget
{
public:
    // The box is exactly `side` high, so only the horizontal position needs centring: a side of 13
    // in a 16 px column starts at 1.5.
    HelpSymbol(const QString &symbol, int width, int side, QWidget *parent)
        : QWidget(parent), m_symbol(symbol), m_side(side)
    {
        setObjectName(QStringLiteral("quickEntryHelp.symbol"));
        setFixedSize(width, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme theme = themeOf(this);
        SymbolIconPainter::paint(painter, QRectF((width() - m_side) / 2.0, 0, m_side, m_side), m_symbol,
                                 theme.readableAccent(theme.scheme()));
    }

private:
    QString m_symbol;
    int m_side;
};

// The example input on a small field-coloured plate with a hairline.
class ExampleChip : public QLabel
{
public:
    ExampleChip(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setContentsMargins(chipHorizontalInset, chipVerticalInset, chipHorizontalInset, chipVerticalInset);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const Theme theme = themeOf(this);
        const ColorScheme scheme = theme.scheme();
        QColor border = SemanticColors::of(scheme).separator;
        if (!theme.native)
            border = scheme == ColorScheme::dark ? QColor(255, 255, 255, 41) : QColor(0, 0, 0, 36);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(border, 1));
        painter.setBrush(theme.fieldBackground(scheme));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), chipRadius, chipRadius);
        // QLabel opens its own painter on this widget, and two cannot be active on it at once; the
        // text then goes over the plate.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// Makes the page's plain text labels; the chip is a class of its own. The colour is fixed in the
// label's palette, so a theme change needs a new label.
QLabel *label(const QString &text, const QFont &font, const QColor &color, bool wraps, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setFont(font);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    result->setWordWrap(wraps);
    // Characters such as < in a help text are shown as typed, not read as rich text.
    result->setTextFormat(Qt::PlainText);
    if (wraps) {
        // Wider than its text, and as tall as its wrapped lines need.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The fresh policy starts without height-for-width, and layouts would then size the label
        // from its plain hint instead of its wrapped lines.
        policy.setHeightForWidth(true);
        result->setSizePolicy(policy);
    }
    return result;
}

QVBoxLayout *column(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout *row(QWidget *widget, int spacing)
{
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

QuickEntryHelpView::QuickEntryHelpView(Preferences &prefs, QWidget *parent) : QScrollArea(parent), m_prefs(prefs)
{
    setObjectName(QStringLiteral("quickEntryHelp"));
    // A Tab stop for scrolling the page by keyboard.
    setAccessibleName(localizedText(QStringLiteral("window.quick_entry_help.title")));
    setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's width, which makes the labels wrap; with no horizontal bar,
    // anything wider would be out of reach.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Window);
    ScrollAreaFocusRing::attach(*this);
    connect(&m_prefs, &Preferences::quickEntrySeparateTaskStepChanged, this, &QuickEntryHelpView::rebuild);
    // Escape closes it, as it closes quick entry that it explains.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { window()->close(); });
    rebuild();
}

void QuickEntryHelpView::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    // A new theme: the page is small, so it is simply built again with the new fonts and colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        rebuild();
}

// Replaces the whole page and keeps the reader's place. m_page has to be set first, since
// buildHeader and the section loop read it.
void QuickEntryHelpView::rebuild()
{
    m_page = QuickEntryHelpPage::build(m_prefs.quickEntrySeparateTaskStep());
    // Read before setWidget, which puts the new page at its top.
    const int scrolled = verticalScrollBar()->value();
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
    blocks->setSpacing(blockSpacing);
    blocks->addWidget(buildHeader(content));
    const SemanticColors &colors = SemanticColors::of(themeOf(this).scheme());
    blocks->addWidget(label(m_page.intro, themeFont(this, TextStyle::callout), colors.secondaryLabel, true, content));
    for (const QuickEntryHelpSection &section : m_page.sections)
        blocks->addWidget(buildSection(section, content));
    blocks->addStretch(1);
    // The scroll area deletes the old page here and takes over the new one, so nothing may keep
    // pointers into the old tree.
    setWidget(content);
    // The scroll bar clamps the value, so a page that has become shorter ends at its new bottom.
    verticalScrollBar()->setValue(scrolled);
}

QWidget *QuickEntryHelpView::buildHeader(QWidget *parent) const
{
    const SemanticColors &colors = SemanticColors::of(themeOf(this).scheme());
    auto *header = new QWidget(parent);
    auto *layout = row(header, headerSpacing);
    const QFont titleFont = themeFont(this, TextStyle::title);
    // The symbol is as high as a line of the `title` font, while the title text beside it is
    // `title2`.
    const int symbolSide = QFontMetrics(titleFont).height();
    layout->addWidget(new HelpSymbol(QStringLiteral("bolt.fill"), symbolSide, symbolSide, header), 0, Qt::AlignVCenter);
    auto *texts = new QWidget(header);
    auto *lines = column(texts, 2);
    lines->addWidget(
        label(m_page.title, themeFont(this, TextStyle::title2, FontWeight::bold), colors.label, false, texts));
    lines->addWidget(label(m_page.subtitle, themeFont(this, TextStyle::callout), colors.secondaryLabel, true, texts));
    layout->addWidget(texts, 1, Qt::AlignVCenter);
    return header;
}

QWidget *QuickEntryHelpView::buildSection(const QuickEntryHelpSection &section, QWidget *parent) const
{
    const SemanticColors &colors = SemanticColors::of(themeOf(this).scheme());
    auto *block = new QWidget(parent);
    auto *layout = column(block, sectionSpacing);
    // Upper-casing goes through the locale because the rules differ between languages, as with the
    // Turkish i.
    layout->addWidget(label(QLocale().toUpper(section.heading),
                            themeFont(this, TextStyle::subheadline, FontWeight::semibold), colors.secondaryLabel, false,
                            block));
    if (!section.description.isEmpty()) {
        layout->addWidget(
            label(section.description, themeFont(this, TextStyle::callout), colors.secondaryLabel, true, block));
        // Adds to the layout's own spacing, so the rows stand a little further from a description
        // than from each other.
        layout->addSpacing(descriptionGap);
    }
    for (const QuickEntryHelpRow &item : section.rows)
        layout->addWidget(buildRow(item, block));
    return block;
}

QWidget *QuickEntryHelpView::buildRow(const QuickEntryHelpRow &item, QWidget *parent) const
{
    const SemanticColors &colors = SemanticColors::of(themeOf(this).scheme());
    auto *line = new QWidget(parent);
    // Each kind gives the line its own layout, and a widget can hold only one, so none may be set
    // before the switch.
    switch (item.kind) {
    case QuickEntryHelpRow::Kind::bullet: {
        auto *layout = row(line, bulletSpacing);
        // Top alignment keeps the bullet at the first line when the text wraps.
        layout->addWidget(label(QStringLiteral("\u2022"), font(), colors.tertiaryLabel, false, line), 0, Qt::AlignTop);
        auto *text = label(item.text, themeFont(this, TextStyle::callout), colors.secondaryLabel, true, line);
        text->setObjectName(QStringLiteral("quickEntryHelp.bullet"));
        layout->addWidget(text, 1, Qt::AlignTop);
        break;
    }
    case QuickEntryHelpRow::Kind::example: {
        auto *layout = column(line, 2);
        auto *chip = new ExampleChip(item.text, line);
        chip->setFont(themeFont(this, TextStyle::callout, FontWeight::semibold, true));
        // Left alignment keeps the plate at the text's width; without it the column would stretch
        // it across the page.
        layout->addWidget(chip, 0, Qt::AlignLeft);
        layout->addWidget(label(item.detail, themeFont(this, TextStyle::caption), colors.secondaryLabel, true, line));
        break;
    }
    case QuickEntryHelpRow::Kind::command: {
        line->setObjectName(QStringLiteral("quickEntryHelp.command.") + item.id);
        // The line carries usage and description as one name, since they are separate labels
        // below.
        line->setAccessibleName(item.text + QStringLiteral(", ") + item.detail);
        auto *layout = row(line, commandSpacing);
        const QFont usageFont = themeFont(this, TextStyle::callout, FontWeight::semibold, true);
        const int side = QFontMetrics(usageFont).ascent();
        layout->addWidget(new HelpSymbol(item.symbol, commandSymbolColumn, side, line), 0, Qt::AlignVCenter);
        layout->addWidget(label(item.text, usageFont, colors.label, false, line));
        // Stretch 1 gives the description all the width that the usage text leaves, and it wraps
        // within it.
        layout->addWidget(label(item.detail, themeFont(this, TextStyle::callout), colors.secondaryLabel, true, line),
                          1);
        break;
    }
    }
    return line;
}
