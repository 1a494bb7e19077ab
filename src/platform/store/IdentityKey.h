#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QVariant>
#include <cstring>

// The key of a record's `id` value in a context's identity map and change sets: the bytes of a blob
// id, or the UTF-8 of a text id. Keys up to the length of a UUID's text are kept inline, so probing a
// map of a hundred thousand records compares keys without following a pointer into the heap.
class IdentityKey
{
public:
    IdentityKey() = default;
    IdentityKey(const char *bytes, qsizetype size) : m_size(qint32(size))
    {
        if (size <= inlineCapacity) {
            if (size > 0)
                std::memcpy(m_inline, bytes, size_t(size));
        } else {
            m_heap = QByteArray(bytes, size);
        }
    }
    // The same key as SqlValue::identityKey gives.
    static IdentityKey of(const QVariant &value)
    {
        if (value.typeId() == QMetaType::QByteArray) {
            const auto *bytes = static_cast<const QByteArray *>(value.constData());
            return IdentityKey(bytes->constData(), bytes->size());
        }
        const QByteArray text = value.toString().toUtf8();
        return IdentityKey(text.constData(), text.size());
    }

    const char *data() const { return m_size <= inlineCapacity ? m_inline : m_heap.constData(); }
    qsizetype size() const { return m_size; }

    friend bool operator==(const IdentityKey &a, const IdentityKey &b)
    {
        return a.m_size == b.m_size && std::memcmp(a.data(), b.data(), size_t(a.m_size)) == 0;
    }
    friend bool operator!=(const IdentityKey &a, const IdentityKey &b) { return !(a == b); }
    friend size_t qHash(const IdentityKey &key, size_t seed = 0) noexcept
    {
        return qHashBits(key.data(), size_t(key.m_size), seed);
    }

private:
    static constexpr qsizetype inlineCapacity = 36;
    char m_inline[inlineCapacity] = {};
    qint32 m_size = 0;
    QByteArray m_heap;
};
