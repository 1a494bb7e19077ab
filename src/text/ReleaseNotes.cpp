/*
 * Reads a change log into sections, groups and entries. load checks, opens and decodes the file,
 * then parse runs a fresh ChangelogReader over the lines. The reader holds back the current entry
 * until a heading, another entry or the end of the text completes it, and only then parses its
 * inline Markdown. A line that breaks the format throws, so callers get whole notes or none.
 */
#include "ReleaseNotes.h"

#include "InlineMarkdown.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmedOfBlanks(const QString &line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && isBlank(line[from]))
        ++from;
    while (to > from && isBlank(line[to - 1]))
        --to;
    return line.mid(from, to - from);
}

// Every newline character ends a line, so "\r\n" leaves an empty line between the two.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' || c == u'\u2028'
            || c == u'\u2029') {
            lines.append(text.mid(from, i - from));
            from = i + 1;
        }
    }
    lines.append(text.mid(from));
    return lines;
}

// Serves a single read: the notes and the open entry carry over from line to line and are not
// reset, so each text needs its own reader.
class ChangelogReader
{
public:
    ReleaseNotes read(const QString &text)
    {
        for (const QString &line : splitLines(text)) {
            const QString trimmed = trimmedOfBlanks(line);
            // A skipped line leaves the open entry open, so an indented line after a gap still
            // continues it.
            if (trimmed.isEmpty())
                continue;
            // Markers are tested on the trimmed text, so an indented "- " opens a new entry and
            // does not continue the last one.
            if (trimmed.startsWith(QLatin1String("### "))) {
                // Must run before the new section is appended: completeEntry files into the last
                // section, and the entry would otherwise land under the wrong version.
                completeEntry();
                const QString version = trimmedOfBlanks(trimmed.mid(4));
                if (version.isEmpty())
                    fail();
                notes.sections.append(ReleaseNotes::Section{version, {}});
            } else if (trimmed.startsWith(QLatin1String("#### "))) {
                completeEntry();
                const QString title = trimmedOfBlanks(trimmed.mid(5));
                if (title.isEmpty() || notes.sections.isEmpty())
                    fail();
                notes.sections.last().groups.append(ReleaseNotes::Group{title, {}});
            } else if (trimmed.startsWith(QLatin1String("- "))) {
                completeEntry();
                if (notes.sections.isEmpty())
                    fail();
                openEntry = trimmed.mid(2);
            } else {
                // Indentation is judged on the untrimmed line. Headings close the open entry, so
                // plain text straight after a heading fails even when indented.
                if (!openEntry || !line.front().isSpace())
                    fail();
                *openEntry += QLatin1Char(' ') + trimmed;
            }
        }
        completeEntry();
        if (notes.sections.isEmpty())
            fail();
        // Emptiness can be judged only now, since later lines fill the groups. A version without
        // groups or a group without entries fails the whole text.
        for (const ReleaseNotes::Section &section : std::as_const(notes.sections)) {
            if (section.groups.isEmpty())
                fail();
            for (const ReleaseNotes::Group &group : section.groups) {
                if (group.entries.isEmpty())
                    fail();
            }
        }
        return notes;
    }

private:
    ReleaseNotes notes;
    std::optional<QString> openEntry;

    [[noreturn]] static void fail() { throw ReleaseNotes::LoadError(ReleaseNotes::LoadError::Kind::invalidFormat); }

    void completeEntry()
    {
        if (!openEntry)
            return;
        // Taking the text also clears the open entry, so a second call does nothing.
        const QString text = *std::exchange(openEntry, std::nullopt);
        if (text.isEmpty() || notes.sections.isEmpty())
            fail();
        ReleaseNotes::Section &section = notes.sections.last();
        // Only the first group of a section can lack a title, because later entries find a group
        // already there.
        if (section.groups.isEmpty())
            section.groups.append(ReleaseNotes::Group{std::nullopt, {}});
        section.groups.last().entries.append(parseInlineMarkdown(text));
    }
};

} // namespace

ReleaseNotes::LoadError::LoadError(Kind kind)
    : AppError({}, {},
               kind == Kind::missingResource ? QStringLiteral("The change log is missing from the resources.")
                                             : QStringLiteral("The change log does not follow its line format.")),
      m_kind(kind)
{
}

ReleaseNotes::ReadError::ReadError(const QString &description) : AppError({}, {}, description) {}

ReleaseNotes ReleaseNotes::load(const QString &path)
{
    QFile file(path);
    // A directory is no file either, so it counts as missing.
    if (!QFileInfo(path).isFile())
        throw LoadError(LoadError::Kind::missingResource);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("The change log cannot be opened: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so the error state is what tells a partial
    // read from a full one.
    if (file.error() != QFileDevice::NoError)
        throw ReadError(QStringLiteral("The change log cannot be read: %1").arg(file.errorString()));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw ReadError(QStringLiteral("The change log is not UTF-8 text."));
    return parse(text);
}

ReleaseNotes ReleaseNotes::parse(const QString &text)
{
    return ChangelogReader().read(text);
}

std::optional<ReleaseNotes> ReleaseNotes::section(const QString &version) const
{
    // The caller passes the bare number: "1.2.0" finds "v1.2.0", while "v1.2.0" would look for
    // "vv1.2.0".
    const QString wanted = QLatin1Char('v') + version;
    for (const Section &candidate : sections) {
        if (candidate.version == wanted)
            return ReleaseNotes{{candidate}};
    }
    return std::nullopt;
}
