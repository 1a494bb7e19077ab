#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What a later start of the application hands to the running one, and the running one's answer.
// On the wire each is one frame: four bytes of big-endian length, then that many bytes of UTF-8
// (a JSON object for the message, the running executable's path for the answer).
struct InstanceMessage {
    // Larger frames are refused unread: a start passes a few arguments, never more.
    static constexpr qsizetype maximumFrameBytes = 64 * 1024;

    QString executable;
    QStringList arguments;
    // A question for the running instance, answered in place of the executable's path and never
    // taken for a start; empty for a start.
    QString question = {};

    bool operator==(const InstanceMessage &) const = default;

    QByteArray toFrame() const;
    // None for anything but an object with a text "executable" and a list of texts "arguments".
    static std::optional<InstanceMessage> fromPayload(const QByteArray &payload);
};

// Reads one frame from bytes as they arrive.
class InstanceFrameReader
{
public:
    enum class State { incomplete, complete, oversized };

    static QByteArray frame(const QByteArray &payload);

    // Adds bytes; once complete or oversized, later bytes are ignored.
    State append(const QByteArray &bytes);
    State state() const { return m_state; }
    // The payload once complete.
    const QByteArray &payload() const { return m_payload; }

private:
    QByteArray m_buffer;
    QByteArray m_payload;
    State m_state = State::incomplete;
};
