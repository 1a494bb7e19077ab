/*
 * Puts the recovery window together around one list model: a filtered list on one side, the chosen
 * entry or an empty state on the other, and an error line below. User actions go to the model,
 * whose change signal runs a single refresh that brings the widgets in line with its state.
 * Reloads are asked for when data changes and when the window is shown. The colours of the header
 * and the error line are handled apart from this, at the start and on each theme change.
 */
#include "EntryRecoveryView.h"

#include "RecoveryDetailView.h"
#include "RecoveryListView.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ReloadsOnDataChange.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/SidebarSplitter.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedEmptyState.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/WindowDragRegion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr double darkPaneTint = 0.04;
constexpr double lightPaneTint = 0.03;
constexpr int footerPadding = 16;

// The list pane's faint tint, lighter in dark mode and darker in light mode.
class ListPane : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The scheme is read at each paint, so a repaint is enough to follow it. White at 0.04 is
        // an alpha of about 10 out of 255, black at 0.03 about 8.
        const bool dark = themeOf(this).scheme() == ColorScheme::dark;
        QColor tint = dark ? QColor(Qt::white) : QColor(Qt::black);
        tint.setAlphaF(dark ? darkPaneTint : lightPaneTint);
        QPainter(this).fillRect(rect(), tint);
    }
};

// Turns a filter choice into a picker value. No reason becomes an empty string, not an invalid
// QVariant, and the handler of the picker turns an empty string back into no reason. Options,
// selection and handler have to agree on this, or the picker could not match its current choice.
QVariant reasonValue(const std::optional<EntryRecoveryReason> &reason)
{
    return reason ? QVariant(rawValue(*reason)) : QVariant(QString());
}

} // namespace

// The order matters: the helper functions create the filter, list, buttons and labels that the tab
// order, the connections and the colours then use, so they all have to run before those.
EntryRecoveryView::EntryRecoveryView(AppModel &model, QWidget *parent) : QWidget(parent), m_model(model), m_list(model)
{
    setObjectName(QStringLiteral("recovery.window"));
    setMinimumSize(minimumWidth, minimumHeight);

    // Made before the list pane, which takes it as parent.
    m_splitter = makeSidebarSplitter(this);
    m_splitter->setAccessibleName(localizedText(QStringLiteral("recovery.title")));
    m_splitter->addWidget(makeListPane());
    m_detailStack = new QStackedWidget(m_splitter);
    m_detailStack->setMinimumWidth(detailMinimumWidth);
    m_detail = new RecoveryDetailView(m_detailStack);
    EmptyStateContent empty;
    empty.title = localizedText(QStringLiteral("recovery.empty"));
    empty.symbol = QStringLiteral("tray");
    empty.message = localizedText(QStringLiteral("recovery.empty.description"));
    m_empty = new ThemedEmptyState(empty, m_detailStack);
    m_detailStack->addWidget(m_detail);
    m_detailStack->addWidget(m_empty);
    m_splitter->addWidget(m_detailStack);
    m_splitter->setStretchFactor(1, 1);
    // The two widths add up to the window's minimum, the detail side getting what the list leaves.
    // In a wider window QSplitter shares out the difference, and the stretch factor on index 1
    // favours the detail side.
    m_splitter->setSizes({listIdealWidth, minimumWidth - listIdealWidth});
    // Handle 1 is the one between the two panes; QSplitter keeps handle 0, before the first pane,
    // hidden.
    m_splitter->handle(1)->setAccessibleName(localizedText(QStringLiteral("recovery.divider")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(new SeparatorLine(this));
    layout->addWidget(m_splitter, 1);
    layout->addWidget(makeErrorFooter());

    // Each call continues from the widget the previous one ended with, giving filter, list, more
    // button, restore button. In another order the chain would break.
    setTabOrder(m_filter, m_listView);
    setTabOrder(m_listView, m_more);
    setTabOrder(m_more, m_detail->restoreButton());

    connect(&m_list, &EntryRecoveryList::changed, this, &EntryRecoveryView::refresh);
    connect(m_filter, &ThemedPicker::chosen, this, [this](const QVariant &value) {
        const QString raw = value.toString();
        m_list.setReason(raw.isEmpty() ? std::nullopt : enumFromRaw<EntryRecoveryReason>(raw));
    });
    connect(m_listView, &RecoveryListView::selectionRequested, &m_list, &EntryRecoveryList::select);
    connect(m_more, &ThemedButton::clicked, &m_list, &EntryRecoveryList::loadMore);
    connect(m_detail, &RecoveryDetailView::restoreRequested, this, [this] {
        // The row is looked up at the click, not remembered from the last refresh. Without a
        // selection the pointer is null and nothing is restored.
        if (const RecoveryRow *row = m_list.selectedRow())
            m_list.restore(*row);
    });
    reloadsOnDataChange(this, model, [this] { m_list.reload(); });
    applyHeaderColors();
    // Brings the widgets in line with the list's starting state; the first show then asks for a
    // reload.
    refresh();
}

QWidget *EntryRecoveryView::makeHeader()
{
    m_header = new QWidget(this);
    m_header->setFixedHeight(headerHeight);
    // Without this the header would not paint its Window colour, which is set along with the
    // title's colour.
    m_header->setAutoFillBackground(true);
    auto *drag = new WindowDragRegion(true, m_header);
    // A plain label: its colour follows the header's own rule.
    m_title = new QLabel(localizedText(QStringLiteral("recovery.title")), drag);
    m_title->setAlignment(Qt::AlignCenter);
    // Clicks on the title move the window like the rest of the bar.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->setAccessibleName(m_title->text());
    m_title->setObjectName(QStringLiteral("recovery.header"));
    auto *dragLayout = new QHBoxLayout(drag);
    dragLayout->setContentsMargins(0, 0, 0, 0);
    dragLayout->addWidget(m_title);
    auto *layout = new QHBoxLayout(m_header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(drag);
    return m_header;
}

QWidget *EntryRecoveryView::makeListPane()
{
    auto *pane = new ListPane(m_splitter);
    pane->setMinimumWidth(listMinimumWidth);
    pane->setMaximumWidth(listMaximumWidth);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_filter = new ThemedPicker(QString(), pane);
    m_filter->setObjectName(QStringLiteral("recovery.filter"));
    m_filter->setAccessibleName(localizedText(QStringLiteral("recovery.filter")));
    m_filter->setFillsWidth(true);
    QList<ThemedPickerOption> options;
    // The values go through the same conversion as the current selection, so the two can be
    // compared.
    for (const auto &reason : EntryRecoveryList::reasonOptions())
        options.append({reasonValue(reason), EntryRecoveryList::reasonOptionLabel(reason)});
    m_filter->setOptions(ThemedPickerOptions(options));
    auto *filterBox = new QVBoxLayout;
    filterBox->setContentsMargins(8, 12, 8, 12);
    filterBox->addWidget(m_filter);
    layout->addLayout(filterBox);
    layout->addWidget(new SeparatorLine(pane));

    m_listView = new RecoveryListView(pane);
    m_listView->setAccessibleName(localizedText(QStringLiteral("recovery.title")));
    layout->addWidget(m_listView, 1);
    layout->addWidget(new SeparatorLine(pane));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
    m_count = new ThemedLabel(TextStyle::caption, TextLevel::secondary, pane);
    m_count->setObjectName(QStringLiteral("recovery.count"));
    m_more = new ThemedButton(localizedText(QStringLiteral("recovery.more")), ThemedButtonStyle::bordered(), pane);
    m_more->setObjectName(QStringLiteral("recovery.more"));
    footer->addWidget(m_count, 1);
    footer->addWidget(m_more);
    layout->addLayout(footer);
    return pane;
}

QWidget *EntryRecoveryView::makeErrorFooter()
{
    m_errorFooter = new QWidget(this);
    auto *layout = new QVBoxLayout(m_errorFooter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new SeparatorLine(m_errorFooter));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
    row->setSpacing(6);
    auto *symbol = new SymbolView(QStringLiteral("exclamationmark.triangle"), 14, TextLevel::primary, m_errorFooter);
    m_errorText = new QLabel(m_errorFooter);
    m_errorText->setObjectName(QStringLiteral("recovery.error"));
    m_errorText->setWordWrap(true);
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Has to follow the interaction flags: making text selectable by keyboard changes a label's
    // focus policy, and this takes the label out of the focus order again.
    m_errorText->setFocusPolicy(Qt::NoFocus);
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(m_errorText, 1);
    layout->addLayout(row);
    // A hidden widget takes no room in the layout, and the separator is inside the footer, so line
    // and message come and go together.
    m_errorFooter->hide();
    return m_errorFooter;
}

// Runs on each change of the list and copies its state to the widgets without reading anything
// back from them, so the list stays the one source for what is shown.
void EntryRecoveryView::refresh()
{
    m_filter->setSelection(reasonValue(m_list.reason()));
    m_listView->setRows(m_list.rows(), m_list.selectedIndex());
    m_count->setText(m_list.countText());
    m_more->setVisible(m_list.offersMore());
    if (const RecoveryRow *row = m_list.selectedRow()) {
        m_detail->setRow(*row);
        m_detailStack->setCurrentWidget(m_detail);
    } else {
        // The detail view keeps its last row here, out of sight behind the empty state, until
        // another one is selected.
        m_detailStack->setCurrentWidget(m_empty);
    }
    const auto &error = m_list.error();
    m_errorText->setText(error.value_or(QString()));
    m_errorFooter->setVisible(error.has_value());
}

void EntryRecoveryView::applyHeaderColors()
{
    const Theme theme = themeOf(this);
    // The first match wins: on an accent header the ink that suits the accent, in a dark theme
    // that is not native white, otherwise the primary text colour. A native dark theme without an
    // accent header therefore keeps the primary colour.
    QColor title = textLevelColor(this, TextLevel::primary);
    if (theme.accentHeader)
        title = inkOnAccent(theme);
    else if (!theme.native && theme.scheme() == ColorScheme::dark)
        title = Qt::white;
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, title);
    m_title->setPalette(palette);
    m_title->setFont(themeFont(this, TextStyle::headline));
    // The palette is copied and put back with one role changed, so the header's other colours stay
    // as they were.
    QPalette header = m_header->palette();
    header.setColor(QPalette::Window, theme.headerBackground(theme.scheme()));
    m_header->setPalette(header);
    QPalette error = m_errorText->palette();
    error.setColor(QPalette::WindowText, SemanticColors::of(theme.scheme()).red);
    m_errorText->setPalette(error);
    m_errorText->setFont(themeFont(this, TextStyle::callout));
    // The footer's symbol is not kept as a member, so it is found by its type. Any other symbol
    // added to the footer would turn red as well.
    const auto symbols = m_errorFooter->findChildren<SymbolView *>();
    for (SymbolView *symbol : symbols)
        symbol->setColor(SemanticColors::of(theme.scheme()).red);
}

void EntryRecoveryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; only a show made by the program reloads the list.
    if (!event->spontaneous())
        m_list.reload();
}

bool EntryRecoveryView::event(QEvent *event)
{
    // The base class handles the event first and its result is returned unchanged. The title and
    // the error text are plain labels coloured by hand, so a theme change has to set their colours
    // and fonts again.
    const bool handled = QWidget::event(event);
    if (event->type() == themeChangeEvent())
        applyHeaderColors();
    return handled;
}
