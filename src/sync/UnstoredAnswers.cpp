/*
 * Turns the profile's marks of answers that were not stored into one notice, clearing each mark
 * once its text is made, so a second call does not tell them again.
 */
#include "UnstoredAnswers.h"

#include "model/SyncConfig.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"

#include <QStringList>

std::optional<QString> takeUnstoredAnswers(const SyncConfig &config)
{
    QStringList told;
    if (const auto server = config.answerWaiting()) {
        qCWarning(Log::sync) << "An answer that waited its turn when the application quit was not stored";
        told.append(localizedText(textKey("sync.notice.answer_not_stored"), {*server, appDisplayName()}));
        config.setAnswerWaiting(std::nullopt);
    }
    const QStringList dropped = config.answersDropped();
    if (!dropped.isEmpty()) {
        qCWarning(Log::sync) << "Answers cut short by a profile switch were not stored:" << dropped.size();
        for (const QString &server : dropped)
            told.append(localizedText(textKey("sync.notice.answer_dropped"), {server}));
        config.setAnswersDropped({});
    }
    if (told.isEmpty())
        return std::nullopt;
    // Folded from the left: of the texts A, B and C, A is joined with B, then that result with C.
    // A single text is returned as it is.
    QString text = told.takeFirst();
    for (const QString &next : std::as_const(told))
        text = localizedText(textKey("sync.notice.joined"), {text, next});
    return text;
}
