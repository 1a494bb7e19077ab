#pragma once

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextCursor>
#include <QTextDocument>

// Sets an alert's message and informative text, each shown exactly as given: stored texts, names
// and outside errors may look like markup. QMessageBox guesses rich text for both labels and its
// `setTextFormat` reaches only the message's, so the informative label, made by
// `setInformativeText`, is set to plain text here. Header-only: the updater program shows its
// alerts without linking the application's widgets.
inline void setAlertText(QMessageBox &box, const QString &text, const QString &informativeText = QString())
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informativeText);
    if (auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
}

// A path in an alert's explanation wraps only after its "/" separators: never inside a name, and
// never right after its leading "/", which would leave the "/" alone at the end of a line. The
// label's text stays as given, for the box's Copy and for screen readers; only the laid-out
// document gets word joiners, and they are taken out again of what is copied from a selection.
inline void keepPathNamesWhole(QMessageBox &box)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!label)
        return;
    (void)label->sizeHint(); // the label fills its document when first measured
    auto *document = label->findChild<QTextDocument *>();
    if (!document)
        return;
    static constexpr QChar joiner(0x2060);
    const QString text = document->toRawText();
    QTextCursor cursor(document);
    int inserted = 0;
    for (qsizetype start = 0; start < text.size(); ++start) {
        if (text.at(start) != QLatin1Char('/') || (start > 0 && !text.at(start - 1).isSpace()))
            continue;
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        for (qsizetype at = start; at + 1 < end; ++at) {
            if (at > start && text.at(at) == QLatin1Char('/'))
                continue;
            cursor.setPosition(int(at + 1) + inserted);
            cursor.insertText(QString(joiner));
            ++inserted;
        }
        start = end;
    }
    if (!inserted)
        return;
    // Only a copy of this label's selection is cleaned (a copy turns no-break spaces into spaces).
    const auto cleanCopy = [label](QClipboard::Mode mode) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        const QString copied = clipboard->text(mode);
        if (!copied.contains(joiner) || !label->hasSelectedText())
            return;
        const QString clean = QString(copied).remove(joiner);
        if (clean == label->selectedText().remove(joiner).replace(QChar::Nbsp, QLatin1Char(' ')))
            clipboard->setText(clean, mode);
    };
    QClipboard *clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, label, [cleanCopy] { cleanCopy(QClipboard::Clipboard); });
    QObject::connect(clipboard, &QClipboard::selectionChanged, label,
                     [cleanCopy] { cleanCopy(QClipboard::Selection); });
}

// QMessageBox sizes itself to its texts alone: a long explanation wraps into a narrow column, and a
// window manager's title bar, with its buttons, cuts the title short. Gives the alert a minimum width.
inline void widenAlert(QMessageBox &box, int minimumWidth = 400)
{
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(minimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());
}
