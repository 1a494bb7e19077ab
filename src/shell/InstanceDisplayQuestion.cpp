/*
 * Builds, recognises and sends one fixed question over the instance channel; the asking start and
 * the answering instance compare the same constant.
 */
#include "InstanceDisplayQuestion.h"

#include "InstanceChannel.h"

#include <QCoreApplication>

InstanceMessage InstanceDisplayQuestion::message()
{
    return {QCoreApplication::applicationFilePath(), {}, QString::fromLatin1(question)};
}

std::optional<QByteArray> InstanceDisplayQuestion::answerFor(const InstanceMessage &message, const QString &ownDisplay)
{
    if (message.question != QLatin1String(question))
        return std::nullopt;
    return ownDisplay.toUtf8();
}

std::optional<QString> InstanceDisplayQuestion::askRunningInstance(const QString &folder, const QString &name)
{
    const InstanceChannel::Reply reply = InstanceChannel::ask(folder, name, message(), answerWindow);
    // The channel sends an empty answer when no answerer is set, so empty bytes count as no
    // display.
    if (!reply.answer || reply.answer->isEmpty())
        return std::nullopt;
    return QString::fromUtf8(*reply.answer);
}
