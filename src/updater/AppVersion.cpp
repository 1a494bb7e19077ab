/*
 * Reads a release's version out of free text and orders versions. parse() splits the text by one
 * pattern and hands the pieces to the constructor, which turns the build into a number. The suffix
 * is kept but takes no part in either comparison, so "1.4.1-beta,60" equals "1.4.1,60".
 */
#include "AppVersion.h"

#include "text/NumericTextOrder.h"

#include <QRegularExpression>

AppVersion::AppVersion(QString version, const std::optional<QString> &build, std::optional<QString> suffix)
    : m_version(std::move(version)), m_suffix(std::move(suffix))
{
    if (build && !build->isEmpty()) {
        bool ok = false;
        const qint64 value = build->toLongLong(&ok);
        // Digits beyond 64 bits also fail here: a build of twenty nines ends up absent and not cut
        // down.
        if (ok)
            m_build = value;
    }
}

std::optional<AppVersion> AppVersion::parse(const QString &text)
{
    // ASCII digits and letters only: release files are ASCII, and a wider class would let a build
    // of other digits through to a conversion that drops it anyway.
    static const QRegularExpression pattern(QStringLiteral(
        "(?<version>([0-9]+)[.]([0-9]+)([.]([0-9]+))?)(-(?<suffix>[a-z]+)){0,1}((,|_)(?<build>[0-9]+)){0,1}"));
    // The pattern is not anchored, so a leading "v" or other text is skipped: "v1.4.0_57" gives
    // version "1.4.0" and build "57".
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    auto group = [&match](const QString &name) -> std::optional<QString> {
        // A start of −1 marks an optional group that took no part in the match, which captured()
        // alone would return as an empty text.
        if (match.capturedStart(name) < 0)
            return std::nullopt;
        return match.captured(name);
    };
    return AppVersion(match.captured(QStringLiteral("version")), group(QStringLiteral("build")),
                      group(QStringLiteral("suffix")));
}

QString AppVersion::logText() const
{
    return QStringLiteral("v%1_%2").arg(m_version).arg(m_build.value_or(0));
}

bool operator<(const AppVersion &a, const AppVersion &b)
{
    const int order = compareNumerically(a.m_version, b.m_version);
    if (order != 0)
        return order < 0;
    return a.m_build.value_or(0) < b.m_build.value_or(0);
}

bool operator==(const AppVersion &a, const AppVersion &b)
{
    return compareNumerically(a.m_version, b.m_version) == 0 && a.m_build == b.m_build;
}
