/*
 * Runs QuoteFileService against real files in temporary configuration folders. Most tests derive
 * the user's file path from such a folder, prepare or leave out the file, and then build the
 * service with that path, an optional bundled path and a flag that turns watching on. Quotes and
 * errors are read back directly after construction, so the first load has to happen there. The
 * tests that watch need the event loop to run between a write and the check, which is why they
 * wait with Qt's own helpers.
 */
#include "TestRegistry.h"
#include "quotes/QuoteCSVError.h"
#include "quotes/QuoteFileService.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The parent folder must already exist, because QFile does not create it. A failed QVERIFY leaves
// only this helper: the test is marked as failed, but the calling test carries on with its next
// line.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
}

// A file that can't be opened reads as empty, so a comparison with the expected text fails instead
// of ending the run.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// Qt Test calls the private slots one after another, and each builds its own service, so no state
// passes from one test to the next.
class QuoteFileServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // Nothing is written before the service is built, so both the folder and the file found
    // afterwards come from its constructor.
    void userFileIsCreatedFromTheTemplate()
    {
        QTemporaryDir config;
        const QString path = QuoteFileService::userQuotesFilePath(config.path());
        QCOMPARE(path, QDir(config.path()).filePath(QStringLiteral("Tickwell/quotes.csv")));
        QuoteFileService service(path, QuoteFileService::bundledQuotesPath(), false);
        QCOMPARE(readFile(path), QByteArray("quote,author\n"));
        const QFile::Permissions permissions = QFileInfo(QFileInfo(path).path()).permissions();
        QVERIFY(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The mask picks out the six group and other bits, and all of them must be clear. The
        // whole value can't be compared, since it also holds the owner bits checked above.
        QCOMPARE(permissions
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                        | QFile::ExeOther),
                 QFile::Permissions());
        // A file with only a header is valid and holds no quotes. The full choice therefore equals
        // the bundled list, while the choice of the user's quotes only is empty without being an
        // error.
        QVERIFY(!service.currentError(false));
        QVERIFY(service.supplementalQuotes().isEmpty());
        QVERIFY(!service.bundledQuotes().isEmpty());
        QCOMPARE(service.quotes(false), service.bundledQuotes());
        QVERIFY(service.quotes(true).isEmpty());
    }

    void anExistingFileIsNeverOverwritten()
    {
        QTemporaryDir config;
        const QString path = QuoteFileService::userQuotesFilePath(config.path());
        // The service has not run yet, so the folder has to be made here before the file can be
        // written.
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, "quote,author\nMine,Me\n");
        QuoteFileService service(path, std::nullopt, false);
        QCOMPARE(readFile(path), QByteArray("quote,author\nMine,Me\n"));
        QCOMPARE(service.supplementalQuotes(), (QList<Quote>{Quote{QStringLiteral("Mine"), QStringLiteral("Me")}}));
        // The bundled file is missing: with all quotes chosen nothing is offered and its error shows;
        // with the user's quotes only, they are offered.
        QVERIFY(service.quotes(false).isEmpty());
        QCOMPARE(service.currentError(false), QuoteCSVError::missingBundle().localizedDescription());
        QCOMPARE(service.quotes(true).size(), 1);
        QVERIFY(!service.currentError(true));
    }

    // An error in the user's file also withholds the bundled quotes, although these load
    // correctly. The same holds for both choices, so the error is not covered up by quotes from
    // elsewhere.
    void anInvalidUserFileHidesEveryQuote()
    {
        QTemporaryDir config;
        const QString path = QuoteFileService::userQuotesFilePath(config.path());
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, "quote,author\nno comma here\n");
        QuoteFileService service(path, QuoteFileService::bundledQuotesPath(), false);
        QCOMPARE(service.supplementalError(), QuoteCSVError::invalidRow(2).localizedDescription());
        QVERIFY(service.quotes(false).isEmpty());
        QVERIFY(service.quotes(true).isEmpty());
        QVERIFY(service.currentError(true));
    }

    // With a plain file in the folder's place, the user's file can be neither created nor read.
    // The configuration folder above it must still be among the watched paths.
    void anUncreatableFolderIsReportedAndWatchedAnyway()
    {
        QTemporaryDir config;
        // A file where the application's folder should be.
        writeFile(config.filePath(QStringLiteral("Tickwell")), "in the way");
        const QString path = QuoteFileService::userQuotesFilePath(config.path());
        QuoteFileService service(path, QuoteFileService::bundledQuotesPath(), true);
        QVERIFY(service.supplementalError());
        QVERIFY(service.quotes(false).isEmpty());
        QVERIFY(service.watchedPaths().contains(config.path()));
    }

    void burstOfEditsReloadsOnce()
    {
        QTemporaryDir config;
        const QString path = QuoteFileService::userQuotesFilePath(config.path());
        QuoteFileService service(path, std::nullopt, true);
        // The spy is attached after construction, so the first load is not counted.
        QSignalSpy changes(&service, &QuoteFileService::supplementalQuotesChanged);
        // The writes are 30 ms apart, shorter than the default delay. qWait keeps the event loop
        // running meanwhile, so change notices can arrive between the writes.
        for (int i = 1; i <= 3; ++i) {
            writeFile(path, "quote,author\nEdit " + QByteArray::number(i) + ",Me\n");
            QTest::qWait(30);
        }
        // Nothing is read until the file has been quiet for the delay.
        QVERIFY(service.supplementalQuotes().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 3000);
        QCOMPARE(service.supplementalQuotes(), (QList<Quote>{Quote{QStringLiteral("Edit 3"), QStringLiteral("Me")}}));
        // The extra wait gives a late second reload time to show up; without it, the count of one
        // could be read too early.
        QTest::qWait(400);
        QCOMPARE(changes.size(), 1);
    }

    // Many editors save by writing a second file and moving it into place, so the path then names
    // a different file from the one first watched.
    void aFileReplacedByRenameIsStillFollowed()
    {
        QTemporaryDir config;
        const QString path = QuoteFileService::userQuotesFilePath(config.path());
        QuoteFileService service(path, std::nullopt, true);
        service.setReloadDelay(std::chrono::milliseconds(50));

        const QString temporary = path + QStringLiteral(".tmp");
        writeFile(temporary, "quote,author\nRenamed,Editor\n");
        // QFile::rename does not replace an existing file, so the old one has to go first. For a
        // moment the path names nothing, and the service has to get through that gap.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(temporary, path));
        QTRY_COMPARE_WITH_TIMEOUT(service.supplementalQuotes().size(), 1, 3000);

        // The second write goes to the replacement itself and shows that it is followed too. The
        // count is two because a row with a trailing comma is a quote without an author.
        writeFile(path, "quote,author\nAgain,Editor\nAnd again,\n");
        QTRY_COMPARE_WITH_TIMEOUT(service.supplementalQuotes().size(), 2, 3000);
    }

    void withoutWatchingChangesWaitForOpening()
    {
        QTemporaryDir config;
        const QString path = QuoteFileService::userQuotesFilePath(config.path());
        QuoteFileService service(path, std::nullopt, false);
        service.setReloadDelay(std::chrono::milliseconds(10));
        QString opened;
        service.setFileOpener([&opened](const QString &file) {
            opened = file;
            return true;
        });
        writeFile(path, "quote,author\nUnseen,Yet\n");
        // The wait is 15 times the reload delay, so a reload set off by the write would have
        // happened by now.
        QTest::qWait(150);
        QVERIFY(service.supplementalQuotes().isEmpty());
        // Opening reads the file again as well as passing its path to the opener, so the edit
        // appears without any watching.
        service.openSupplementalFile();
        QCOMPARE(opened, path);
        QCOMPARE(service.supplementalQuotes().size(), 1);
    }

    void openingRecreatesADeletedFileAndReportsRefusal()
    {
        QTemporaryDir config;
        const QString path = QuoteFileService::userQuotesFilePath(config.path());
        QuoteFileService service(path, std::nullopt, false);
        QVERIFY(QFile::remove(path));
        // An opener that returns false stands for a desktop that refuses to open the file; the
        // service turns this into an AppError.
        service.setFileOpener([](const QString &) { return false; });
        try {
            service.openSupplementalFile();
            QFAIL("a refused open was not reported");
        } catch (const AppError &error) {
            QCOMPARE(error.key(), QStringLiteral("quotes.error.open"));
        }
        // The template is back although the open was refused, so the file is recreated regardless
        // of what the opener answers.
        QCOMPARE(readFile(path), QByteArray("quote,author\n"));
    }

    void noUserFileMeansBundledOnly()
    {
        // Watching is asked for, but without a user path there is nothing to watch and the list of
        // paths stays empty.
        QuoteFileService service(std::nullopt, QuoteFileService::bundledQuotesPath(), true);
        QVERIFY(service.watchedPaths().isEmpty());
        QCOMPARE(service.quotes(false), service.bundledQuotes());
        bool opened = false;
        service.setFileOpener([&opened](const QString &) {
            opened = true;
            return true;
        });
        service.openSupplementalFile(); // nothing to open, no error
        QVERIFY(!opened);
    }
};

// The moc output included next defines the meta-object of the class above, so it has to come after
// the class definition.
TICKWELL_TEST(QuoteFileServiceTest)
#include "QuoteFileServiceTest.moc"
