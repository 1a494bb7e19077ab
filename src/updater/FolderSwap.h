#pragma once

#include <QString>
#include <functional>

// Puts a new release folder in the place of the installed one so that at every moment one
// complete copy is installed: one atomic exchange where the file system offers it, else two
// renames through ".<name>.previous". The installed result is checked, and any failure puts the old
// folder back. The replaced tree is deleted only after success. Both folders must lie on one file
// system (the new one is unpacked beside the installed one).
class FolderSwap
{
public:
    // The file-system steps, replaceable so tests can fail each one.
    class Operations
    {
    public:
        virtual ~Operations() = default;
        // renameat2(RENAME_EXCHANGE). False with `unsupported` set when the file system lacks it.
        virtual bool exchange(const QString &a, const QString &b, bool &unsupported);
        virtual bool rename(const QString &from, const QString &to);
        virtual bool removeTree(const QString &path);
    };

    enum class Outcome { installed, keptOld };

    using Check = std::function<bool(const QString &installedFolder)>;

    FolderSwap(Operations &operations, Check check) : m_ops(operations), m_check(std::move(check)) {}

    // Replaces `installed` by `replacement`; `replacement` is gone either way after success.
    Outcome replace(const QString &installed, const QString &replacement);

    // ".<name>.previous" beside the installed folder.
    static QString previousFolder(const QString &installed);
    // A swap cut short between its two renames leaves only ".previous": it becomes the installed
    // folder again. True when something was restored.
    bool repairInterrupted(const QString &installed);

private:
    Outcome exchange(const QString &installed, const QString &replacement, bool &unsupported);
    Outcome renameThrough(const QString &installed, const QString &replacement);

    Operations &m_ops;
    Check m_check;
};
