/*
 * Assembles the help page from top to bottom, with small helpers that localize the keys and fill
 * one row or section each. Rows and sections are filled by position, so reordering the fields of
 * their structs would change what the values here mean. Four sections are fixed lists shown in the
 * order written; the last is generated from the command keywords. The texts are localized while
 * building, so a page already built does not follow a later change of language.
 */
#include "QuickEntryHelpPage.h"

#include "QuickCommandKind.h"
#include "platform/LocalizedText.h"

namespace {

QuickEntryHelpRow bullet(const QString &key)
{
    // The three empty values are the detail, symbol and id, which a bullet does not use.
    return {QuickEntryHelpRow::Kind::bullet, localizedText(key), {}, {}, {}};
}

QuickEntryHelpRow example(const QString &inputKey, const QString &explanationKey)
{
    // The sample input is localized as well as its explanation, so a language can show its own way
    // of typing it.
    return {QuickEntryHelpRow::Kind::example, localizedText(inputKey), localizedText(explanationKey), {}, {}};
}

QuickEntryHelpSection section(const QString &headingKey, QList<QuickEntryHelpRow> rows)
{
    // The description stays empty, which means no paragraph; a section that has one sets it
    // afterwards, as the commands section does.
    return {localizedText(headingKey), {}, std::move(rows)};
}

} // namespace

QuickEntryHelpPage QuickEntryHelpPage::build(bool separateTaskStep)
{
    QuickEntryHelpPage page;
    page.title = localizedText(textKey("commands.quick_entry"));
    page.subtitle = localizedText(textKey("quick_entry.help.subtitle"));
    page.intro = localizedText(textKey("quick_entry.help.move"));

    page.sections.append(
        section(textKey("quick_entry.help.running"), {bullet(textKey("quick_entry.help.running.actions")),
                                                      bullet(textKey("quick_entry.help.running.search"))}));
    page.sections.append(
        section(textKey("quick_entry.help.projects"), {bullet(textKey("quick_entry.help.projects.search")),
                                                       bullet(textKey("quick_entry.help.projects.suggestions")),
                                                       bullet(textKey("quick_entry.help.projects.choose"))}));
    // The preference changes the wording of three bullets and nothing else: with either value the
    // section has five bullets and one example, in the same order.
    page.sections.append(section(
        textKey("quick_entry.help.tasks"),
        {bullet(separateTaskStep ? textKey("quick_entry.help.tasks.search.separate")
                                 : textKey("quick_entry.help.tasks.search")),
         bullet(textKey("quick_entry.help.tasks.selection")), bullet(textKey("quick_entry.help.notes.multiline")),
         bullet(separateTaskStep ? textKey("quick_entry.help.tasks.save.separate")
                                 : textKey("quick_entry.help.tasks.save")),
         bullet(separateTaskStep ? textKey("quick_entry.help.tasks.backspace.separate")
                                 : textKey("quick_entry.help.tasks.backspace")),
         example(textKey("quick_entry.help.input.note"), textKey("quick_entry.help.example.note"))}));
    page.sections.append(
        section(textKey("quick_entry.help.times"),
                {bullet(textKey("quick_entry.help.time.day")),
                 example(textKey("quick_entry.help.input.range"), textKey("quick_entry.help.time.range")),
                 example(textKey("quick_entry.help.input.minutes"), textKey("quick_entry.help.time.minutes")),
                 example(textKey("quick_entry.help.input.four_digits"), textKey("quick_entry.help.time.four_digits")),
                 example(textKey("quick_entry.help.input.am_pm"), textKey("quick_entry.help.time.am_pm")),
                 example(textKey("quick_entry.help.input.duration"), textKey("quick_entry.help.time.duration")),
                 example(textKey("quick_entry.help.input.units"), textKey("quick_entry.help.time.units")),
                 example(textKey("quick_entry.help.input.length"), textKey("quick_entry.help.time.length")),
                 example(textKey("quick_entry.help.input.running_time"), textKey("quick_entry.help.time.running")),
                 example(textKey("quick_entry.help.input.now"), textKey("quick_entry.help.time.now"))}));

    // Created without rows because they come from the loop below, in the order of the keyword
    // list.
    QuickEntryHelpSection commands = section(textKey("quick_entry.help.commands"), {});
    commands.description = localizedText(textKey("quick_entry.help.commands.description"));
    // Every command, whether or not it could run now.
    for (const auto &[kind, keyword] : RawValues<QuickCommandKind>::cases) {
        // For the stop command this gives "/stop", its title, the symbol "stop.circle" and the id
        // "stop". The title and symbol come from the table of command texts, so a new keyword
        // needs an entry there too.
        commands.rows.append({QuickEntryHelpRow::Kind::command, quickCommandUsage(kind), quickCommandTitle(kind),
                              quickCommandSymbol(kind), QString::fromLatin1(keyword)});
    }
    // The page receives a copy, so the section must be complete before this step.
    page.sections.append(commands);
    return page;
}
