#pragma once

#include "CoalescedReload.h"
#include "DeleteQuestion.h"
#include "core/Outcome.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

class AppModel;
class CatalogueAccess;
class StoredClient;

// The clients tab without its widgets: one row per client of the model's client list (its order),
// kept by the client's id so the name and code being typed live as long as the row, across
// rebuilds. Texts reach a client only on commit (Return); Escape puts the stored value back. A
// refused add or rename keeps its text and gives the reason under its field. Main thread only.
class ClientsForm : public QObject
{
    Q_OBJECT

public:
    struct Row {
        QUuid id;
        QString storedName;
        std::optional<QString> storedCode;
        // What the fields hold.
        QString name;
        QString code;
        // The reason the last commit of the row was refused; empty when it was not.
        QString error;
    };

    ClientsForm(AppModel &model, CatalogueAccess &access, QObject *parent = nullptr);

    const QList<Row> &rows() const { return m_rows; }
    const Row *row(const QUuid &id) const;

    bool isReadOnly() const;
    // The notice over a read-only tab; empty while the tab is editable.
    QString bannerText() const;
    // The text of an empty list, by whether the tab is editable.
    QString emptyText() const;
    // The help under the rows and the add section show only while the tab is editable.
    bool showsEditing() const { return !isReadOnly(); }

    QString newClientText() const { return m_newClient; }
    void setNewClientText(const QString &text);
    QString newClientError() const { return m_newClientError; }
    // Adds the typed name (trimmed by the model); clears the field only when a client was made.
    Outcome submitNewClient();

    void setNameText(const QUuid &id, const QString &text);
    void setCodeText(const QUuid &id, const QString &text);
    Outcome commitName(const QUuid &id);
    // An empty code takes the code away; any other text is stored as typed.
    Outcome commitCode(const QUuid &id);
    void restoreName(const QUuid &id);
    void restoreCode(const QUuid &id);

    // The question before deleting the client, counting its projects.
    DeleteQuestion deleteQuestion(const QUuid &id) const;
    Outcome confirmDelete(const QUuid &id);

signals:
    // The rows or the access changed; the view redraws from the values.
    void changed();

private:
    void reload();
    Row *mutableRow(const QUuid &id);
    std::shared_ptr<StoredClient> client(const QUuid &id) const;
    // Records a commit's outcome in its row.
    Outcome settle(const QUuid &id, Outcome outcome);

    AppModel &m_model;
    CatalogueAccess &m_access;
    CoalescedReload m_reload;
    QList<Row> m_rows;
    QString m_newClient;
    QString m_newClientError;
};
