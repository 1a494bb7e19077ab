#include "FileDialogBackupChooser.h"

#include "platform/LocalizedText.h"
#include "ui/theme/ThemeRoot.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace {

// Opens the dialog window-modal; the answer comes when it closes, and the dialog then goes.
void ask(QFileDialog *dialog, BackupFileChooser::Answer answer)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Drawn by Qt where the desktop offers no dialog of its own; a window takes no palette from its parent.
    applyThemeRoot(dialog, themeOf(dialog->parentWidget()));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty())
            answer(std::nullopt);
        else
            answer(files.first());
    });
    dialog->open();
}

} // namespace

void FileDialogBackupChooser::chooseExportFile(const QString &suggestedName, Answer answer)
{
    auto *dialog = new QFileDialog(m_parent);
    dialog->setObjectName(QStringLiteral("settings.data.exportDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(localizedText(QStringLiteral("settings.data.export.filter")));
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->setDirectory(QDir::homePath());
    dialog->selectFile(suggestedName);
    ask(dialog, std::move(answer));
}

void FileDialogBackupChooser::chooseRestoreFile(const QString &startFolder, Answer answer)
{
    auto *dialog = new QFileDialog(m_parent);
    dialog->setObjectName(QStringLiteral("settings.data.restoreDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(localizedText(QStringLiteral("settings.data.restore.filter")));
    dialog->setDirectory(startFolder);
    // Backup names differ only in the date and time near their end: each is shown whole.
    dialog->setViewMode(QFileDialog::Detail);
    if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView")))
        view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ask(dialog, std::move(answer));
}
