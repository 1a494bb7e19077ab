#pragma once

#include "FormattedText.h"
#include "platform/AppError.h"

#include <QList>
#include <QString>
#include <optional>

// The change log shipped with the application, read strictly from its line format:
//   ### v1.2.0          a version
//   #### Fixes          a group within the version (optional before the first entry)
//   - An entry          one entry, inline Markdown
//     continued         an indented line continues the open entry
// Empty lines are skipped; anything else is a format error and no notes are given.
struct ReleaseNotes {
    static inline const QString resourcePath = QStringLiteral(":/CHANGELOG.md");

    struct Group {
        std::optional<QString> title; // none for entries written directly under the version
        QList<FormattedText> entries;
        bool operator==(const Group &) const = default;
    };

    struct Section {
        QString version; // "v" and the version number, as written
        QList<Group> groups;
        bool operator==(const Section &) const = default;
    };

    class LoadError : public AppError
    {
    public:
        enum class Kind { missingResource, invalidFormat };
        explicit LoadError(Kind kind);
        Kind kind() const { return m_kind; }

    private:
        Kind m_kind;
    };

    // The change-log file exists but cannot be read as UTF-8 text.
    class ReadError : public AppError
    {
    public:
        explicit ReadError(const QString &description);
    };

    QList<Section> sections;

    bool operator==(const ReleaseNotes &) const = default;

    // Reads the change log at `path` (the compiled-in resource unless a test names another file).
    // Throws LoadError(missingResource), ReadError, or LoadError(invalidFormat).
    static ReleaseNotes load(const QString &path = resourcePath);
    // Throws LoadError(invalidFormat).
    static ReleaseNotes parse(const QString &text);

    // Notes holding only the first section whose version is exactly "v" + `version`.
    std::optional<ReleaseNotes> section(const QString &version) const;
};
