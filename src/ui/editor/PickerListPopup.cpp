/*
 * Lays out the search field, the list or the text shown in its place, and the manage button, and
 * turns typing, keys and clicks into signals. State comes the other way: the owner calls setRows()
 * and then setState(), which looks the highlight up in those rows, and popUp() last. The keyboard
 * stays in the search field, so an event filter catches its keys and the moved highlight comes
 * back through setState().
 */
#include "PickerListPopup.h"

#include "PickerListView.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/NativeScrollbars.h"
#include "ui/theme/PopoverOnScreen.h"
#include "ui/theme/PopupAccessibility.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int searchSpacing = 6;
constexpr int horizontalPadding = 12;
constexpr int searchVerticalPadding = 8;
constexpr int emptyPadding = 12;
constexpr double searchSymbolSide = 14;
constexpr double manageRadius = 6;

} // namespace

PickerListPopup::PickerListPopup(const Texts &texts, QSize size, QWidget *parent) : QWidget(parent, Qt::Popup)
{
    setObjectName(texts.name + QStringLiteral("Popup"));
    setFixedSize(size);
    // A click on the field closes the list; it must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    PopupAccessibility::attach(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(horizontalPadding, searchVerticalPadding, horizontalPadding, searchVerticalPadding);
    searchRow->setSpacing(searchSpacing);
    searchRow->addWidget(
        new SymbolView(QStringLiteral("magnifyingglass"), searchSymbolSide, TextLevel::secondary, this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(texts.name + QStringLiteral("Search"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(texts.searchPrompt);
    m_search->setAccessibleName(texts.searchPrompt);
    // With a transparent base the field shows the background painted in paintEvent().
    QPalette clear = m_search->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(clear);
    // The filter sees the keys before the line edit does, which is how the arrows move the
    // highlight while the caret stays here.
    m_search->installEventFilter(this);
    searchRow->addWidget(m_search, 1);
    column->addLayout(searchRow);
    column->addWidget(new SeparatorLine(this));

    m_list = new PickerListView(m_model, this);
    m_list->setObjectName(texts.name + QStringLiteral("List"));
    m_list->setAccessibleName(texts.searchPrompt);
    NativeScrollbars::apply(m_list, ScrollerStyle::overlay, true);
    column->addWidget(m_list, 1);
    m_empty = new ThemedLabel(texts.emptyText, TextStyle::body, TextLevel::secondary, this);
    m_empty->setContentsMargins(emptyPadding, emptyPadding, emptyPadding, emptyPadding);
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // List and text have the same stretch and only one of them is visible, so either fills the
    // space between the search row and the manage link.
    column->addWidget(m_empty, 1);
    showListOrEmptyText();

    m_manageDivider = new SeparatorLine(this);
    column->addWidget(m_manageDivider);
    m_manage = new ThemedButton(texts.manageTitle, ThemedButtonStyle::plain(manageRadius), this);
    m_manage->setObjectName(texts.name + QStringLiteral("Manage"));
    m_manage->setSymbol(texts.manageSymbol);
    m_manage->setFont(themeFont(parent, TextStyle::callout));
    m_manage->setFocusColor(ButtonFocusColor::accent());
    m_manage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_manage);

    // textEdited fires for the user's typing only; the setText() in setState() does not come back
    // as a search.
    connect(m_search, &QLineEdit::textEdited, this, &PickerListPopup::searchEdited);
    connect(m_list, &PickerListView::itemClicked, this, &PickerListPopup::itemChosen);
    connect(m_manage, &QAbstractButton::clicked, this, &PickerListPopup::manageRequested);
}

void PickerListPopup::setRows(std::vector<PickerListRow> rows)
{
    m_model.setRows(std::move(rows));
    showListOrEmptyText();
}

void PickerListPopup::showListOrEmptyText()
{
    const bool empty = m_model.rowCount() == 0;
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
}

void PickerListPopup::setState(const QString &search, const std::optional<QUuid> &selected,
                               const std::optional<QUuid> &highlighted)
{
    // Setting equal text would still throw the caret to the end while the user edits in the
    // middle.
    if (m_search->text() != search)
        m_search->setText(search);
    m_model.setState(selected, highlighted);
    // rowOf() gives -1 for no highlight or one that is not listed, which clears the list's current
    // item.
    m_list->setHighlightedRow(m_model.rowOf(highlighted));
    // Scrolls only when the highlight changes; other refreshes leave the list where the user has
    // scrolled it.
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        if (highlighted)
            m_list->scrollToItem(*highlighted);
    }
}

void PickerListPopup::setShowsManageLink(bool shows)
{
    m_manageDivider->setVisible(shows);
    m_manage->setVisible(shows);
}

void PickerListPopup::popUp(QWidget *field, const std::optional<QUuid> &chosen)
{
    applyThemeRoot(this, themeOf(field));
    AccessibleTexts::setName(this, field->accessibleName());
    placePopover(*this, *field);
    show();
    // Once the rows are laid out, the chosen item in the middle and the caret in the search.
    QPointer<PickerListPopup> popup(this);
    // The popup may be closed again before this turn runs, hence the visibility test.
    QTimer::singleShot(0, this, [popup, chosen] {
        if (!popup || !popup->isVisible())
            return;
        if (chosen)
            popup->m_list->centreOnItem(*chosen);
        // Focus goes first: announceHighlight() says nothing unless the focus widget is in the
        // list's window.
        popup->m_search->setFocus(Qt::PopupFocusReason);
        popup->m_list->announceHighlight();
    });
}

bool PickerListPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        // Returning true keeps the key from the line edit; keys not listed here go on to it.
        case Qt::Key_Up:
            emit moveRequested(-1);
            return true;
        case Qt::Key_Down:
            emit moveRequested(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit confirmRequested();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PickerListPopup::closeEvent(QCloseEvent *event)
{
    // Escape, a click outside and a close() by the owner all pass here, so the owner's handler
    // must cope with a close it started itself.
    QWidget::closeEvent(event);
    emit closed();
}

void PickerListPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(SemanticColors::of(themeOf(this).scheme()).separator);
    // Half a pixel in, the one-pixel line falls on whole pixels: a width of 300 gives edges at 0.5
    // and 299.5, which cover the first and the last column.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
