#pragma once

#include <QList>
#include <QString>

// What the quick-entry help page says, as localized values: a header, a paragraph and five
// sections of bullets, example chips and command rows. The page follows only the separate-task-step
// preference (three texts of the tasks section); the widget draws these values.
struct QuickEntryHelpRow {
    enum class Kind { bullet, example, command };

    Kind kind = Kind::bullet;
    // Bullet: the text. Example: the chip's input. Command: how to type it.
    QString text;
    // Example: the explanation under the chip. Command: its title.
    QString detail;
    // Command: its symbol and keyword.
    QString symbol;
    QString id;
};

struct QuickEntryHelpSection {
    QString heading;
    // A paragraph before the rows; empty for none.
    QString description;
    QList<QuickEntryHelpRow> rows;
};

struct QuickEntryHelpPage {
    QString title;
    QString subtitle;
    QString intro;
    QList<QuickEntryHelpSection> sections;

    static QuickEntryHelpPage build(bool separateTaskStep);
};
