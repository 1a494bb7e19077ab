/*
 * Turns a message into a length-prefixed frame and back. The sender calls toFrame; the receiver
 * feeds arriving bytes to an InstanceFrameReader until it reports complete, then passes the
 * payload to fromPayload, which checks the JSON before a message comes out. A reader stays in its
 * final state, so the next frame needs a new reader.
 */
#include "InstanceMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace {

constexpr qsizetype lengthBytes = 4;

} // namespace

QByteArray InstanceMessage::toFrame() const
{
    QJsonObject object{{QStringLiteral("executable"), executable},
                       {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}};
    if (!question.isEmpty())
        object.insert(QStringLiteral("question"), question);
    return InstanceFrameReader::frame(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<InstanceMessage> InstanceMessage::fromPayload(const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue executable = object.value(QStringLiteral("executable"));
    const QJsonValue arguments = object.value(QStringLiteral("arguments"));
    const QJsonValue question = object.value(QStringLiteral("question"));
    // A missing question is accepted because toFrame leaves it out for a start; toString then
    // gives an empty text below.
    if (!executable.isString() || !arguments.isArray() || !(question.isUndefined() || question.isString()))
        return std::nullopt;
    InstanceMessage message{executable.toString(), {}, question.toString()};
    for (const QJsonValue &argument : arguments.toArray()) {
        if (!argument.isString())
            return std::nullopt;
        message.arguments << argument.toString();
    }
    return message;
}

QByteArray InstanceFrameReader::frame(const QByteArray &payload)
{
    QByteArray bytes(lengthBytes, Qt::Uninitialized);
    // The length counts the payload alone: 300 bytes give the prefix 00 00 01 2C and a frame of
    // 304 bytes.
    qToBigEndian(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

InstanceFrameReader::State InstanceFrameReader::append(const QByteArray &bytes)
{
    if (m_state != State::incomplete)
        return m_state;
    m_buffer += bytes;
    // The prefix itself can arrive in pieces, so nothing is decoded before all four bytes are
    // there.
    if (m_buffer.size() < lengthBytes)
        return m_state;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    // Tested as soon as the prefix is known, so an oversized frame is refused without waiting for
    // its body. A length of exactly 65536 still passes.
    if (length > quint32(InstanceMessage::maximumFrameBytes)) {
        m_buffer.clear();
        m_state = State::oversized;
        return m_state;
    }
    if (m_buffer.size() - lengthBytes < qsizetype(length))
        return m_state;
    // Bytes beyond the announced length are dropped with the buffer.
    m_payload = m_buffer.mid(lengthBytes, length);
    m_buffer.clear();
    m_state = State::complete;
    return m_state;
}
