/*
 * Lays out the quick-entry panel and ties its widgets to a QuickEntryModel that the overlay owns.
 * Input goes one way: the field's callbacks, the list's rows and the buttons call the model. State
 * comes back the other way: the model's `changed` signal runs refresh, which copies the display
 * into the widgets and ends in reportHeight. Height leaves through `heightChanged`, compared with
 * m_reportedHeight so that an unchanged value is not sent again. applyTheme sets the fonts and row
 * heights that the height depends on, so it runs before reportHeight.
 */
#include "QuickEntryOverlay.h"

#include "QuickEntryDragHandle.h"
#include "QuickEntryFooterMessage.h"
#include "QuickEntryProjectPillView.h"
#include "QuickEntrySuggestionList.h"
#include "QuickEntryTextField.h"
#include "QuickEntryWorkFromHomeButton.h"
#include "platform/LocalizedText.h"
#include "quickentry/QuickEntryModel.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double edgeOpacity = 0.12;
constexpr double fieldPointSize = 18;
constexpr int minimumRowHeight = 36;
constexpr int inputRowSpacing = 12;
constexpr int inputRowHorizontalInset = 18;
constexpr int inputRowVerticalInset = 10;
// One minimum row and both insets: 36 + 2 × 10 = 56.
constexpr int inputRowMinimumHeight = 56;
constexpr int footerSpacing = 10;
constexpr int footerHorizontalInset = 18;
constexpr int footerTopInset = 6;
constexpr int footerBottomInset = 10;
constexpr int helpButtonSide = 18;
constexpr double helpButtonRadius = 9;

// A box that centres its one widget vertically in a given height.
QWidget *centringBox(QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, Qt::AlignCenter);
    // The box keeps its hint width; applyTheme sets its height to the row's, which puts the button
    // level with the first line of text.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

} // namespace

QuickEntryOverlay::QuickEntryOverlay(AppModel &model, QuickEntryHost &host, const QString &initialText,
                                     const std::optional<TaskRestartDraft> &restartDraft, QWidget *parent)
    : QWidget(parent), m_model(std::make_unique<QuickEntryModel>(model, host, initialText, restartDraft))
{
    setObjectName(QStringLiteral("quickEntry"));
    setAccessibleName(localizedText(textKey("commands.quick_entry")));
    setFixedWidth(panelWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Has to run before the connections below: it creates m_field and m_workFromHome.
    buildInputRow();
    column->addWidget(m_inputRow);
    m_divider = new QWidget(this);
    m_divider->setFixedHeight(1);
    column->addWidget(m_divider);
    m_list = new QuickEntrySuggestionList(this);
    column->addWidget(m_list);

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(footerHorizontalInset, footerTopInset, footerHorizontalInset, footerBottomInset);
    footerRow->setSpacing(footerSpacing);
    m_footer = new QuickEntryFooterMessage(footer);
    footerRow->addWidget(m_footer, 1, Qt::AlignVCenter);
    m_helpButton = new ThemedButton(ThemedButtonStyle::plain(helpButtonRadius), footer);
    m_helpButton->setObjectName(QStringLiteral("quickEntry.help"));
    m_helpButton->setSymbol(QStringLiteral("questionmark.circle"));
    m_helpButton->setToolTip(localizedText(textKey("quick_entry.help_button")));
    m_helpButton->setFocusColor(ButtonFocusColor::accent());
    // Tab reaches the button, but a click on it leaves the keyboard focus in the field.
    m_helpButton->setFocusPolicy(Qt::TabFocus);
    m_helpButton->setFixedSize(helpButtonSide, helpButtonSide);
    footerRow->addWidget(m_helpButton, 0, Qt::AlignVCenter);
    column->addWidget(footer);

    connect(m_helpButton, &QAbstractButton::clicked, this, [this] { m_model->openHelp(); });
    connect(m_workFromHome, &QAbstractButton::clicked, this, [this] { m_model->toggleWorkFromHome(); });
    connect(m_list, &QuickEntrySuggestionList::rowHovered, this, [this](int index) { m_model->hoverRow(index); });
    connect(m_list, &QuickEntrySuggestionList::rowActivated, this,
            [this](int index) { (void)m_model->activateRow(index); });
    wireField();
    connect(m_model.get(), &QuickEntryModel::changed, this, &QuickEntryOverlay::refresh);

    applyTheme();
    // The widgets are built, wired and themed by now, so a `changed` sent from setUp finds them
    // ready; the refresh after it draws the first state in either case.
    m_model->setUp();
    refresh();
}

// Defined here, where QuickEntryModel is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
QuickEntryOverlay::~QuickEntryOverlay() = default;

void QuickEntryOverlay::buildInputRow()
{
    m_inputRow = new QWidget(this);
    m_inputRow->setMinimumHeight(inputRowMinimumHeight);
    auto *row = new QHBoxLayout(m_inputRow);
    row->setContentsMargins(inputRowHorizontalInset, inputRowVerticalInset, inputRowHorizontalInset,
                            inputRowVerticalInset);
    row->setSpacing(inputRowSpacing);
    m_handle = new QuickEntryDragHandle(m_inputRow);
    // Aligned to the top, the handle, pill and switch stay by the first line when the field grows
    // taller.
    row->addWidget(m_handle, 0, Qt::AlignTop);
    m_pill = new QuickEntryProjectPillView(m_inputRow);
    m_pill->hide();
    row->addWidget(m_pill, 0, Qt::AlignTop);

    // The field sits lower by half the difference between the row and one line, so a single line
    // is centred in the row.
    m_fieldBox = new QWidget(m_inputRow);
    auto *fieldColumn = new QVBoxLayout(m_fieldBox);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    m_field = new QuickEntryTextField(m_fieldBox);
    fieldColumn->addWidget(m_field);
    row->addWidget(m_fieldBox, 1);

    m_workFromHome = new QuickEntryWorkFromHomeButton(m_inputRow);
    m_toggleBox = centringBox(m_workFromHome, m_inputRow);
    // The box is hidden rather than the button inside it, so the row drops its place and the
    // spacing beside it.
    m_toggleBox->hide();
    row->addWidget(m_toggleBox, 0, Qt::AlignTop);
}

void QuickEntryOverlay::wireField()
{
    QuickEntryModel &model = *m_model;
    m_field->onSubmit = [&model] { (void)model.submit(); };
    m_field->onMoveSelection = [&model](int direction) { return model.moveSelection(direction); };
    m_field->onTab = [&model] { return model.handleTab(); };
    m_field->onCommandNumber = [&model](int number) { return model.chooseRow(number); };
    m_field->onEmptyBackspace = [&model] { return model.handleEmptyBackspace(); };
    m_field->onCancel = [&model] { model.cancel(); };
    connect(m_field, &QuickEntryTextField::textEdited, this, [this](const QString &text) { m_model->setText(text); });
    connect(m_field, &QuickEntryTextField::reportedHeightChanged, this, &QuickEntryOverlay::reportHeight);
}

void QuickEntryOverlay::refresh()
{
    const QuickEntryDisplay display = m_model->display();
    m_field->setText(m_model->text());
    m_field->setPlaceholder(display.placeholder);
    AccessibleTexts::setName(m_field, display.placeholder);
    if (display.pill)
        m_pill->setPill(*display.pill);
    m_pill->setVisible(display.pill.has_value());
    if (display.workFromHome)
        m_workFromHome->setToggle(*display.workFromHome);
    m_toggleBox->setVisible(display.workFromHome.has_value());
    m_list->setSuggestions(display.suggestions);
    m_footer->setFooter(display.footer);
    // A refusal or a time that needs attention is said on the field, where the focus stays.
    m_announcer.show(display.footer.showsWarning ? display.footer.help : QString());
    m_field->requestFocus(m_model->focusRequest(), m_model->focusAtStart());
    // Showing or hiding the pill, the switch or suggestions can change the height, so it is
    // measured last.
    reportHeight();
}

void QuickEntryOverlay::applyTheme()
{
    if (m_applyingTheme)
        return;
    m_applyingTheme = true;
    const Theme theme = themeOf(this);
    m_field->setFont(ThemeFonts::toQFont(theme.controlFont(false, true, true, fieldPointSize, FontWeight::regular)));
    const int lineHeight = m_field->lineHeight();
    const int rowHeight = std::max(lineHeight, minimumRowHeight);
    m_handle->setRowHeight(rowHeight);
    m_pill->setRowHeight(rowHeight);
    m_toggleBox->setFixedHeight(rowHeight);
    // Integer halves: a line of 25 px in a 36 px row gets (36 - 25) / 2 = 5 px above it; a line of
    // 40 px makes the row 40 and the margin 0.
    m_fieldBox->layout()->setContentsMargins(0, (rowHeight - lineHeight) / 2, 0, 0);
    QPalette help = m_helpButton->palette();
    help.setColor(QPalette::ButtonText, SemanticColors::of(theme.scheme()).secondaryLabel);
    m_helpButton->setPalette(help);
    m_helpButton->setFont(themeFont(this, TextStyle::callout));
    m_applyingTheme = false;
}

// Wrapping content has a height that depends on the width, so the layout is asked at the panel's
// fixed width; otherwise its plain hint serves.
int QuickEntryOverlay::contentHeight() const
{
    QLayout *column = layout();
    return column->hasHeightForWidth() ? column->totalHeightForWidth(panelWidth) : column->totalSizeHint().height();
}

QSize QuickEntryOverlay::sizeHint() const
{
    return {panelWidth, contentHeight()};
}

// updateGeometry on m_fieldBox marks the input row's layout as stale, and on m_inputRow and m_list
// the main column's; without it contentHeight could return a cached height.
void QuickEntryOverlay::reportHeight()
{
    // Nested boxes learn of a changed child only through posted events; the height is wanted now.
    for (QWidget *box : {m_fieldBox, m_inputRow, static_cast<QWidget *>(m_list)})
        box->updateGeometry();
    const int height = contentHeight();
    if (height == m_reportedHeight)
        return;
    m_reportedHeight = height;
    resize(panelWidth, height);
    updateGeometry();
    // While hidden, a height is only stored; showEvent forgets it again, which lets the first
    // visible one go out.
    if (isVisible())
        emit heightChanged(height);
}

void QuickEntryOverlay::focusField()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void QuickEntryOverlay::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Linux has no glass behind the panel: always the solid surface with its hairline edge.
    QColor edge = colors.primary;
    edge.setAlphaF(float(edgeOpacity));
    painter.setPen(QPen(edge, 1));
    painter.setBrush(theme.windowBackground());
    // The outline's path lies half a pixel in, so its radius is 16 - 0.5 = 15.5 and the outer edge
    // of the line keeps 16.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    // m_divider only holds a place in the layout; its line is drawn here, 1 px short at both ends
    // so it does not cross the edge.
    painter.fillRect(QRectF(m_divider->geometry()).adjusted(1, 0, -1, 0), colors.separator);
}

void QuickEntryOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The constructor's theme may not be that of the root the overlay is shown in, so fonts and
    // row heights are set again before measuring.
    applyTheme();
    // The first height goes out as soon as the overlay shows, changed or not.
    m_reportedHeight = -1;
    reportHeight();
}

void QuickEntryOverlay::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        // New fonts can change the line height and so the panel's, even when the model has not
        // changed.
        applyTheme();
        reportHeight();
    }
}
