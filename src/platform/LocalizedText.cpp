/*
 * Looks up user-visible text in a table read from a JSON resource and fills its numbered
 * placeholders; lists and plurals are built from the same lookup. The table is a function-local
 * static: the first caller loads it, threads arriving meanwhile wait, and afterwards it is only
 * read. If the resource cannot be opened the table is empty, and every key comes back as its own
 * text.
 */
#include "LocalizedText.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QHash<QString, QString> &stringTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> texts;
        QFile file(QStringLiteral(":/strings/en.json"));
        if (!file.open(QIODevice::ReadOnly))
            return texts;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            texts.insert(it.key(), it.value().toString());
        return texts;
    }();
    return table;
}

} // namespace

void preloadLocalizedText()
{
    stringTable();
}

QString localizedText(const QString &key)
{
    const auto &table = stringTable();
    const auto it = table.constFind(key);
    return it == table.constEnd() ? key : *it;
}

QString localizedText(const QString &key, const QStringList &arguments)
{
    return fillPlaceholders(localizedText(key), arguments);
}

QString localizedList(const QStringList &items)
{
    if (items.size() < 2)
        return items.value(0);
    QString joined = items.first();
    // For a, b and c the loop joins a and b with "list.middle", and "list.last" then adds c; two
    // items skip the loop.
    for (qsizetype i = 1; i + 1 < items.size(); ++i)
        joined = localizedText(QStringLiteral("list.middle"), {joined, items.at(i)});
    return localizedText(QStringLiteral("list.last"), {joined, items.last()});
}

QString localizedPlural(const QString &key, qint64 count)
{
    const QString form = count == 1 ? QStringLiteral(".one") : QStringLiteral(".other");
    return localizedText(key + form, {QString::number(count)});
}

QString fillPlaceholders(const QString &format, const QStringList &arguments)
{
    QString result;
    result.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('%') && i + 1 < format.size() && format[i + 1] >= QLatin1Char('1')
            && format[i + 1] <= QLatin1Char('9')) {
            const int index = format[i + 1].unicode() - u'1';
            // A number without an argument stays as written: "%3" with two arguments remains "%3".
            // Only one digit is read, so "%10" is the first argument followed by "0".
            if (index < arguments.size()) {
                result += arguments[index];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
