/*
 * Joins a sidebar for finding projects to a detail area for the selected one. The sort buttons,
 * search field, list and add button pass their input to m_form, which holds the state. Its changed
 * signal runs refresh, which writes that state back into the sidebar, and its selectionChanged
 * runs showSelection, which swaps the detail view or shows the empty state. Edits made in the
 * detail view ask the form to reload, so the list catches up with them.
 */
#include "ProjectsTasksFormView.h"

#include "AddProjectPopover.h"
#include "ProjectDetailView.h"
#include "ProjectListView.h"
#include "ProjectsWidgets.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "projects/CatalogueAccess.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/FocusRingBackdrop.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/SidebarSplitter.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedEmptyState.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int barMarginX = 8;
constexpr int barMarginY = 6;
constexpr QSize sortButtonSize(26, 20);
constexpr double sortRadius = 5;
constexpr double clearRadius = 6;
constexpr double addRadius = 6;
constexpr double sortSymbolSide = 12;
constexpr double darkSidebarTint = 0.04;
constexpr double lightSidebarTint = 0.03;

// A sort order's button: its symbol, on the accent while it is the order chosen.
class SortButton : public ThemedButton
{
public:
    // The sort's raw value completes both the object name and the text key, so a new order needs a
    // text under that key. The tooltip puts the title in lower case into a longer phrase.
    SortButton(ProjectSort sort, QWidget *parent)
        : ThemedButton(ThemedButtonStyle::plain(sortRadius), parent), m_sort(sort)
    {
        setObjectName(QStringLiteral("projects.sort.") + rawValue(sort));
        const QString title = localizedText(QStringLiteral("projects.sort.") + rawValue(sort));
        setToolTip(localizedText(QStringLiteral("projects.sort.help"), {title.toLower()}));
        setFixedSize(sortButtonSize);
        // The checked state marks the chosen order: refresh sets it from the form, and the
        // painting reads it.
        setCheckable(true);
    }
    ProjectSort sort() const { return m_sort; }

protected:
    // The ring has to be told which colour it lies on. That is the accent exactly when paintFace
    // fills the button with it.
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &look) const override
    {
        return isChecked() ? theme.accent : ThemedButton::focusRingFill(theme, look);
    }

    // Draws the whole face itself and ignores the look it is given.
    void paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &) override
    {
        const Theme theme = themeOf(this);
        const QRectF box(rect());
        if (isChecked()) {
            QPainterPath shape;
            shape.addRoundedRect(box, sortRadius, sortRadius);
            painter.fillPath(shape, theme.accent);
        }
        QRectF symbol(0, 0, sortSymbolSide, sortSymbolSide);
        // In a button of 26 by 20 the symbol of 12 covers 7 to 19 across and 4 to 16 down.
        symbol.moveCenter(box.center());
        SymbolIconPainter::paint(painter, symbol, symbolOf(m_sort),
                                 isChecked() ? inkOnAccent(theme) : SemanticColors::of(theme.scheme()).secondaryLabel);
    }

private:
    // The switch has no default, so a compiler that checks enum switches can point out an order
    // added without a symbol. Such a value would get an empty name.
    static QString symbolOf(ProjectSort sort)
    {
        switch (sort) {
        case ProjectSort::name:
            return QStringLiteral("textformat");
        case ProjectSort::client:
            return QStringLiteral("person.2");
        case ProjectSort::code:
            return QStringLiteral("number");
        case ProjectSort::recent:
            return QStringLiteral("clock.arrow.circlepath");
        }
        return {};
    }

    ProjectSort m_sort;
};

// The sidebar's faint tint over the window background, under the rings of its controls too.
class Sidebar : public QWidget, public FocusRingBackdrop
{
public:
    using QWidget::QWidget;

    // A translucent colour, white on dark and black on light, meant to lie over the window
    // background. The alpha is cut to a whole number: 255 * 0.04 gives 10, 255 * 0.03 gives 7.
    QColor focusRingBackdrop() const override
    {
        const bool dark = themeOf(this).scheme() == ColorScheme::dark;
        return dark ? QColor(255, 255, 255, int(255 * darkSidebarTint)) : QColor(0, 0, 0, int(255 * lightSidebarTint));
    }

protected:
    // Paints with the same colour that is reported for the focus rings, so the two cannot drift
    // apart.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), focusRingBackdrop()); }
};

} // namespace

// The order of construction matters: the sidebar's parts are made with m_splitter as ancestor and
// connect to m_form, and the sidebar has to enter the splitter before the detail stack to be on
// the left.
ProjectsTasksFormView::ProjectsTasksFormView(AppModel &model, CatalogueAccess &access, QWidget *parent)
    : QWidget(parent), m_model(model), m_access(access), m_form(model, access)
{
    setObjectName(QStringLiteral("projects.form"));
    m_splitter = makeSidebarSplitter(this);
    m_splitter->addWidget(makeSidebar());
    m_detailStack = new QStackedWidget(m_splitter);
    m_detailStack->setMinimumWidth(detailMinimumWidth);
    m_empty = new ThemedEmptyState({localizedText(QStringLiteral("projects.select.title")),
                                    QStringLiteral("suitcase"),
                                    localizedText(QStringLiteral("projects.select.message")),
                                    {},
                                    {},
                                    {},
                                    {}},
                                   m_detailStack);
    m_empty->setObjectName(QStringLiteral("projects.selectEmptyState"));
    // The empty state stays in the stack for good, while detail views are added and removed beside
    // it.
    m_detailStack->addWidget(m_empty);
    m_splitter->addWidget(m_detailStack);
    // Extra width goes to the detail area; the sidebar keeps its own when the window grows.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({sidebarIdealWidth, 600});
    m_splitter->setAccessibleName(localizedText(QStringLiteral("projects.title")));
    // Handle 1 is the divider between the two panes; a splitter's handle 0 is hidden.
    m_splitter->handle(1)->setAccessibleName(localizedText(QStringLiteral("projects.divider")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    m_popover = new AddProjectPopover(m_form, this);
    auto *find = new QShortcut(QKeySequence::Find, this);
    // Find works while the focus is anywhere inside this view.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    connect(&m_form, &ProjectsTasksForm::changed, this, &ProjectsTasksFormView::refresh);
    connect(&m_form, &ProjectsTasksForm::selectionChanged, this, &ProjectsTasksFormView::showSelection);
    // The form was built before its signals were connected, so its starting state is fetched by
    // hand. This comes last because refresh touches the list, the footer and the popover.
    refresh();
    showSelection();
}

QWidget *ProjectsTasksFormView::makeSidebar()
{
    m_sidebar = new Sidebar(m_splitter);
    m_sidebar->setObjectName(QStringLiteral("projects.sidebar"));
    m_sidebar->setMinimumWidth(sidebarMinimumWidth);
    m_sidebar->setMaximumWidth(sidebarMaximumWidth);
    auto *layout = new QVBoxLayout(m_sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeSortBar(m_sidebar));
    layout->addWidget(new SeparatorLine(m_sidebar));
    layout->addWidget(makeSearchRow(m_sidebar));
    layout->addWidget(new SeparatorLine(m_sidebar));

    // The error line and the list share this part of the sidebar; refresh hides the list while
    // there is a load error.
    m_listError = new ProjectsWidgets::ErrorLine(m_sidebar);
    m_listError->setObjectName(QStringLiteral("projects.listError"));
    m_listError->setContentsMargins(barMarginX, barMarginY, barMarginX, barMarginY);
    layout->addWidget(m_listError);
    m_list = new ProjectListView;
    m_listScroll = new QScrollArea(m_sidebar);
    // The scroll area takes ownership of the list, which was made without a parent.
    m_listScroll->setWidget(m_list);
    // The list follows the viewport's width, while its height stays what setRows fixed. Scrolling
    // is therefore vertical.
    m_listScroll->setWidgetResizable(true);
    m_listScroll->setFrameShape(QFrame::NoFrame);
    m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area is no focus stop of its own; Tab reaches the list directly.
    m_listScroll->setFocusPolicy(Qt::NoFocus);
    m_listScroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the fill on. With it on, the list would hide the
    // sidebar's tint.
    m_list->setAutoFillBackground(false);
    layout->addWidget(m_listScroll, 1);
    layout->addWidget(new SeparatorLine(m_sidebar));
    layout->addWidget(makeFooter(m_sidebar));
    // The list just asks. The form decides, and the highlight comes back through refresh.
    connect(m_list, &ProjectListView::selectionRequested, &m_form, [this](const QUuid &id) { m_form.select(id); });
    return m_sidebar;
}

QWidget *ProjectsTasksFormView::makeSortBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(barMarginX, barMarginY, barMarginX, barMarginY);
    row->setSpacing(4);
    row->addWidget(
        new ThemedLabel(localizedText(QStringLiteral("common.sort")), TextStyle::caption2, TextLevel::secondary, bar));
    row->addStretch(1);
    for (const ProjectSort sort : allCases<ProjectSort>()) {
        auto *button = new SortButton(sort, bar);
        // Each button captures its own copy of the order, as the loop variable is gone by the time
        // of a click.
        connect(button, &ThemedButton::clicked, this, [this, sort] { m_form.setSort(sort); });
        row->addWidget(button);
        m_sortButtons.append(button);
    }
    return bar;
}

QWidget *ProjectsTasksFormView::makeSearchRow(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(barMarginX, barMarginY, barMarginX, barMarginY);
    row->setSpacing(6);
    row->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 12, TextLevel::secondary, bar));
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("projects.search"));
    m_search->setPlaceholderText(localizedText(QStringLiteral("common.search")));
    m_search->setAccessibleName(localizedText(QStringLiteral("common.search")));
    m_search->setFrame(false);
    m_search->setFont(themeFont(m_search, TextStyle::callout));
    // Lets eventFilter see Escape and Down before the field does.
    m_search->installEventFilter(this);
    row->addWidget(m_search, 1);
    m_clearSearch = new ThemedButton(ThemedButtonStyle::plain(clearRadius), bar);
    m_clearSearch->setObjectName(QStringLiteral("projects.clearSearch"));
    m_clearSearch->setSymbol(QStringLiteral("xmark.circle.fill"));
    m_clearSearch->setToolTip(localizedText(QStringLiteral("common.clear_search")));
    row->addWidget(m_clearSearch);
    // textChanged also fires when code clears the field, so the clear button and Escape reach the
    // form by the same path as typing.
    connect(m_search, &QLineEdit::textChanged, &m_form, &ProjectsTasksForm::setSearchText);
    connect(m_clearSearch, &ThemedButton::clicked, this, [this] {
        m_search->clear();
        // The clear button is hidden once the search is empty, so focus it may hold goes back to
        // the field.
        m_search->setFocus(Qt::OtherFocusReason);
    });
    return bar;
}

QWidget *ProjectsTasksFormView::makeFooter(QWidget *parent)
{
    auto *footer = new QWidget(parent);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(8, 8, 8, 8);
    m_addButton = new ThemedButton(localizedText(QStringLiteral("projects.add.title")),
                                   ThemedButtonStyle::plain(addRadius), footer);
    m_addButton->setObjectName(QStringLiteral("projects.addButton"));
    m_addButton->setSymbol(QStringLiteral("plus"));
    m_addButton->setFont(themeFont(m_addButton, TextStyle::callout, FontWeight::medium));
    row->addWidget(m_addButton);
    row->addStretch(1);
    m_count = new ThemedLabel(TextStyle::caption2, TextLevel::secondary, footer);
    m_count->setObjectName(QStringLiteral("projects.count"));
    row->addWidget(m_count);
    // The click just changes the form; the popover gets its state in refresh.
    connect(m_addButton, &ThemedButton::clicked, &m_form, &ProjectsTasksForm::openAdd);
    return footer;
}

ProjectDetailView *ProjectsTasksFormView::detail() const
{
    return m_detail;
}

// Rewrites the whole sidebar from the form at each change instead of tracking what changed, so it
// can run at any time after construction and repeated runs do no harm.
void ProjectsTasksFormView::refresh()
{
    for (ThemedButton *button : std::as_const(m_sortButtons))
        button->setChecked(static_cast<SortButton *>(button)->sort() == m_form.sort());
    m_clearSearch->setVisible(!m_form.searchText().isEmpty());

    const bool unreadable = !m_form.loadError().isEmpty();
    m_listError->showError(m_form.loadError());
    m_listScroll->setVisible(!unreadable);
    m_list->setRows(m_form.visibleRows(), m_form.selectedId());
    const auto count = m_form.countText();
    // Without a count text the label is hidden and also emptied, so no old number stays in it.
    m_count->setVisible(count.has_value());
    m_count->setText(count.value_or(QString()));

    m_addButton->setVisible(m_form.canEditProjects());
    m_popover->showState(m_addButton);
    // Comes after setRows, since the row's position is worked out from the rows and selection
    // stored there.
    scrollToSelection();
}

// Returns early when the selected project is already shown, which keeps its form and any text
// still being typed. Otherwise the old form is dropped and a new one built, so no form is reused
// for another project.
void ProjectsTasksFormView::showSelection()
{
    const auto id = m_form.selectedId();
    if (m_detail && id && m_detail->detail().projectId() == *id)
        return;
    if (m_detail) {
        m_detailStack->removeWidget(m_detail);
        // The old form may be the caller (its deletion made the selection move).
        m_detail->deleteLater();
    }
    // An id alone is not enough: if the model does not find the project, the empty state is shown.
    if (id && m_model.projectByID(id)) {
        // A task added or deleted changes a count in the list; a deleted project moves the selection.
        auto structuralChange = [this] {
            m_form.requestReload();
            m_form.ensureSelection();
        };
        m_detail = new ProjectDetailView(m_model, m_access, *id, structuralChange, m_detailStack);
        // An edit reloads the list but leaves this form in place.
        connect(m_detail, &ProjectDetailView::edited, &m_form, &ProjectsTasksForm::requestReload);
        m_detailStack->addWidget(m_detail);
        m_detailStack->setCurrentWidget(m_detail);
    } else {
        m_detailStack->setCurrentWidget(m_empty);
    }
}

// Aims at the row's centre with a margin of half a row plus the list's edge. With rows of 47 the
// first centre is at 31 and the margin is 23 + 8 = 31, so selecting the first row scrolls right up
// to 0. Without a selection the rectangle is empty and the list stays put.
void ProjectsTasksFormView::scrollToSelection()
{
    const QRect row = m_list->rowRect(m_list->selectedIndex());
    if (!row.isEmpty())
        m_listScroll->ensureVisible(row.center().x(), row.center().y(), 0, row.height() / 2 + ProjectListView::margin);
}

// Escape is used up only while there is text to clear; in an empty field it travels on, so
// something further out can act on it. Down moves from the search to the list, and a list without
// rows may pass the focus on from its focusInEvent.
bool ProjectsTasksFormView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !m_search->text().isEmpty()) {
            m_search->clear();
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            m_list->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Fills the background that the sidebar's translucent tint is laid over.
void ProjectsTasksFormView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), themeOf(this).windowBackground());
}
