#pragma once

#include "sync/SyncInitialImport.h"

#include <QObject>
#include <QString>
#include <optional>

class SyncModel;
class SyncProviderObserver;

// The sheet over the settings window that shows a provider's first import: presented while the
// active provider reports one and only then, its content always the provider's current import. Its
// buttons reach the provider that is active at the click. Closing the window ends it with a
// dismissal, which forgets only a finished import. Main thread only.
class InitialImportSheetModel : public QObject
{
    Q_OBJECT

public:
    enum class Button { disconnect, retry, done };
    struct Progress {
        int value = 0;
        int total = 1;
        bool operator==(const Progress &) const = default;
    };

    explicit InitialImportSheetModel(SyncModel &sync, QObject *parent = nullptr);

    bool isPresented() const { return importState().has_value(); }
    std::optional<SyncInitialImport> importState() const;

    // Of the import shown; empty texts and no bar without one.
    QString symbol() const;
    bool isFailed() const;
    QString title() const;
    QString status() const;
    // None for a failed import.
    std::optional<Progress> progress() const;
    // In row order; the last one is the default (Return).
    QList<Button> buttons() const;
    static QString buttonTitle(Button button);
    static QString buttonIdentifier(Button button);

    void press(Button button);
    // The presentation was ended from outside (the window closed).
    void dismissedFromOutside();

signals:
    // The import, or its absence, may have changed.
    void changed();

private:
    SyncModel &m_sync;
    SyncProviderObserver *m_observer;
};
