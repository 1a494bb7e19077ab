/*
 * Shows the clients held by its own ClientsForm in a scroll area, with a section for adding
 * another. Control runs in a circle: widgets write into the form, the form emits changed, and
 * refresh copies the form's state back into the widgets. Comparisons before each write to the add
 * field stop that circle from running on. Deleting goes through confirmDelete, which asks the form
 * for a question, shows it in a message box and hands the confirmed id back to the form.
 */
#include "ClientsFormView.h"

#include "ClientRowView.h"
#include "ProjectsWidgets.h"
#include "ReadOnlyBannerView.h"
#include "platform/LocalizedText.h"
#include "ui/theme/AddFieldRow.h"
#include "ui/theme/ScrollAreaFocusRing.h"

#include <QMessageBox>
#include <QVBoxLayout>

namespace {

constexpr int margin = 20;
constexpr int sectionSpacing = 20;
constexpr int rowSpacing = 8;

} // namespace

ClientsFormView::ClientsFormView(AppModel &model, CatalogueAccess &access, QWidget *parent)
    : QScrollArea(parent), m_form(model, access)
{
    setObjectName(QStringLiteral("clients.form"));
    // Its fields are the Tab stops; the area scrolls to the focused one by itself.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Lets the content take the width of the viewport, so the wrapped help text breaks to fit
    // instead of needing the horizontal bar switched off below.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(sectionSpacing);

    m_banner = new ReadOnlyBannerView(content);
    layout->addWidget(m_banner);

    m_section = new QWidget(content);
    m_section->setObjectName(QStringLiteral("clients.section"));
    auto *section = new QVBoxLayout(m_section);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(rowSpacing);
    section->addWidget(ProjectsWidgets::sectionLabel(QStringLiteral("clients.title"), m_section));
    m_empty = new ThemedLabel(TextStyle::callout, TextLevel::secondary, m_section);
    m_empty->setObjectName(QStringLiteral("clients.empty"));
    m_empty->setContentsMargins(0, 2, 0, 2);
    section->addWidget(m_empty);
    m_rowLayout = new QVBoxLayout;
    m_rowLayout->setSpacing(rowSpacing);
    section->addLayout(m_rowLayout);
    m_help = new ThemedLabel(localizedText(QStringLiteral("clients.edit.help")), TextStyle::caption,
                             TextLevel::secondary, m_section);
    m_help->setWordWrap(true);
    section->addWidget(m_help);
    layout->addWidget(m_section);

    // Kept outside m_section because the two are treated differently: refresh disables the client
    // section while read-only but hides this one completely.
    m_addSection = new QWidget(content);
    auto *add = new QVBoxLayout(m_addSection);
    add->setContentsMargins(0, 0, 0, 0);
    add->setSpacing(rowSpacing);
    add->addWidget(ProjectsWidgets::sectionLabel(QStringLiteral("clients.add.title"), m_addSection));
    m_add = new AddFieldRow(localizedText(QStringLiteral("clients.add.placeholder")), m_addSection);
    add->addWidget(m_add);
    m_addError = new ProjectsWidgets::ErrorLine(m_addSection);
    add->addWidget(m_addError);
    layout->addWidget(m_addSection);
    layout->addStretch(1);
    // The scroll area takes ownership of the content here, which was created without a parent.
    setWidget(content);
    // The window gives the page itself the focus as it opens, so its keys scroll it.
    ScrollAreaFocusRing::attach(*this);

    // textChanged also fires when refresh sets the text. The comparison ends that round trip,
    // since the form already holds the same text by then.
    connect(m_add, &AddFieldRow::textChanged, this, [this](const QString &text) {
        if (text != m_form.newClientText())
            m_form.setNewClientText(text);
    });
    // Hands over the field's current text first, so what is submitted is what the user sees.
    connect(m_add, &AddFieldRow::addRequested, this, [this] {
        m_form.setNewClientText(m_add->text());
        (void)m_form.submitNewClient();
    });
    connect(&m_form, &ClientsForm::changed, this, &ClientsFormView::refresh);
    // The first fill, as no change signal has arrived yet. It needs all the widgets above to
    // exist.
    refresh();
}

void ClientsFormView::refresh()
{
    const bool readOnly = m_form.isReadOnly();
    m_banner->setText(m_form.bannerText());
    m_section->setEnabled(!readOnly);

    // The first callback builds a view for an id that has none and wires its delete signal once;
    // the second brings a view up to date with its row. New views belong to m_section, so they are
    // disabled along with it.
    ProjectsWidgets::keepRowViews(
        m_rows, m_form.rows(), m_rowLayout,
        [this](const QUuid &id) {
            auto *view = new ClientRowView(m_form, id, m_section);
            connect(view, &ClientRowView::deleteRequested, this, &ClientsFormView::confirmDelete);
            return view;
        },
        [](ClientRowView &view, const ClientsForm::Row &row) { view.showRow(row); });

    const bool empty = m_form.rows().isEmpty();
    m_empty->setText(m_form.emptyText());
    m_empty->setVisible(empty);
    // The help is about editing rows, so it needs both at least one client and an editable tab.
    m_help->setVisible(!empty && m_form.showsEditing());
    m_addSection->setVisible(m_form.showsEditing());
    // Writes only a differing text; setting the same text again while the user types would move
    // the cursor to the end.
    if (m_add->text() != m_form.newClientText())
        m_add->setText(m_form.newClientText());
    m_addError->showError(m_form.newClientError());
}

void ClientsFormView::confirmDelete(const QUuid &id)
{
    // One question at a time; a closed one is on its way out.
    if (m_confirmation && m_confirmation->isVisible())
        return;
    // The question either carries a message to ask with or does not ask; the message is
    // dereferenced below only after asks() has been checked.
    const DeleteQuestion question = m_form.deleteQuestion(id);
    if (!question.asks()) {
        // A count that failed asks nothing and says why beside the row.
        if (ClientRowView *row = m_rows.value(id))
            row->showError(question.error);
        return;
    }
    // The callback keeps the id and not the row pointer, and looks the row up again when the
    // answer comes, because refresh may have changed the rows in the meantime. A missing id gives
    // null and is skipped. The QPointer turns null by itself once the box is destroyed.
    m_confirmation = ProjectsWidgets::askToDelete(this, QStringLiteral("clients.delete.title"), *question.message,
                                                  QStringLiteral("client.confirmDelete"),
                                                  [this, id] {
                                                      // A permission withdrawn meanwhile says so beside the row.
                                                      const Outcome outcome = m_form.confirmDelete(id);
                                                      if (ClientRowView *row = m_rows.value(id);
                                                          row && !outcome && !outcome.isReported())
                                                          row->showError(outcome.reasonText());
                                                  });
}
