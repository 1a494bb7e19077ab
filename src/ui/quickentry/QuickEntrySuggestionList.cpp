/*
 * Turns each set of suggestions into a column of header and row widgets, matched to earlier ones
 * by key. An update first finds or creates the widget for each key and gives it its new values;
 * the layout is emptied and refilled only when the sequence of keys has changed. Afterwards the
 * layout is the single source for the shown items and the highlighted row, which both the
 * announcements and the accessible interfaces read. That is why the highlight is announced last,
 * once layout and visibility are settled.
 */
#include "QuickEntrySuggestionList.h"

#include "QuickEntryRowButton.h"
#include "QuickEntrySectionHeader.h"
#include "QuickEntrySuggestionAccessibility.h"
#include "platform/LocalizedText.h"
#include "ui/theme/AccessibleTexts.h"

#include <QAccessible>
#include <QApplication>
#include <QVBoxLayout>

namespace {

// Between rows, and the lists area's insets.
constexpr int rowSpacing = 2;
constexpr int horizontalInset = 8;
constexpr int topInset = 8;

} // namespace

QuickEntrySuggestionList::QuickEntrySuggestionList(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    QuickEntrySuggestionAccessibility::install();
    setObjectName(QStringLiteral("quickEntry.lists"));
    AccessibleTexts::setName(this, localizedText(QStringLiteral("quick_entry.suggestions")));
    m_layout->setSpacing(rowSpacing);
    m_layout->setContentsMargins(horizontalInset, topInset, horizontalInset, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Stays hidden until an update brings at least one item.
    hide();
}

QString QuickEntrySuggestionList::headerKey(const QuickEntryRowSection &section, qsizetype position)
{
    // A header without an id is keyed by its section's position, so the third section gives
    // "header:2" and the widget stays with that position, not with the header's text.
    return QStringLiteral("header:")
           + (section.headerAccessibilityId.isEmpty() ? QString::number(position) : section.headerAccessibilityId);
}

QString QuickEntrySuggestionList::rowKey(const QuickEntryRow &row)
{
    if (!row.accessibilityId.isEmpty())
        return row.accessibilityId;
    // The fallback joins kind and index: kind value 1 with index 4 gives "row:1:4". Keys have to
    // differ within one update, because equal keys resolve to the same widget.
    return QStringLiteral("row:%1:%2").arg(int(row.kind)).arg(row.index);
}

QWidget *QuickEntrySuggestionList::headerFor(const QString &key, const QuickEntryRowSection &section)
{
    auto *header = qobject_cast<QuickEntrySectionHeader *>(m_widgets.value(key));
    if (!header) {
        header = new QuickEntrySectionHeader(this);
        m_widgets.insert(key, header);
    }
    header->setObjectName(section.headerAccessibilityId);
    header->setText(section.header);
    header->setSpaceAbove(section.spaceAbove);
    return header;
}

QWidget *QuickEntrySuggestionList::rowFor(const QString &key, const QuickEntryRow &row, bool timerLanding)
{
    auto *button = qobject_cast<QuickEntryRowButton *>(m_widgets.value(key));
    if (!button) {
        button = new QuickEntryRowButton(row, this);
        // Connected only on creation. Connecting a reused button again would report each hover and
        // click more than once.
        connect(button, &QuickEntryRowButton::hovered, this, &QuickEntrySuggestionList::rowHovered);
        connect(button, &QuickEntryRowButton::activated, this, &QuickEntrySuggestionList::rowActivated);
        m_widgets.insert(key, button);
    }
    // Runs for kept buttons as well, which is how a changed text or highlight reaches a row
    // without a rebuild.
    button->setRow(row);
    button->setReservesBadgeColumn(timerLanding && row.kind == QuickEntryRow::Kind::timerProject);
    return button;
}

void QuickEntrySuggestionList::setSuggestions(const QuickEntrySuggestions &suggestions)
{
    if (suggestions.block == m_suggestions.block && suggestions.sections == m_suggestions.sections)
        return;
    m_suggestions = suggestions;
    const bool timerLanding = suggestions.block == QuickEntrySuggestions::Block::timerLanding;
    QStringList order;
    QList<QWidget *> widgets;
    for (qsizetype s = 0; s < suggestions.sections.size(); ++s) {
        const QuickEntryRowSection &section = suggestions.sections.at(s);
        if (!section.header.isEmpty()) {
            order.append(headerKey(section, s));
            widgets.append(headerFor(order.last(), section));
        }
        for (const QuickEntryRow &row : section.rows) {
            order.append(rowKey(row));
            widgets.append(rowFor(order.last(), row, timerLanding));
        }
    }
    // Moving the highlight changes row values but not keys, so it skips this block and leaves the
    // layout untouched.
    if (order != m_order) {
        // takeAt hands over the layout item, which has to be deleted here; deleting it does not
        // delete the widget it held.
        while (m_layout->count() > 0)
            delete m_layout->takeAt(0);
        for (auto it = m_widgets.begin(); it != m_widgets.end();) {
            if (order.contains(it.key())) {
                ++it;
                continue;
            }
            // A row may be the one whose click caused this update: it goes once its event is over.
            QWidget *gone = it.value();
            gone->hide();
            gone->setParent(nullptr);
            gone->deleteLater();
            // The key is forgotten at once, so a later update with the same key creates a fresh
            // widget instead of reusing one that awaits deletion.
            it = m_widgets.erase(it);
        }
        for (QWidget *widget : widgets) {
            m_layout->addWidget(widget);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            widget->show();
        }
        m_order = order;
    }
    setVisible(!widgets.isEmpty());
    announceHighlight();
}

QList<QWidget *> QuickEntrySuggestionList::shownItems() const
{
    QList<QWidget *> items;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *item = m_layout->itemAt(i)->widget())
            items.append(item);
    }
    return items;
}

QuickEntryRowButton *QuickEntrySuggestionList::highlightedRow() const
{
    for (QWidget *item : shownItems()) {
        auto *row = qobject_cast<QuickEntryRowButton *>(item);
        if (row && row->row().highlighted)
            return row;
    }
    return nullptr;
}

bool QuickEntrySuggestionList::keyboardIsInItsWindow() const
{
    const QWidget *focused = QApplication::focusWidget();
    // Focus anywhere in the same window counts, not just in the field. With no focus widget in the
    // application the answer is false.
    return focused && focused->window() == window();
}

void QuickEntrySuggestionList::announceHighlight()
{
    // A hidden list counts as having no highlight.
    QuickEntryRowButton *current = isVisible() ? highlightedRow() : nullptr;
    if (current == m_announced)
        return;
    const QPointer<QuickEntryRowButton> previous = m_announced;
    // Recorded before the checks below, so it follows the highlight even while no assistive tool
    // is listening.
    m_announced = current;
    if (!QAccessible::isActive() || !keyboardIsInItsWindow())
        return;
    QAccessible::State changed;
    // The flag names which state changed, not its new value, so the same object serves for the row
    // losing the selection and the one gaining it.
    changed.selected = true;
    // A row removed by this update still exists here, but it is already hidden and is passed over.
    if (previous && previous->isVisible()) {
        QAccessibleStateChangeEvent unselected(previous, changed);
        QAccessible::updateAccessibility(&unselected);
    }
    if (!current) {
        // Nothing is highlighted any more: the field the keys are in is the focus again.
        QAccessibleEvent focus(QApplication::focusWidget(), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        return;
    }
    // Qt's bridge on Linux passes no active-descendant or selection event on; screen readers follow
    // the focus event, which names the row. The others stay for bridges that pass them on.
    QAccessibleStateChangeEvent selected(current, changed);
    QAccessible::updateAccessibility(&selected);
    QAccessibleEvent selection(current, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    QAccessibleEvent descendant(this, QAccessible::ActiveDescendantChanged);
    // The index has to count the same items in the same order as the list's accessible interface,
    // so both use shownItems().
    descendant.setChild(int(shownItems().indexOf(current)));
    QAccessible::updateAccessibility(&descendant);
    QAccessibleEvent focus(current, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}
