/*
 * Lays out the details of one archived entry and fills them from a RecoveryRow. The constructor
 * builds each block through its own make method, which creates the labels and stores them in
 * members; setRow later writes only into those members, so the widget tree stays the same from
 * entry to entry. The blocks sit in a scroll area, while the footer with the restore button stays
 * below it. Fonts of the plain labels are set by applyFonts, once at the end of construction and
 * again on each theme change.
 */
#include "RecoveryDetailView.h"

#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int blockSpacing = 24;
constexpr int contentPadding = 24;
constexpr int summarySpacing = 16;
constexpr int stackSpacing = 5;
constexpr int boxPadding = 14;
constexpr double boxRadius = 10;
constexpr double boxOpacity = 0.5;
constexpr int footerPadding = 20;
constexpr double durationSize = 28;
constexpr int symbolSide = 16;

// The reason box's faint rounded fill.
class ReasonBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Reads the colour on each paint, so a repaint after a theme change picks up the new scheme.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = SemanticColors::of(themeOf(this).scheme()).quaternaryLabel;
        // Halves the alpha the theme colour already has, for example 0.2 to 0.1, so differences
        // between schemes are kept.
        fill.setAlphaF(fill.alphaF() * boxOpacity);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), boxRadius, boxRadius);
        painter.fillPath(path, fill);
    }
};

// Makes a label for text of unknown length. Plain text matters here because project names, tasks
// and notes go through it and must appear literally.
ThemedLabel *wrapping(TextStyle style, TextLevel level, QWidget *parent)
{
    auto *label = new ThemedLabel(style, level, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// With a parent, the layout becomes that widget's own layout. Without one it belongs to nobody
// until the caller adds it to another layout, as makeSummary and makeReasonBox do. Margins are
// cleared because the style's defaults would add to the spacing chosen by the caller.
QVBoxLayout *stack(int spacing, QWidget *parent = nullptr)
{
    auto *layout = parent ? new QVBoxLayout(parent) : new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

RecoveryDetailView::RecoveryDetailView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("recovery.detail"));
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *blocks = stack(blockSpacing, content);
    blocks->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);
    blocks->addWidget(makeSummary());
    blocks->addWidget(makeReasonBox());
    blocks->addWidget(makeNotes());
    blocks->addWidget(makeDates());
    // Takes up the spare height, so the blocks stay together at the top when the pane is taller
    // than they are.
    blocks->addStretch(1);

    m_scroll = new QScrollArea(this);
    // The scroll area takes ownership of the content widget, which was created without a parent.
    m_scroll->setWidget(content);
    // Lets the content follow the viewport's width. The labels wrap at that width, which matters
    // because the horizontal scroll bar is switched off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Keeps the scroll area itself out of the Tab order.
    m_scroll->setFocusPolicy(Qt::NoFocus);

    auto *layout = stack(0, this);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(new SeparatorLine(this));
    layout->addWidget(makeFooter());
    // Has to come after makeSummary, which creates the two labels that applyFonts changes.
    applyFonts();
}

// Puts the day on top, then a row with project and task on the left and the length on the right,
// then the clock line. The inner layouts have no widget of their own; their labels are children of
// the summary widget.
QWidget *RecoveryDetailView::makeSummary()
{
    auto *summary = new QWidget;
    auto *layout = stack(summarySpacing, summary);
    m_day = wrapping(TextStyle::callout, TextLevel::secondary, summary);
    layout->addWidget(m_day);

    auto *names = stack(stackSpacing);
    m_project = wrapping(TextStyle::title2, TextLevel::primary, summary);
    m_project->setWeight(FontWeight::semibold);
    m_task = wrapping(TextStyle::body, TextLevel::secondary, summary);
    names->addWidget(m_project);
    names->addWidget(m_task);
    auto *length = stack(stackSpacing);
    // Plain labels: their fonts (a size of their own, tabular digits) are set here.
    m_duration = new QLabel(summary);
    m_duration->setAlignment(Qt::AlignRight);
    m_duration->setObjectName(QStringLiteral("recovery.duration"));
    m_durationCaption = new ThemedLabel(localizedText(QStringLiteral("recovery.duration")), TextStyle::caption,
                                        TextLevel::secondary, summary);
    m_durationCaption->setAlignment(Qt::AlignRight);
    length->addWidget(m_duration);
    length->addWidget(m_durationCaption);
    auto *row = new QHBoxLayout;
    row->setSpacing(summarySpacing);
    // The names column alone has a stretch factor, so it gets the extra width and the duration
    // keeps to the right edge.
    row->addLayout(names, 1);
    row->addLayout(length);
    // Both columns are aligned to the top, so a project name that wraps onto a second line does
    // not shift the duration down.
    row->setAlignment(names, Qt::AlignTop);
    row->setAlignment(length, Qt::AlignTop);
    layout->addLayout(row);

    // Symbol and text share one container, so setRow can hide the whole line with a single call.
    m_clock = new QWidget(summary);
    auto *clock = new QHBoxLayout(m_clock);
    clock->setContentsMargins(0, 0, 0, 0);
    clock->setSpacing(6);
    clock->addWidget(new SymbolView(QStringLiteral("clock"), symbolSide, TextLevel::primary, m_clock));
    m_clockText = new QLabel(m_clock);
    clock->addWidget(m_clockText, 1);
    layout->addWidget(m_clock);
    return summary;
}

// Stacks the reason, its detail and two optional lines beside a symbol. The symbol given here is a
// starting value that setRow replaces.
QWidget *RecoveryDetailView::makeReasonBox()
{
    auto *box = new ReasonBox;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(boxPadding, boxPadding, boxPadding, boxPadding);
    row->setSpacing(10);
    m_reasonSymbol = new SymbolView(QStringLiteral("archivebox"), symbolSide, TextLevel::secondary, box);
    row->addWidget(m_reasonSymbol, 0, Qt::AlignTop);
    auto *texts = stack(stackSpacing);
    m_reasonLabel = wrapping(TextStyle::callout, TextLevel::primary, box);
    m_reasonLabel->setWeight(FontWeight::semibold);
    m_reasonDetail = wrapping(TextStyle::callout, TextLevel::secondary, box);
    m_stoppedTimer = wrapping(TextStyle::caption, TextLevel::secondary, box);
    // This text is the same for all entries, so it is set once and setRow changes only its
    // visibility.
    m_stoppedTimer->setText(localizedText(QStringLiteral("recovery.stopped_timer")));
    m_stoppedTimer->setObjectName(QStringLiteral("recovery.stoppedTimer"));
    texts->addWidget(m_reasonLabel);
    texts->addWidget(m_reasonDetail);
    m_gone = wrapping(TextStyle::caption, TextLevel::secondary, box);
    m_gone->setObjectName(QStringLiteral("recovery.gone"));
    texts->addWidget(m_stoppedTimer);
    texts->addWidget(m_gone);
    row->addLayout(texts, 1);
    return box;
}

QWidget *RecoveryDetailView::makeNotes()
{
    auto *notes = new QWidget;
    auto *layout = stack(8, notes);
    // The heading needs no member, as its text does not depend on the entry.
    auto *heading =
        new ThemedLabel(localizedText(QStringLiteral("recovery.notes")), TextStyle::callout, TextLevel::primary, notes);
    heading->setWeight(FontWeight::semibold);
    m_notes = wrapping(TextStyle::body, TextLevel::primary, notes);
    m_notes->setObjectName(QStringLiteral("recovery.notes"));
    layout->addWidget(heading);
    layout->addWidget(m_notes);
    return notes;
}

// Shows the saved line beside a symbol and the expiry line below it; both labels stay empty until
// setRow fills them.
QWidget *RecoveryDetailView::makeDates()
{
    auto *dates = new QWidget;
    auto *layout = stack(6, dates);
    auto *saved = new QHBoxLayout;
    saved->setSpacing(6);
    saved->addWidget(new SymbolView(QStringLiteral("archivebox"), 12, TextLevel::secondary, dates));
    m_saved = new ThemedLabel(TextStyle::caption, TextLevel::secondary, dates);
    saved->addWidget(m_saved, 1);
    m_expires = new ThemedLabel(TextStyle::caption, TextLevel::secondary, dates);
    layout->addLayout(saved);
    layout->addWidget(m_expires);
    return dates;
}

QWidget *RecoveryDetailView::makeFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
    row->setSpacing(16);
    auto *hint = wrapping(TextStyle::caption, TextLevel::secondary, footer);
    hint->setText(localizedText(QStringLiteral("recovery.restore.hint")));
    row->addWidget(hint, 1);
    m_restore = new ThemedButton(localizedText(QStringLiteral("recovery.restore")), ThemedButtonStyle::prominent(false),
                                 footer);
    m_restore->setObjectName(QStringLiteral("recovery.restore"));
    row->addWidget(m_restore);
    // The click is passed on as a signal without arguments. This view keeps no copy of the row, so
    // the receiver must know for itself which entry is selected.
    connect(m_restore, &ThemedButton::clicked, this, &RecoveryDetailView::restoreRequested);
    return footer;
}

// Overwrites everything that depends on the entry, including the optional parts, so nothing of the
// previous entry remains. A new field must likewise be written in both its present and its absent
// case.
void RecoveryDetailView::setRow(const RecoveryRow &row)
{
    m_day->setText(row.fullDayText());
    m_project->setText(row.projectText());
    m_task->setText(row.taskText());
    m_duration->setText(row.durationText());
    // Without clock times the line is hidden and its text cleared, so no old times linger in the
    // hidden label.
    const auto clock = row.clockText();
    m_clock->setVisible(clock.has_value());
    m_clockText->setText(clock.value_or(QString()));
    m_reasonSymbol->setSymbol(row.reasonSymbol());
    m_reasonLabel->setText(row.reasonLabel());
    m_reasonDetail->setText(row.reasonDetail());
    m_stoppedTimer->setVisible(row.wasRunningTimer());
    // Handled like the clock line: a missing value clears the text and hides the label.
    const auto gone = row.goneText();
    m_gone->setText(gone.value_or(QString()));
    m_gone->setVisible(gone.has_value());
    // A missing value shows the placeholder in the tertiary level and makes it unselectable; real
    // notes get the primary level and can be selected by mouse or keyboard. The test is whether a
    // value is present, not whether it has any characters. Level and flags are set in both cases
    // because the label is reused.
    const auto notes = row.notes();
    m_notes->setText(notes.value_or(localizedText(QStringLiteral("recovery.no_notes"))));
    m_notes->setLevel(notes ? TextLevel::primary : TextLevel::tertiary);
    m_notes->setTextInteractionFlags(notes ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                           : Qt::NoTextInteraction);
    m_saved->setText(row.savedText());
    m_expires->setText(row.expiresText());
}

// Gives the duration a medium font of size 28 and the clock text the callout style, both with
// tabular digits. These are plain QLabels, so the fonts must be fetched again when the theme
// changes.
void RecoveryDetailView::applyFonts()
{
    const Theme theme = themeOf(this);
    m_duration->setFont(ThemeFonts::toQFont(theme.fontOfSize(durationSize, FontWeight::medium, true)));
    m_clockText->setFont(themeFont(this, TextStyle::callout, std::nullopt, true));
}

// The base class handles the event first and its result is returned unchanged; the theme change
// only adds the font update.
bool RecoveryDetailView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == themeChangeEvent())
        applyFonts();
    return handled;
}
