#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <utility>

// Enumerations stored by raw value (text or integer). Each specialises RawValues<E> with
// `static constexpr std::array cases` of {case, raw value} pairs in listing order.
// Parsing is exact and case-sensitive; readers substitute their default for "none".
template <typename E>
struct RawValues;

template <typename E>
using RawValueType = std::remove_cvref_t<decltype(RawValues<E>::cases[0].second)>;

template <typename E>
auto rawValue(E value)
{
    for (const auto &[kase, raw] : RawValues<E>::cases) {
        if (kase == value) {
            if constexpr (std::is_same_v<RawValueType<E>, const char *>)
                return QString::fromLatin1(raw);
            else
                return raw;
        }
    }
    Q_UNREACHABLE();
}

template <typename E>
    std::optional<E> enumFromRaw(const QString &raw) requires std::is_same_v < RawValueType<E>,
const char * >
{
    for (const auto &[kase, text] : RawValues<E>::cases) {
        if (raw == QLatin1String(text))
            return kase;
    }
    return std::nullopt;
}

template <typename E>
std::optional<E> enumFromRaw(long long raw) requires std::is_integral_v<RawValueType<E>>
{
    for (const auto &[kase, number] : RawValues<E>::cases) {
        if (raw == number)
            return kase;
    }
    return std::nullopt;
}

// Every case in listing order.
template <typename E>
auto allCases()
{
    std::array<E, RawValues<E>::cases.size()> list{};
    std::transform(RawValues<E>::cases.begin(), RawValues<E>::cases.end(), list.begin(),
                   [](const auto &pair) { return pair.first; });
    return list;
}
