#pragma once

#include "projects/ClientsForm.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>

class AddFieldRow;
class ClientRowView;
class QVBoxLayout;
class ReadOnlyBannerView;
class ThemedLabel;
namespace ProjectsWidgets {
class ErrorLine;
}

// The clients tab: the read-only notice, the client rows (disabled while read-only), the help, and
// the add section while the tab is editable, in a scroll area. Rows are kept by client id across
// redraws, so focus and typed text stay.
class ClientsFormView : public QScrollArea
{
    Q_OBJECT

public:
    ClientsFormView(AppModel &model, CatalogueAccess &access, QWidget *parent = nullptr);

    ClientsForm &form() { return m_form; }
    ReadOnlyBannerView *banner() const { return m_banner; }
    QWidget *clientSection() const { return m_section; }
    ThemedLabel *emptyLabel() const { return m_empty; }
    ThemedLabel *helpLabel() const { return m_help; }
    QWidget *addSection() const { return m_addSection; }
    AddFieldRow *addField() const { return m_add; }
    ProjectsWidgets::ErrorLine *addError() const { return m_addError; }
    ClientRowView *rowView(const QUuid &id) const { return m_rows.value(id); }
    QMessageBox *confirmation() const { return m_confirmation; }

private:
    void refresh();
    void confirmDelete(const QUuid &id);

    ClientsForm m_form;
    ReadOnlyBannerView *m_banner;
    QWidget *m_section;
    ThemedLabel *m_empty;
    QVBoxLayout *m_rowLayout;
    ThemedLabel *m_help;
    QWidget *m_addSection;
    AddFieldRow *m_add;
    ProjectsWidgets::ErrorLine *m_addError;
    QHash<QUuid, ClientRowView *> m_rows;
    QPointer<QMessageBox> m_confirmation;
};
