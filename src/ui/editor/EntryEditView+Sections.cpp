// The editor's sections as laid out: header, time options and footer.
#include "EntryEditView.h"

#include "SmartTimeField.h"
#include "ThemedDateField.h"
#include "platform/LocalizedText.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int sectionSpacing = 12;
constexpr int rowSpacing = 16;
// Also the gap between the warning's symbol and its text.
constexpr int columnSpacing = 6;
constexpr int workFromHomeMinimumHeight = 34;
constexpr double warningSymbolSide = 12;
constexpr double destructiveIconSide = 28;

// The key is looked up here, so callers pass the localization key and not the shown text. Plain
// text keeps any markup in a translation from being interpreted.
ThemedLabel *fieldLabel(const char *key, QWidget *parent)
{
    auto *label =
        new ThemedLabel(localizedText(QString::fromLatin1(key)), TextStyle::subheadline, TextLevel::secondary, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A field under its label.
QVBoxLayout *fieldColumn(QWidget *label, QWidget *field)
{
    // Created without a parent, so the caller must add it to another layout, which then owns it.
    // The label and the field already have their parent from the caller.
    auto *column = new QVBoxLayout;
    column->setSpacing(columnSpacing);
    column->addWidget(label);
    column->addWidget(field);
    return column;
}

// Strong focus lets the button take focus by Tab as well as by click, which the chain in
// setTabOrder() relies on. The name is an object name and is not shown; the caller sets text,
// symbol and tooltip.
ThemedButton *button(const char *name, const ThemedButtonStyle &style, QWidget *parent)
{
    auto *made = new ThemedButton(style, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setFocusPolicy(Qt::StrongFocus);
    return made;
}

} // namespace

// The title has no text yet and the quick entry button's visibility is not decided here; refresh()
// sets both from the model.
void EntryEditView::buildHeader(QLayout *column)
{
    auto *header = new QHBoxLayout;
    m_title = new ThemedLabel(TextStyle::title3, TextLevel::primary, this);
    m_title->setObjectName(QStringLiteral("editor.title"));
    m_title->setWeight(FontWeight::bold);
    m_title->setTextFormat(Qt::PlainText);
    header->addWidget(m_title);
    header->addStretch(1);
    m_quickEntry = button("editor.quickEntry", ThemedButtonStyle::bordered(), this);
    m_quickEntry->setText(localizedText(QStringLiteral("entry.editor.quick_entry")));
    m_quickEntry->setSymbol(QStringLiteral("bolt.fill"));
    m_quickEntry->setToolTip(localizedText(QStringLiteral("entry.editor.quick_entry.help")));
    header->addWidget(m_quickEntry);
    // A plain QLayout has no addLayout(), so the row goes in as an item. Adding it this way does
    // not give the widgets a parent, which is why each was created with this view as its parent.
    column->addItem(header);
}

// Everything here is a child of one section widget, so refresh() can hide or disable the whole
// group with one call. The caller places the returned widget in the column.
QWidget *EntryEditView::buildTimeSection()
{
    auto *section = new QWidget(this);
    section->setObjectName(QStringLiteral("editor.timeSection"));
    auto *layout = new QVBoxLayout(section);
    // Without this the section would be indented by the style's default margins and would not line
    // up with the editor's other rows.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sectionSpacing);

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(rowSpacing);
    m_dateField = new ThemedDateField(section);
    m_dateField->setObjectName(QStringLiteral("editor.dateField"));
    m_dateField->setAccessibleName(localizedText(QStringLiteral("entry.field.date")));
    dateRow->addLayout(fieldColumn(fieldLabel("entry.field.date", section), m_dateField), 1);
    m_workFromHome = new QCheckBox(localizedText(QStringLiteral("entry.field.worked_from_home")), section);
    m_workFromHome->setObjectName(QStringLiteral("editor.workFromHome"));
    m_workFromHome->setMinimumHeight(workFromHomeMinimumHeight);
    m_workFromHome->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Aligned to the bottom so that the checkbox sits beside the date field and not beside the
    // label above it.
    dateRow->addWidget(m_workFromHome, 1, Qt::AlignBottom);
    // Keeps the date column at the same share of the row while the checkbox is absent.
    m_workFromHomeFiller = new QWidget(section);
    m_workFromHomeFiller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The filler matters for its width alone; with no height it cannot make the row taller.
    m_workFromHomeFiller->setFixedHeight(0);
    dateRow->addWidget(m_workFromHomeFiller, 1, Qt::AlignBottom);
    layout->addLayout(dateRow);

    auto *timesRow = new QHBoxLayout;
    timesRow->setSpacing(rowSpacing);
    m_start = new SmartTimeField(section);
    m_start->setObjectName(QStringLiteral("editor.startField"));
    // The inner line edit is what takes the keyboard focus, so it carries the accessible name and
    // has an object name separate from the field around it.
    m_start->lineEdit()->setObjectName(QStringLiteral("editor.start"));
    m_start->lineEdit()->setAccessibleName(localizedText(QStringLiteral("entry.field.start")));
    auto *startColumn = fieldColumn(fieldLabel("entry.field.start", section), m_start);
    // Takes up spare height below the field. If one of the two time columns is taller than the
    // other, both fields still start at the top.
    startColumn->addStretch(1);
    timesRow->addLayout(startColumn, 1);
    // Built by hand instead of with fieldColumn(), because the label shares its line with the
    // duration. It uses the same spacing and the same closing stretch, so the end field lines up
    // with the start field.
    auto *endHeader = new QHBoxLayout;
    endHeader->addWidget(fieldLabel("entry.field.end", section));
    m_duration = new ThemedLabel(TextStyle::caption, TextLevel::secondary, section);
    m_duration->setObjectName(QStringLiteral("editor.duration"));
    m_duration->setWeight(FontWeight::bold);
    endHeader->addWidget(m_duration);
    endHeader->addStretch(1);
    m_end = new SmartTimeField(section);
    m_end->setObjectName(QStringLiteral("editor.endField"));
    m_end->lineEdit()->setObjectName(QStringLiteral("editor.end"));
    m_end->lineEdit()->setAccessibleName(localizedText(QStringLiteral("entry.field.end")));
    auto *endColumn = new QVBoxLayout;
    endColumn->setSpacing(columnSpacing);
    endColumn->addLayout(endHeader);
    endColumn->addWidget(m_end);
    endColumn->addStretch(1);
    timesRow->addLayout(endColumn, 1);
    layout->addLayout(timesRow);

    // A container for symbol and text, so that refresh() shows or hides them together and no empty
    // line is left when there is no warning.
    m_warning = new QWidget(section);
    m_warning->setObjectName(QStringLiteral("editor.longDurationWarning"));
    auto *warningRow = new QHBoxLayout(m_warning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(columnSpacing);
    // No member keeps this symbol: refresh() finds it as the SymbolView inside m_warning in order
    // to colour it. Removing it would leave refresh() with a null pointer, and a second one would
    // make the search ambiguous.
    auto *warningSymbol = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), warningSymbolSide,
                                         TextLevel::primary, m_warning);
    warningSymbol->setObjectName(QStringLiteral("editor.warningSymbol"));
    warningRow->addWidget(warningSymbol);
    m_warningText = new ThemedLabel(TextStyle::caption, TextLevel::primary, m_warning);
    m_warningText->setTextFormat(Qt::PlainText);
    m_warningText->setWordWrap(true);
    warningRow->addWidget(m_warningText, 1);
    layout->addWidget(m_warning);
    return section;
}

// Creates the whole set of buttons whatever the entry is; refresh() then chooses which of delete,
// discard and stop are shown. Cancel is the one it leaves untouched, so it stays visible in each
// state.
void EntryEditView::buildFooter(QLayout *column)
{
    auto *footer = new QHBoxLayout;
    m_delete = button("editor.delete", ThemedButtonStyle::destructiveIcon(destructiveIconSide), this);
    m_delete->setSymbol(QStringLiteral("trash"));
    m_delete->setToolTip(localizedText(QStringLiteral("entry.editor.delete.help")));
    m_delete->setFocusColor(ButtonFocusColor::destructive());
    footer->addWidget(m_delete);
    // Has the same symbol and style as delete, so the tooltip is what tells the two apart.
    m_discard = button("editor.discard", ThemedButtonStyle::destructiveIcon(destructiveIconSide), this);
    m_discard->setSymbol(QStringLiteral("trash"));
    m_discard->setToolTip(localizedText(QStringLiteral("week.timeline.discard")));
    m_discard->setFocusColor(ButtonFocusColor::destructive());
    footer->addWidget(m_discard);
    m_stop = button("editor.stopTimer", ThemedButtonStyle::bordered(), this);
    m_stop->setText(localizedText(QStringLiteral("entry.action.stop_timer")));
    m_stop->setSymbol(QStringLiteral("stop.circle"));
    footer->addWidget(m_stop);
    // Splits the footer: the buttons that act on the entry or timer stay left, cancel and the
    // primary action go right.
    footer->addStretch(1);
    m_cancel = button("editor.cancel", ThemedButtonStyle::bordered(), this);
    m_cancel->setText(localizedText(QStringLiteral("common.cancel")));
    footer->addWidget(m_cancel);
    // Has no text until refresh() sets the model's title for the action.
    m_primary = button("editor.primary", ThemedButtonStyle::prominent(false), this);
    m_primary->setFocusColor(ButtonFocusColor::onAccent());
    footer->addWidget(m_primary);
    column->addItem(footer);
}
