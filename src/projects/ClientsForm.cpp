/*
 * Holds the editable rows apart from the client records. Typed text goes into a row through the
 * set methods; a commit finds the record by ID, asks the model to change it and hands the outcome
 * to settle, which keeps a refusal's reason or requests a reload. Changes to the caches, the data
 * version or the access request the same reload, which rebuilds the rows but carries over what was
 * typed.
 */
#include "ClientsForm.h"

#include "CatalogueAccess.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"

#include <QHash>
#include <QLocale>

ClientsForm::ClientsForm(AppModel &model, CatalogueAccess &access, QObject *parent)
    : QObject(parent), m_model(model), m_access(access)
{
    connect(&m_reload, &CoalescedReload::reload, this, &ClientsForm::reload);
    connect(&model.caches(), &StoreCaches::clientsChanged, &m_reload, &CoalescedReload::request);
    connect(&model, &AppModel::dataVersionChanged, &m_reload, &CoalescedReload::request);
    connect(&access, &CatalogueAccess::changed, &m_reload, &CoalescedReload::request);
    // Called directly so the rows exist when the constructor returns, without waiting for a
    // request.
    reload();
}

void ClientsForm::reload()
{
    // Keyed by ID, so typed text and errors follow a client that changes place; rows of clients no
    // longer in the caches are dropped.
    QHash<QUuid, Row> previous;
    for (const Row &row : std::as_const(m_rows))
        previous.insert(row.id, row);
    m_rows.clear();
    for (const auto &client : m_model.caches().clients()) {
        Row row = previous.value(client->id());
        // An unknown ID yields a default Row, whose null ID marks the client as new. Only then are
        // the fields filled from the record.
        if (row.id.isNull()) {
            row.id = client->id();
            row.name = client->name();
            row.code = client->code().value_or(QString());
        }
        // Refreshed for old rows too, while the fields stay as typed, so a restore brings back the
        // current value and not the one from when the row was made.
        row.storedName = client->name();
        row.storedCode = client->code();
        m_rows.append(row);
    }
    emit changed();
}

// The result points into m_rows, so it must not be kept past the next reload.
const ClientsForm::Row *ClientsForm::row(const QUuid &id) const
{
    for (const Row &row : m_rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

ClientsForm::Row *ClientsForm::mutableRow(const QUuid &id)
{
    return const_cast<Row *>(row(id));
}

std::shared_ptr<StoredClient> ClientsForm::client(const QUuid &id) const
{
    for (const auto &client : m_model.caches().clients()) {
        if (client->id() == id)
            return client;
    }
    return nullptr;
}

bool ClientsForm::isReadOnly() const
{
    return !m_access.isEditable(ProfileFeature::clients);
}

QString ClientsForm::bannerText() const
{
    return isReadOnly() ? m_access.bannerText(localizedText(QStringLiteral("clients.title"))) : QString();
}

QString ClientsForm::emptyText() const
{
    return localizedText(isReadOnly() ? QStringLiteral("clients.empty.read_only")
                                      : QStringLiteral("clients.empty.editable"));
}

void ClientsForm::setNewClientText(const QString &text)
{
    m_newClient = text;
    m_newClientError.clear();
}

Outcome ClientsForm::submitNewClient()
{
    const auto added = m_model.addClient(m_newClient, std::nullopt);
    if (!added) {
        m_newClientError = added.outcome().reasonText();
        emit changed();
        return added.outcome();
    }
    m_newClient.clear();
    m_newClientError.clear();
    m_reload.request();
    emit changed();
    return Outcome::done();
}

void ClientsForm::setNameText(const QUuid &id, const QString &text)
{
    if (Row *row = mutableRow(id))
        row->name = text;
}

void ClientsForm::setCodeText(const QUuid &id, const QString &text)
{
    if (Row *row = mutableRow(id))
        row->code = text;
}

Outcome ClientsForm::settle(const QUuid &id, Outcome outcome)
{
    // Success clears an earlier refusal. If the row is gone, the caller still gets the outcome.
    if (Row *row = mutableRow(id))
        row->error = outcome ? QString() : outcome.reasonText();
    // A rename can move the row; the caches keep the same records, so they do not say so.
    if (outcome)
        m_reload.request();
    emit changed();
    return outcome;
}

Outcome ClientsForm::commitName(const QUuid &id)
{
    const Row *typed = row(id);
    const auto record = client(id);
    if (!typed || !record)
        return Outcome::refused(textKey("store.refusal.record_missing"));
    const Outcome outcome = m_model.renameClient(record, typed->name);
    // The stored name is the trimmed one.
    if (Row *row = mutableRow(id); row && outcome) {
        // The field must be set here as well, since reload keeps typed text: a name typed with a
        // trailing space would otherwise go on showing it.
        row->storedName = record->name();
        row->name = record->name();
    }
    return settle(id, outcome);
}

Outcome ClientsForm::commitCode(const QUuid &id)
{
    const Row *typed = row(id);
    const auto record = client(id);
    if (!typed || !record)
        return Outcome::refused(textKey("store.refusal.record_missing"));
    const QString code = typed->code;
    const Outcome outcome = m_model.setClientCode(record, code.isEmpty() ? std::nullopt : std::optional(code));
    // Only the stored code needs updating; codes are not trimmed, so the field already matches.
    if (Row *row = mutableRow(id); row && outcome)
        row->storedCode = record->code();
    return settle(id, outcome);
}

void ClientsForm::restoreName(const QUuid &id)
{
    if (Row *row = mutableRow(id)) {
        // Only the name goes back; text typed in the code field stays. The two fields share one
        // error, so it is cleared even if the code caused it.
        row->name = row->storedName;
        row->error.clear();
    }
    emit changed();
}

void ClientsForm::restoreCode(const QUuid &id)
{
    if (Row *row = mutableRow(id)) {
        row->code = row->storedCode.value_or(QString());
        row->error.clear();
    }
    emit changed();
}

DeleteQuestion ClientsForm::deleteQuestion(const QUuid &id) const
{
    const auto record = client(id);
    if (!record)
        return {};
    qsizetype count = 0;
    // Reading the projects can throw; the result then carries the error's text and no question.
    try {
        count = qsizetype(record->projects().size());
    } catch (const AppError &error) {
        return {std::nullopt, error.localizedDescription()};
    }
    const QString name = record->name();
    // None, one and several have their own texts; only the last takes the number, formatted for
    // the default locale, such as 1,200 in US English.
    if (count == 0)
        return {localizedText(QStringLiteral("clients.delete.no_projects"), {name}), {}};
    if (count == 1)
        return {localizedText(QStringLiteral("clients.delete.one_project"), {name}), {}};
    return {localizedText(QStringLiteral("clients.delete.projects"), {name, QLocale().toString(qlonglong(count))}), {}};
}

Outcome ClientsForm::confirmDelete(const QUuid &id)
{
    const auto record = client(id);
    // Gone meanwhile: nothing left to delete.
    if (!record)
        return Outcome::done();
    // The row stays for now; it goes with the reload that follows a change of the caches or data
    // version.
    return m_model.deleteClient(record);
}
