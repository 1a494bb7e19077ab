#include "CharacterText.h"

#include <QTextBoundaryFinder>

namespace {

bool isPlainAscii(QChar c)
{
    return c.unicode() < 0x80;
}

// Every code unit is a character of its own: ASCII without CR (CR LF is one character).
bool isSingleUnitText(QStringView text)
{
    for (const QChar c : text) {
        if (!isPlainAscii(c) || c == u'\r')
            return false;
    }
    return true;
}

// Between two ASCII characters there is always a character boundary, except inside CR LF.
bool asciiBoundary(QChar before, QChar after)
{
    return !(before == u'\r' && after == u'\n');
}

// UTF-16 orders surrogates (code points above U+FFFF) below U+E000…U+FFFF; this moves them above.
char32_t codePointOrderKey(char16_t unit)
{
    if (unit >= 0xE000)
        return char32_t(unit) - 0x800;
    if (unit >= 0xD800)
        return char32_t(unit) + 0x2000;
    return unit;
}

} // namespace

namespace CharacterText {

QString canonical(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

QList<QStringView> characters(QStringView text)
{
    QList<QStringView> result;
    result.reserve(text.size());
    if (isSingleUnitText(text)) {
        for (qsizetype i = 0; i < text.size(); ++i)
            result.append(text.mid(i, 1));
        return result;
    }

    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype next = finder.toNextBoundary();
        if (next <= start) // defensive: the finder always advances, but never loop forever
            next = start + 1;
        result.append(text.mid(start, next - start));
        start = next;
    }
    return result;
}

qsizetype characterCount(QStringView text)
{
    if (isSingleUnitText(text))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool isCharacterBoundary(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    const QChar before = text.at(position - 1);
    const QChar after = text.at(position);
    if (isPlainAscii(before) && isPlainAscii(after))
        return asciiBoundary(before, after);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.setPosition(position);
    return finder.isAtBoundary();
}

bool startsWithCharacters(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix) && isCharacterBoundary(text, prefix.size());
}

int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t left = a.at(i).unicode();
        const char16_t right = b.at(i).unicode();
        if (left != right)
            return codePointOrderKey(left) < codePointOrderKey(right) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace CharacterText
