#include "RecoveryListAccessibility.h"

#include "RecoveryListView.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>

namespace {

class RowAccessible : public QAccessibleInterface
{
public:
    RowAccessible(RecoveryListView *list, int index) : m_list(list), m_index(index) {}

    bool isValid() const override { return m_list && m_index < m_list->rows().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return m_list->spokenRow(m_index);
        if (kind == QAccessible::Description)
            return QStringLiteral("recovery.row");
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = m_list->rowRect(m_index);
        return QRect(m_list->viewport()->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        if (isValid()) {
            state.selected = m_list->selectedIndex() == m_index;
            state.focused = state.selected && m_list->hasFocus();
            const QRect row = m_list->rowRect(m_index);
            state.invisible = !m_list->viewport()->rect().intersects(row);
        }
        return state;
    }

private:
    QPointer<RecoveryListView> m_list;
    int m_index;
};

class ListAccessible : public QAccessibleWidget
{
public:
    explicit ListAccessible(RecoveryListView *list) : QAccessibleWidget(list, QAccessible::List) {}
    ~ListAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(list()->rows().size()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto found = m_rows.constFind(index); found != m_rows.cend())
            return QAccessible::accessibleInterface(*found);
        auto *row = new RowAccessible(list(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        const qsizetype selected = list()->selectedIndex();
        return list()->hasFocus() && selected >= 0 ? child(int(selected)) : nullptr;
    }

private:
    RecoveryListView *list() const { return static_cast<RecoveryListView *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *recoveryListInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("RecoveryListView"))
        return new ListAccessible(static_cast<RecoveryListView *>(object));
    return nullptr;
}

} // namespace

void RecoveryListAccessibility::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(recoveryListInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
