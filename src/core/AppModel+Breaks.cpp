// Breaks: recording and deleting the stretches of a day that are not work time.
#include "AppModel.h"

#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/SyncRecordReference.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "time/DayKey.h"

Outcome AppModel::addBreak(const QDateTime &start, const QDateTime &end, BreakKind kind,
                           const std::optional<QString> &note)
{
    std::optional<QString> trimmedNote;
    if (note && !note->trimmed().isEmpty())
        trimmedNote = note->trimmed();
    // Filed under the day it starts, also when it ends after midnight. The interval is stored as
    // given: a break that ends before it starts counts zero seconds.
    context().insert(StoredBreak::init(QUuid::createUuid(), dayKey(start), start, end, trimmedNote, kind));
    return Outcome::ofSave(save());
}

Outcome AppModel::deleteBreak(const std::shared_ptr<StoredBreak> &breakRecord)
{
    if (!breakRecord || breakRecord->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    const SyncRecordReference reference{SyncRecordKind::break_, breakRecord->id()};
    return deleteAndSave(
        breakRecord, [&] { return std::vector{reference}; }, &AppModel::save);
}

Outcome AppModel::setBreakKind(const std::shared_ptr<StoredBreak> &breakRecord, BreakKind kind)
{
    if (!breakRecord || breakRecord->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    // An unknown stored kind reads as regular: choosing regular then keeps the stored text.
    if (breakRecord->kind() == kind)
        return Outcome::done();
    breakRecord->setKind(kind);
    return Outcome::ofSave(save());
}
