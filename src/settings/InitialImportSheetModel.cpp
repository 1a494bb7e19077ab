/*
 * Describes the sheet for a provider's first import: symbol, title, status text, progress and
 * buttons, all derived from the import state the active provider reports. No copy of that state is
 * stored; the getters fetch it anew and return an empty value or false when there is none. When
 * `changed` is emitted, a view reads them again. Button presses go to the provider, and their
 * effect shows through the same state.
 */
#include "InitialImportSheetModel.h"

#include "SyncProviderObserver.h"
#include "platform/LocalizedText.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"

#include <algorithm>

namespace {

// Merges several lambdas into one callable from which `std::visit` picks by phase type. The
// `using` line is needed because call operators inherited from different bases would otherwise be
// ambiguous. A phase without a matching lambda fails to compile, so a new one cannot be forgotten.
template <typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
// clang 14 does not deduce an aggregate's arguments by itself.
template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

} // namespace

InitialImportSheetModel::InitialImportSheetModel(SyncModel &sync, QObject *parent)
    : QObject(parent), m_sync(sync), m_observer(new SyncProviderObserver(sync, this))
{
    connect(m_observer, &SyncProviderObserver::changed, this, &InitialImportSheetModel::changed);
}

std::optional<SyncInitialImport> InitialImportSheetModel::importState() const
{
    return m_sync.provider().initialImport();
}

QString InitialImportSheetModel::symbol() const
{
    const auto shown = importState();
    if (!shown)
        return {};
    return std::visit(Overloaded{[](const SyncInitialImport::Progress &) { return QStringLiteral("arrow.down.circle"); },
                                 [](const SyncInitialImport::Complete &) {
                                     return QStringLiteral("checkmark.circle.fill");
                                 },
                                 [](const SyncInitialImport::Failed &) {
                                     return QStringLiteral("exclamationmark.triangle.fill");
                                 }},
                      shown->phase);
}

bool InitialImportSheetModel::isFailed() const
{
    const auto shown = importState();
    return shown && shown->isFailed();
}

QString InitialImportSheetModel::title() const
{
    const auto shown = importState();
    if (!shown)
        return {};
    const QString key = std::visit(
        Overloaded{[](const SyncInitialImport::Progress &) { return QStringLiteral("sync.initial_import.title"); },
                   [](const SyncInitialImport::Complete &) {
                       return QStringLiteral("sync.initial_import.complete.title");
                   },
                   [](const SyncInitialImport::Failed &) {
                       return QStringLiteral("sync.initial_import.failed.title");
                   }},
        shown->phase);
    return localizedText(key, {syncProviderKindDisplayName(m_sync.provider().kind())});
}

QString InitialImportSheetModel::status() const
{
    const auto shown = importState();
    if (!shown)
        return {};
    // One generic lambda serves every phase, which requires each phase type to have a `message` of
    // the same type.
    return std::visit([](const auto &phase) { return phase.message; }, shown->phase);
}

std::optional<InitialImportSheetModel::Progress> InitialImportSheetModel::progress() const
{
    const auto shown = importState();
    if (!shown || shown->isFailed())
        return std::nullopt;
    // The total is raised to at least 1, so 0 of 0 becomes 0 of 1 and a view never gets an empty
    // range to divide by.
    if (const auto *running = std::get_if<SyncInitialImport::Progress>(&shown->phase))
        return Progress{running->completed, std::max(running->total, 1)};
    // With absent and failed imports returned above, what is not running is complete and shows as
    // a full bar, 1 of 1.
    return Progress{1, 1};
}

QList<InitialImportSheetModel::Button> InitialImportSheetModel::buttons() const
{
    const auto shown = importState();
    if (!shown)
        return {};
    if (shown->isFailed())
        return {Button::disconnect, Button::retry};
    if (shown->isComplete())
        return {Button::done};
    // A running import lands here and offers no button.
    return {};
}

QString InitialImportSheetModel::buttonTitle(Button button)
{
    switch (button) {
    case Button::disconnect:
        return localizedText(QStringLiteral("sync.action.disconnect"));
    case Button::retry:
        return localizedText(QStringLiteral("sync.initial_import.try_again"));
    case Button::done:
        return localizedText(QStringLiteral("common.done"));
    }
    // Reached only by a value outside the enumeration, which is undefined behaviour; a new button
    // needs its case above.
    Q_UNREACHABLE();
}

QString InitialImportSheetModel::buttonIdentifier(Button button)
{
    switch (button) {
    case Button::disconnect:
        return QStringLiteral("sync.initialImport.disconnect");
    case Button::retry:
        return QStringLiteral("sync.initialImport.retry");
    case Button::done:
        return QStringLiteral("sync.initialImport.done");
    }
    Q_UNREACHABLE();
}

void InitialImportSheetModel::press(Button button)
{
    // The provider is looked up at the press, so the action goes to whichever one is active then.
    // The import state is not consulted here; offering the right buttons is up to `buttons`.
    SyncProvider &provider = m_sync.provider();
    switch (button) {
    case Button::disconnect:
        provider.disconnect();
        break;
    case Button::retry:
        provider.retryInitialImport();
        break;
    case Button::done:
        provider.dismissInitialImport();
        break;
    }
}

void InitialImportSheetModel::dismissedFromOutside()
{
    // Has the same effect as pressing Done, whatever phase the import is in.
    m_sync.provider().dismissInitialImport();
}
