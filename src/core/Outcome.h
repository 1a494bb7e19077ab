#pragma once

#include <QString>
#include <optional>
#include <utility>

// Whether a model operation was carried out, and why not. A refusal changed nothing and names its
// reason as a localization key; a reported one is already the model's pending error message, so
// a view that shows that alert need not show the reason again. Editors close only on success.
class [[nodiscard]] Outcome
{
public:
    static Outcome done() { return Outcome(); }
    static Outcome refused(const QString &reasonKey) { return Outcome(reasonKey, false); }
    static Outcome reported(const QString &reasonKey) { return Outcome(reasonKey, true); }
    // Done, or the failure the model's save has already made the pending error message.
    static Outcome ofSave(bool saved);

    bool succeeded() const { return m_reasonKey.isEmpty(); }
    explicit operator bool() const { return succeeded(); }
    // Empty on success.
    const QString &reasonKey() const { return m_reasonKey; }
    bool isReported() const { return m_reported; }
    // The reason in the user's language; empty on success.
    QString reasonText() const;

    bool operator==(const Outcome &) const = default;

private:
    Outcome() = default;
    Outcome(QString reasonKey, bool reported) : m_reasonKey(std::move(reasonKey)), m_reported(reported) {}

    QString m_reasonKey;
    bool m_reported = false;
};

// A value on success, else the refusal.
template <typename T>
class [[nodiscard]] OutcomeWith
{
public:
    OutcomeWith(T value) : m_value(std::move(value)) {}
    // `refusal` must not be a success.
    OutcomeWith(Outcome refusal) : m_outcome(std::move(refusal)) {}

    bool succeeded() const { return m_value.has_value(); }
    explicit operator bool() const { return succeeded(); }
    const Outcome &outcome() const { return m_outcome; }
    // Only on success.
    const T &value() const { return *m_value; }
    const T *operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
    Outcome m_outcome = Outcome::done();
};
