/*
 * Turns a question about a held hot key into an instance message and back, compares it with what
 * the running instance holds, and maps the reply to a holder. The asking start uses message(),
 * askRunningInstance() and holder(); the running one uses fromMessage() and answer().
 */
#include "HotKeyQuestion.h"

#include "InstanceChannel.h"
#include "XDisplayName.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QByteArray holds = QByteArrayLiteral("yes");
const QByteArray doesNotHold = QByteArrayLiteral("no");

// Key and modifiers decide a grab; the display text is only how the settings show them.
bool sameKeys(const HotKeyCombo &a, const HotKeyCombo &b)
{
    return a.keyCode == b.keyCode && a.modifiers == b.modifiers;
}

} // namespace

InstanceMessage HotKeyQuestion::message() const
{
    const QByteArray keys = QJsonDocument(combo.toJson().toObject()).toJson(QJsonDocument::Compact);
    // The display goes first and the keys second; fromMessage reads them by these positions.
    return {QCoreApplication::applicationFilePath(), {display, QString::fromUtf8(keys)}, QString::fromLatin1(question)};
}

std::optional<HotKeyQuestion> HotKeyQuestion::fromMessage(const InstanceMessage &message)
{
    if (message.question != QLatin1String(question) || message.arguments.size() != 2)
        return std::nullopt;
    // Text that is not JSON becomes an empty object here, which leaves the decision to fromJson.
    const auto combo = HotKeyCombo::fromJson(QJsonDocument::fromJson(message.arguments[1].toUtf8()).object());
    if (!combo)
        return std::nullopt;
    return HotKeyQuestion{*combo, message.arguments[0]};
}

QByteArray HotKeyQuestion::answer(const std::optional<HotKeyCombo> &held, const QString &ownDisplay) const
{
    // No held key, different keys or another screen each give "no".
    return held && sameKeys(*held, combo) && XDisplayName::sameScreen(ownDisplay, display) ? holds : doesNotHold;
}

HotKeyQuestion::Reply HotKeyQuestion::askRunningInstance(const QString &folder, const QString &name) const
{
    const InstanceChannel::Reply reply = InstanceChannel::ask(folder, name, message(), answerWindow);
    // An answer other than "yes", an empty one included, counts as not holding.
    if (reply.answer)
        return *reply.answer == holds ? Reply::holds : Reply::doesNotHold;
    return reply.nobodyListens ? Reply::noInstance : Reply::noAnswer;
}

HotKeyHolder HotKeyQuestion::holder(Reply reply, bool guarded)
{
    switch (reply) {
    case Reply::holds:
        return HotKeyHolder::anotherInstance;
    case Reply::doesNotHold:
        return HotKeyHolder::anotherProgram;
    case Reply::noInstance:
        return guarded ? HotKeyHolder::anotherProgram : HotKeyHolder::unknown;
    case Reply::noAnswer:
        break;
    }
    return HotKeyHolder::unknown;
}
