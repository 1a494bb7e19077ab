#pragma once

#include "Quote.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QuoteFileWatcher;

// The quotes an empty day shows: the bundled quotes, read once, and the user's own file, created with just
// a header when missing and re-read 0.2 s after the last outside change. Each file's failure is kept as
// user-facing text. Lives on the main thread; properties notify only on a real change.
class QuoteFileService : public QObject
{
    Q_OBJECT

public:
    using FileOpener = std::function<bool(const QString &path)>;

    // `filePath`: the user's file, none in the in-memory and UI-testing modes. `bundledPath`: the bundled
    // file, none when it is missing.
    QuoteFileService(std::optional<QString> filePath, std::optional<QString> bundledPath, bool watchesFile,
                     QObject *parent = nullptr);
    ~QuoteFileService() override;

    // ":/quotes.csv", or none when the resource is missing.
    static std::optional<QString> bundledQuotesPath();
    // "<config folder>/<application name>/quotes.csv"; the config folder defaults to the XDG one.
    static QString userQuotesFilePath(const QString &configFolder = {});

    const std::optional<QString> &filePath() const { return m_filePath; }
    const QList<Quote> &bundledQuotes() const { return m_bundledQuotes; }
    const QList<Quote> &supplementalQuotes() const { return m_supplementalQuotes; }
    const std::optional<QString> &bundledError() const { return m_bundledError; }
    const std::optional<QString> &supplementalError() const { return m_supplementalError; }
    bool watchesFile() const { return m_watchesFile; }
    QStringList watchedPaths() const;

    // None at all while an error is current, so a broken file never silently shortens the list.
    QList<Quote> quotes(bool supplementalOnly) const;
    std::optional<QString> currentError(bool ignoringBundled) const;

    // Creates the user's file if needed, opens it in the user's editor and re-reads it. Throws AppError
    // when the file cannot be created or opened.
    void openSupplementalFile();

    // How the user's file is opened; the desktop's default application unless replaced.
    void setFileOpener(FileOpener opener) { m_opener = std::move(opener); }
    void setReloadDelay(std::chrono::milliseconds delay) { m_reloadTimer.setInterval(delay); }

signals:
    // The bundled file is read once, at construction; only the user's file changes later.
    void supplementalQuotesChanged();
    void supplementalErrorChanged();

private:
    void ensureSupplementalFile();
    void reloadSupplemental();
    void startWatching();

    void setSupplementalQuotes(const QList<Quote> &quotes);
    void setSupplementalError(const std::optional<QString> &error);

    std::optional<QString> m_filePath;
    QList<Quote> m_bundledQuotes;
    QList<Quote> m_supplementalQuotes;
    std::optional<QString> m_bundledError;
    std::optional<QString> m_supplementalError;
    std::unique_ptr<QuoteFileWatcher> m_watcher;
    QTimer m_reloadTimer; // the pending delayed reload; restarting it drops the earlier one
    bool m_watchesFile = false;
    FileOpener m_opener;
};
