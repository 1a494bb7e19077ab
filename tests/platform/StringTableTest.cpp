/*
 * Guards the English texts from two sides: it scans the program's sources for literal text keys
 * and looks each one up, and it parses the table itself. The other tests pin down how lookups,
 * lists and placeholders behave. The scan reads the source folder at run time, so the sources must
 * be present where the test runs.
 */
#include "TestRegistry.h"
#include "platform/LocalizedText.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

// Every literal key the code looks up must have an English text, so no screen shows a raw key.
class StringTableTest : public QObject
{
    Q_OBJECT

private slots:
    // A key needs at least one dot and only lower-case letters, digits and underscores. The
    // lookahead at the end of the pattern skips a literal followed by a plus sign, as in
    // localizedText(QStringLiteral("a.b") + x), because that is just the start of a key put
    // together at run time.
    void everyLiteralKeyHasAText()
    {
        // localizedText("key"…), localizedText(QStringLiteral("key")…), localizedPlural(…) and textKey("key").
        static const QRegularExpression literalKey(QStringLiteral(
            R"re((?:localizedText|localizedPlural|textKey)\(\s*(?:QStringLiteral\(|u)?"([a-z0-9_]+(?:\.[a-z0-9_]+)+)"(?!\)?\s*\+))re"));
        QStringList missing;
        int keys = 0;
        QDirIterator files(QStringLiteral(TICKWELL_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            for (const auto &match : literalKey.globalMatch(source)) {
                const QString key = match.captured(1);
                // The whole match begins with the function's name, which tells plural lookups from
                // plain ones.
                const bool plural = match.captured(0).startsWith(QLatin1String("localizedPlural"));
                ++keys;
                // For plurals the text is looked up under the key with ".other" added, so "a.b" is
                // probed as "a.b.other".
                const QString probe = plural ? key + QStringLiteral(".other") : key;
                // A lookup without a text returns the key itself, so getting the probe back means
                // the text is missing.
                if (localizedText(probe) == probe)
                    missing.append(QStringLiteral("%1 (%2)").arg(probe, files.fileName()));
            }
        }
        // If the folder or the pattern stopped matching, nothing would be missing and the test
        // would pass without checking anything.
        QVERIFY2(keys > 0, "the scan found no keys at all");
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("Keys without text: ") + missing.join(QStringLiteral(", "))));
    }

    void tableIsValidJsonWithTextValues()
    {
        // A path starting with ":/" is read from the resources built into the program, not from
        // disk.
        QFile file(QStringLiteral(":/strings/en.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject table = document.object();
        // A document whose top level is not an object gives an empty table, so this catches that
        // as well.
        QVERIFY(!table.isEmpty());
        for (auto it = table.begin(); it != table.end(); ++it)
            QVERIFY2(it.value().isString() && !it.value().toString().isEmpty(), qPrintable(it.key()));
    }

    // The texts are English: a list inside one is joined in English under any system locale.
    void aListIsJoinedInTheTextsLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("joined");
        const QStringList three{QStringLiteral("notes"), QStringLiteral("task"), QStringLiteral("times")};
        // Joined by the default locale, these would differ from the expected texts: German would
        // say "und", and US English would put a comma before "and" in lists of three or more.
        for (const QLocale &locale :
             {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
              QLocale(QLocale::Japanese, QLocale::Japan), QLocale(QLocale::English, QLocale::UnitedStates)}) {
            const QByteArray name = locale.name().toLatin1();
            QTest::addRow("%s, one", name.constData()) << locale << three.mid(0, 1) << QStringLiteral("notes");
            QTest::addRow("%s, two", name.constData()) << locale << three.mid(0, 2) << QStringLiteral("notes and task");
            QTest::addRow("%s, three", name.constData()) << locale << three << QStringLiteral("notes, task and times");
            QTest::addRow("%s, four", name.constData()) << locale << three + QStringList{QStringLiteral("fromHome")}
                                                        << QStringLiteral("notes, task, times and fromHome");
        }
    }
    void aListIsJoinedInTheTextsLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, items);
        QFETCH(QString, joined);
        // A default-built QLocale copies the current default, so it must be made before
        // setDefault.
        const QLocale previous;
        QLocale::setDefault(locale);
        // A failing QCOMPARE returns at once; the guard still restores the locale for the tests
        // that follow.
        const auto restoreLocale = qScopeGuard([&] { QLocale::setDefault(previous); });
        QCOMPARE(localizedList(items), joined);
    }

    void missingKeyComesBackAsKey()
    {
        QCOMPARE(localizedText(QStringLiteral("no.such.key")), QStringLiteral("no.such.key"));
        // The counterpart: a known key gives its text, with the argument filled in.
        QCOMPARE(localizedText(QStringLiteral("idle.threshold.minutes"), {QStringLiteral("5")}),
                 QStringLiteral("5 minutes"));
    }

    void placeholdersAreFilledInOnePass()
    {
        // Inserted text is not scanned again. Filling one placeholder after another would turn the
        // "%2" that came in as an argument into "b" and give "b and b".
        QCOMPARE(fillPlaceholders(QStringLiteral("%1 and %2"), {QStringLiteral("%2"), QStringLiteral("b")}),
                 QStringLiteral("%2 and b"));
        // A percent sign without a number stays as it is, and so does %3 when there is only one
        // argument.
        QCOMPARE(fillPlaceholders(QStringLiteral("100% of %3"), {QStringLiteral("a")}), QStringLiteral("100% of %3"));
    }
};

TICKWELL_TEST(StringTableTest)
#include "StringTableTest.moc"
